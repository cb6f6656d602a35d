#include "editor/core/OutlinedText.h"

#include "platform/gdi/Canvas.h"
#include "platform/gdi/GdiHandles.h"

#include <QImage>
#include <algorithm>
#include <vector>

namespace pix {

namespace {

constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF White = RGB(255, 255, 255);

// The outline's offsets run from -1 to +2 in both directions.
constexpr int OutlineLow = -1;
constexpr int OutlineHigh = 2;

// Sixteen black copies, then the white text: the drawing as it is defined.
void DrawEveryCopy(Canvas& canvas, int X, int Y, const QString& Text) {
    canvas.SetFontColor(Black);
    for (int dx = OutlineLow; dx <= OutlineHigh; ++dx)
        for (int dy = OutlineLow; dy <= OutlineHigh; ++dy)
            canvas.TextOut(X + dx, Y + dy, Text);
    canvas.SetFontColor(White);
    canvas.TextOut(X, Y, Text);
}

// Where the text's glyphs set pixels, as a width x height grid whose (0, 0)
// is (X - margin, Y - margin) on the canvas. Empty when it cannot be found out.
struct GlyphMask {
    int margin = 0;
    int width = 0;
    int height = 0;
    std::vector<char> set;
};

GlyphMask RenderGlyphs(const Canvas& canvas, const QString& Text) {
    GlyphMask mask;
    const int textHeight = canvas.TextHeight(Text);
    // Room for the outline and for glyphs that overhang their cell.
    mask.margin = 3 + textHeight / 2;
    mask.width = canvas.TextWidth(Text) + 2 * mask.margin;
    mask.height = textHeight + 2 * mask.margin;

    const WindowDC display(GetDesktopWindow());
    const UniqueBitmap bitmap(CreateCompatibleBitmap(display.get(), mask.width, mask.height));
    const UniqueDC dc(CreateCompatibleDC(display.get()));
    if (!bitmap || !dc)
        return {};
    const HBITMAP initial = SelectObject(dc.get(), bitmap.get());
    {
        Canvas scratch(dc.get());
        scratch.SetFont(canvas.Font().family(), canvas.Font().pixelSize());
        scratch.SetBrushColor(White);
        scratch.FillRect(RECT{0, 0, mask.width, mask.height});
        SetBkMode(dc.get(), TRANSPARENT);
        scratch.SetFontColor(Black);
        scratch.TextOut(mask.margin, mask.margin, Text);
    }
    SelectObject(dc.get(), initial);

    // Read only: the shared raster is not detached.
    const QImage pixels = BitmapImage(bitmap.get());
    mask.set.assign(std::size_t(mask.width) * std::size_t(mask.height), 0);
    for (int y = 0; y < mask.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < mask.width; ++x) {
            if (qRed(line[x]) == 0) {
                // A glyph reaching the margin's edge may have been cut.
                if (x < -OutlineLow || y < -OutlineLow || x >= mask.width - OutlineHigh ||
                    y >= mask.height - OutlineHigh)
                    return {};
                mask.set[std::size_t(y) * std::size_t(mask.width) + std::size_t(x)] = 1;
            }
        }
    }
    return mask;
}

} // namespace

void OutlinedTextOut(Canvas& canvas, int X, int Y, const QString& Text) {
    // The seventeen copies differ only by their position, and with a
    // transparent background each sets exactly the pixels of its glyphs. So
    // the glyphs are rendered once, and every pixel gets its final colour in
    // one write: white where the text itself lies, black where only a shifted
    // copy does. The writes obey the clip like the copies would, so the
    // picture is the same. An opaque background (each copy fills its cell)
    // takes the long way.
    const GlyphMask mask =
        GetBkMode(canvas.Handle()) == TRANSPARENT ? RenderGlyphs(canvas, Text) : GlyphMask{};
    if (mask.set.empty()) {
        DrawEveryCopy(canvas, X, Y, Text);
        return;
    }

    const HDC dc = canvas.Handle();
    const int originX = X - mask.margin;
    const int originY = Y - mask.margin;
    // The copy at (dx, dy) covers (x, y) when the glyphs set (x - dx, y - dy):
    // the glyph mask widened by the offsets, first along rows, then columns.
    const std::size_t w = std::size_t(mask.width);
    std::vector<char> across(mask.set.size(), 0);
    for (std::size_t y = 0; y < std::size_t(mask.height); ++y)
        for (std::size_t x = 0; x < w; ++x)
            if (mask.set[y * w + x])
                for (int dx = OutlineLow; dx <= OutlineHigh; ++dx)
                    across[y * w + std::size_t(int(x) + dx)] = 1;
    std::vector<char> covered(mask.set.size(), 0);
    for (std::size_t y = 0; y < std::size_t(mask.height); ++y)
        for (std::size_t x = 0; x < w; ++x)
            if (across[y * w + x])
                for (int dy = OutlineLow; dy <= OutlineHigh; ++dy)
                    covered[std::size_t(int(y) + dy) * w + x] = 1;

    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            const std::size_t i = std::size_t(y) * w + std::size_t(x);
            if (mask.set[i])
                SetPixel(dc, originX + x, originY + y, White);
            else if (covered[i])
                SetPixel(dc, originX + x, originY + y, Black);
        }
    canvas.SetFontColor(White);
}

} // namespace pix
