#include "editor/core/OutlinedText.h"

#include "platform/gdi/Canvas.h"
#include "platform/gdi/GdiHandles.h"

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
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
    {
        const SelectedBitmap selected(dc.get(), bitmap.get());
        Canvas scratch(dc.get());
        scratch.SetFont(canvas.Font().family(), canvas.Font().pixelSize());
        scratch.SetBrushColor(White);
        scratch.FillRect(RECT{0, 0, mask.width, mask.height});
        SetBkMode(dc.get(), TRANSPARENT);
        scratch.SetFontColor(Black);
        scratch.TextOut(mask.margin, mask.margin, Text);
    }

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

// The outlined text's pixels as runs along rows, relative to the text's
// top-left (X, Y): white where the glyphs lie, black where only a shifted
// copy does.
struct StampRun {
    int dy = 0;
    int dxBegin = 0;
    int dxEnd = 0; // exclusive
    bool white = false;
};
struct Stamp {
    std::vector<StampRun> runs;
};

Stamp MakeStamp(const GlyphMask& mask) {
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

    // 0 untouched, 1 black, 2 white.
    const auto kind = [&](std::size_t i) {
        return mask.set[i] ? 2 : covered[i] ? 1 : 0;
    };
    Stamp stamp;
    for (int y = 0; y < mask.height; ++y) {
        const std::size_t row = std::size_t(y) * w;
        for (int x = 0; x < mask.width;) {
            const int k = kind(row + std::size_t(x));
            int end = x + 1;
            while (end < mask.width && kind(row + std::size_t(end)) == k)
                ++end;
            if (k != 0)
                stamp.runs.push_back({y - mask.margin, x - mask.margin, end - mask.margin, k == 2});
            x = end;
        }
    }
    return stamp;
}

// Stamps by font and text. The label font and texts are fixed, so after the
// first view every label is a cache hit; a different font is a different key.
// Bounded, since any text may be asked for.
std::shared_ptr<const Stamp> CachedStamp(const Canvas& canvas, const QString& Text) {
    constexpr std::size_t MaxStamps = 64;
    static std::mutex guard;
    static std::map<std::pair<QString, QString>, std::shared_ptr<const Stamp>> stamps;
    std::pair<QString, QString> key(canvas.Font().key(), Text);
    {
        const std::lock_guard lock(guard);
        if (const auto found = stamps.find(key); found != stamps.end())
            return found->second;
    }
    const GlyphMask mask = RenderGlyphs(canvas, Text);
    if (mask.set.empty())
        return nullptr; // not kept: the long way is taken, and asked again next time
    auto stamp = std::make_shared<const Stamp>(MakeStamp(mask));
    const std::lock_guard lock(guard);
    if (stamps.size() >= MaxStamps)
        stamps.clear();
    stamps.emplace(std::move(key), stamp);
    return stamp;
}

// Writes the stamp with its origin at (X, Y), within the DC's clip box. A
// memory DC's raster is written in place; any other device pixel by pixel.
void PressStamp(HDC dc, const Stamp& stamp, int X, int Y) {
    RECT box;
    if (GetClipBox(dc, &box) != SIMPLEREGION)
        return;
    const RasterAccess raster = MemoryRaster(dc);
    auto* base = reinterpret_cast<std::uint8_t*>(raster.pixels);
    for (const StampRun& run : stamp.runs) {
        // 64 bits on purpose: a position near the int limits plus an offset.
        const std::int64_t y = std::int64_t{Y} + run.dy;
        if (y < box.top || y >= box.bottom)
            continue;
        const std::int64_t from = std::max<std::int64_t>(std::int64_t{X} + run.dxBegin, box.left);
        const std::int64_t to = std::min<std::int64_t>(std::int64_t{X} + run.dxEnd, box.right);
        if (from >= to)
            continue;
        if (base != nullptr) {
            auto* line = reinterpret_cast<std::uint32_t*>(base + raster.bytesPerLine * y);
            std::fill(line + from, line + to, run.white ? 0xFFFFFFFFu : 0xFF000000u);
        } else {
            for (std::int64_t x = from; x < to; ++x)
                SetPixel(dc, int(x), int(y), run.white ? White : Black);
        }
    }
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
    if (GetBkMode(canvas.Handle()) != TRANSPARENT) {
        DrawEveryCopy(canvas, X, Y, Text);
        return;
    }
    const std::shared_ptr<const Stamp> stamp = CachedStamp(canvas, Text);
    if (!stamp) {
        DrawEveryCopy(canvas, X, Y, Text);
        return;
    }
    PressStamp(canvas.Handle(), *stamp, X, Y);
    canvas.SetFontColor(White);
}

} // namespace pix
