#include "editor/core/Tint.h"

#include "editor/core/RowTint.h"
#include "imaging/Pelmora.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/GdiHandles.h"
#include "platform/pelmora/DibOwner.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace pix {

BYTE TintChannel(BYTE own, BYTE tint) {
    // The weights add up to 1, so the result never exceeds 255.
    return static_cast<BYTE>(double(own) * 0.65 + double(tint) * 0.35);
}

COLORREF TintColor(COLORREF own, COLORREF tint) {
    return RGB(TintChannel(GetRValue(own), GetRValue(tint)),
               TintChannel(GetGValue(own), GetGValue(tint)),
               TintChannel(GetBValue(own), GetBValue(tint)));
}

namespace {

using ChannelTable = std::array<BYTE, 256>;

ChannelTable TintTable(BYTE tint) {
    ChannelTable table{};
    for (int c = 0; c < 256; ++c)
        table[std::size_t(c)] = TintChannel(BYTE(c), tint);
    return table;
}

// Mixes every pixel of copy whose mask pixel has a blue byte below 128, or
// every pixel without a mask. Both records are 24-bit, BGR, of the same size
// and so the same row stride.
void MixMasked(const TDib& copy, const TDib* mask, int width, int height, COLORREF colour) {
    const ChannelTable blue = TintTable(GetBValue(colour));
    const ChannelTable green = TintTable(GetGValue(colour));
    const ChannelTable red = TintTable(GetRValue(colour));
    const std::ptrdiff_t stride = copy.LineBytes;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = copy.Bits + stride * y;
        if (mask == nullptr) {
            for (int x = 0; x < width; ++x, p += 3) {
                p[0] = blue[p[0]];
                p[1] = green[p[1]];
                p[2] = red[p[2]];
            }
            continue;
        }
        const std::uint8_t* m = mask->Bits + stride * y;
        for (int x = 0; x < width; ++x, p += 3, m += 3) {
            if (m[0] < 128) {
                p[0] = blue[p[0]];
                p[1] = green[p[1]];
                p[2] = red[p[2]];
            }
        }
    }
}

// The block [left, right] x [top, bottom] of a memory DC's raster mixed where
// it lies; the block is already cut to the clip box, which lies in the raster.
// Gives the same pixels as reading the block, mixing it and drawing it back:
// the read and the write-back are both exact one-to-one copies, and the
// mix sees each pixel once.
void MixInPlace(const RasterAccess& raster, int left, int top, int right, int bottom,
                COLORREF colour) {
    const RowTint mixer(colour);
    auto* base = reinterpret_cast<std::uint8_t*>(raster.pixels);
    for (int y = top; y <= bottom; ++y)
        mixer.Mix(reinterpret_cast<std::uint32_t*>(base + raster.bytesPerLine * y) + left,
                  right - left + 1);
}

