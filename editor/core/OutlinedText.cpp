#include "editor/core/OutlinedText.h"

#include "platform/gdi/Canvas.h"

namespace pix {

void OutlinedTextOut(Canvas& canvas, int X, int Y, const QString& Text) {
    canvas.SetFontColor(RGB(0, 0, 0));
    for (int dx = -1; dx <= 2; ++dx)
        for (int dy = -1; dy <= 2; ++dy)
            canvas.TextOut(X + dx, Y + dy, Text);
    canvas.SetFontColor(RGB(255, 255, 255));
    canvas.TextOut(X, Y, Text);
}

} // namespace pix
