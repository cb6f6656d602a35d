// A destination beyond the device's 32-bit coordinates on the direct path:
// the part inside the clip box is resampled here, by the device's own
// nearest-neighbour rule, and drawn one to one.
#include "imaging/DrawPaths.h"
#include "imaging/Pelmora.h"
#include "imaging/WideArithmetic.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace pix {

namespace {

bool fitsDevice(std::int64_t v) {
    return v >= std::numeric_limits<std::int32_t>::min() &&
           v <= std::numeric_limits<std::int32_t>::max();
}

} // namespace

DibOwner ResampleWindow(const TDib& dib, const WideDrawRect& r, const RECT& window) {
    const std::int64_t width = std::int64_t{window.right} - window.left;
    const std::int64_t height = std::int64_t{window.bottom} - window.top;
    if (width <= 0 || height <= 0 || r.DestWidth <= 0 || r.DestHeight <= 0 || dib.Bits == nullptr)
        return DibOwner();
    const std::int64_t colors = DibColorCount(dib);
    DibOwner out(newdib(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
                        DibBitCount(dib), dib.Info, colors <= 256 ? static_cast<int>(colors) : 0));
    if (!out)
        return out;
    const TDib& to = out.get();
    const std::int64_t imageHeight = DibHeight(dib);
    const std::int64_t srcTop = imageHeight - r.YSrc - r.SrcHeight; // counted from the top
    // Each window column's source column, the same in every row.
    std::vector<int> sourceColumns(static_cast<std::size_t>(width));
    for (std::int64_t m = 0; m < width; ++m)
        sourceColumns[static_cast<std::size_t>(m)] = static_cast<int>(
            r.XSrc +
            static_cast<std::int64_t>(MulDiv(r.SrcWidth, window.left + m - r.XDest, r.DestWidth)));
    for (std::int64_t k = 0; k < height; ++k) {
        const std::int64_t j = window.top + k - r.YDest;
        const std::int64_t fromTop =
            srcTop + static_cast<std::int64_t>(MulDiv(r.SrcHeight, j, r.DestHeight));
        const auto sy = static_cast<int>(imageHeight - 1 - fromTop); // stored rows, bottom first
        const auto y = static_cast<int>(height - 1 - k);
        for (std::int64_t m = 0; m < width; ++m)
            setpixel(to, static_cast<int>(m), y,
                     getpixel(dib, sourceColumns[static_cast<std::size_t>(m)], sy));
    }
    return out;
}

void DrawDibDirectWide(HDC dc, const WideDrawRect& r, const TDib& dib, DWORD rop) {
    if (fitsDevice(r.XDest) && fitsDevice(r.YDest) && fitsDevice(r.DestWidth) &&
        fitsDevice(r.DestHeight) && fitsDevice(r.XDest + r.DestWidth) &&
        fitsDevice(r.YDest + r.DestHeight)) {
        DrawDibDirect(dc, Narrowed(r), dib, rop);
        return;
    }
    // The device cannot be given this destination; only SRCCOPY can be drawn
    // without it, as the visible part resampled here.
    RECT box;
    if (rop != SRCCOPY || GetClipBox(dc, &box) == RGN_ERROR)
        return;
    const RECT window{
        Saturate32(std::max<std::int64_t>(box.left, r.XDest)),
        Saturate32(std::max<std::int64_t>(box.top, r.YDest)),
        Saturate32(std::min<std::int64_t>(box.right, r.XDest + r.DestWidth)),
        Saturate32(std::min<std::int64_t>(box.bottom, r.YDest + r.DestHeight)),
    };
    const DibOwner part = ResampleWindow(dib, r, window);
    if (!part)
        return;
    const auto height = static_cast<UINT>(window.bottom - window.top);
    SetDIBitsToDevice(dc, window.left, window.top, static_cast<DWORD>(window.right - window.left),
                      height, 0, 0, 0, height, part.get().Bits, part.get().Info, DIB_RGB_COLORS);
}

} // namespace pix