void Tint(Canvas& canvas, const std::array<POINT, 4>& outline, COLORREF colour) {
    const HDC dc = canvas.Handle();
    std::int64_t minX = outline[0].x, maxX = minX, minY = outline[0].y, maxY = minY;
    for (const POINT& p : outline) {
        minX = std::min<std::int64_t>(minX, p.x);
        maxX = std::max<std::int64_t>(maxX, p.x);
        minY = std::min<std::int64_t>(minY, p.y);
        maxY = std::max<std::int64_t>(maxY, p.y);
    }

    // The block is read and written once each. Pixels outside the clip box are
    // never written (the write-back obeys the clip), so the block is cut to
    // the clip box first: what the canvas shows is the same as with the whole
    // bounding box, but a band running far outside the frame costs nothing.
    RECT clip;
    if (GetClipBox(dc, &clip) == RGN_ERROR)
        return;
    const std::int64_t left = std::max<std::int64_t>(minX, clip.left);
    const std::int64_t top = std::max<std::int64_t>(minY, clip.top);
    const std::int64_t right = std::min<std::int64_t>(maxX, std::int64_t(clip.right) - 1);
    const std::int64_t bottom = std::min<std::int64_t>(maxY, std::int64_t(clip.bottom) - 1);
    if (left > right || top > bottom)
        return;
    const int x0 = int(left);
    const int y0 = int(top);
    const int bw = int(right - left + 1);
    const int bh = int(bottom - top + 1);

    // An axis-parallel rectangle (the form every band takes) blackens its
    // whole mask, so its mask is known without drawing it.
    const bool rectangle = outline[0].y == outline[1].y && outline[2].y == outline[3].y &&
                           outline[0].x == outline[3].x && outline[1].x == outline[2].x;

    // A memory DC's raster takes the mix in place: the band's pixels are
    // read and written once, without the copies.
    if (rectangle) {
        if (const RasterAccess raster = MemoryRaster(dc); raster.pixels != nullptr) {
            MixInPlace(raster, x0, y0, x0 + bw - 1, y0 + bh - 1, colour);
            SetStretchBltMode(dc, COLORONCOLOR); // as the write-back through DrawDib leaves it
            return;
        }
    }

    // The bitmaps outlive the memory DC, which is deleted first.
    UniqueBitmap copyBitmap(CreateCompatibleBitmap(dc, bw, bh));
    UniqueBitmap maskBitmap(rectangle ? nullptr : CreateCompatibleBitmap(dc, bw, bh));
    if (!copyBitmap || (!rectangle && !maskBitmap))
        return;
    UniqueDC memory(CreateCompatibleDC(dc));
    if (!memory)
        return;
    {
        // The copy's bitmap is deselected again before its pixels are read.
        const SelectedBitmap selected(memory.get(), copyBitmap.get());
        if (!rectangle) {
            // The mask: white, with the area (inside and outline) black.
            SelectObject(memory.get(), maskBitmap.get());
            Canvas maskCanvas(memory.get());
            maskCanvas.SetBrushColor(RGB(255, 255, 255));
            maskCanvas.FillRect(RECT{0, 0, bw, bh});
            maskCanvas.SetBrushColor(RGB(0, 0, 0));
            maskCanvas.SetPenColor(RGB(0, 0, 0));
            std::array<POINT, 4> relative = outline;
            for (POINT& p : relative) {
                p.x -= x0;
                p.y -= y0;
            }
            maskCanvas.Polygon(relative);
            SelectObject(memory.get(), copyBitmap.get());
        }
        // The canvas's pixels of the block; the source's clip plays no part.
        BitBlt(memory.get(), 0, 0, bw, bh, dc, x0, y0, SRCCOPY);
    }

    const DibOwner copy(newdib(bw, bh, 24, nullptr, 0));
    if (!copy)
        return;
    const UINT rows = UINT(bh);
    if (GetDIBits(dc, copyBitmap.get(), 0, rows, copy.get().Bits, copy.get().Info,
                  DIB_RGB_COLORS) == 0)
        return;
    DibOwner mask;
    if (!rectangle) {
        mask.reset(newdib(bw, bh, 24, nullptr, 0));
        if (!mask || GetDIBits(dc, maskBitmap.get(), 0, rows, mask.get().Bits, mask.get().Info,
                               DIB_RGB_COLORS) == 0)
            return;
    }

    MixMasked(copy.get(), rectangle ? nullptr : &mask.get(), bw, bh, colour);
    DrawDib(dc, x0, y0, bw, bh, copy.get(), 0, 0, bw, bh, false, SRCCOPY, false, nullptr);
}

} // namespace

void HighLightRectYellow(Canvas& canvas, int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4,
                         int Y4, COLORREF Color) {
    try {
        // The outline runs P1 -> P2 -> P4 -> P3.
        Tint(canvas, {POINT{X1, Y1}, POINT{X2, Y2}, POINT{X4, Y4}, POINT{X3, Y3}}, Color);
    } catch (...) {
        // A tint is decoration: a band that cannot be drawn is left out, and
        // the owners above have released everything on the way out.
    }
}

void HighLightRectYellow2(Canvas& canvas, const InclusiveRect& rect, COLORREF Color) {
    HighLightRectYellow(canvas, rect.Left, rect.Top, rect.Right, rect.Top, rect.Left, rect.Bottom,
                        rect.Right, rect.Bottom, Color);
}

} // namespace pix
