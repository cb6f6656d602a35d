/*
 * Sizes the frame by width first, then by height if that overflows the view, and centres the
 * result.
 */
#include "editor/core/FrameFit.h"

#include "editor/core/Truncate.h"

namespace pix {

FrameRect FitFrame(int viewWidth, int viewHeight, double breitEd, double hochEd) {
    FrameRect f;
    if (breitEd > 0.0 && hochEd > 0.0) {
        f.FW = viewWidth - 10;
        f.FH = TruncToInt(hochEd * double(f.FW) / breitEd);
        // 35 x 45 mm in an 800 x 600 view: FH 1015 exceeds 590, so FW becomes 458.
        if (viewHeight - 10 < f.FH) {
            f.FH = viewHeight - 10;
            f.FW = TruncToInt(breitEd * double(f.FH) / hochEd);
        }
    }
    f.Left = (viewWidth - f.FW) / 2;
    f.Top = (viewHeight - f.FH) / 2;
    f.Right = f.Left + f.FW;
    f.Bottom = f.Top + f.FH;
    return f;
}

} // namespace pix
