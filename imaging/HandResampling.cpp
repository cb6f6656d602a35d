// Resampling by hand, for devices whose StretchDIBits fails but which take DIBs.
#include "imaging/DrawPaths.h"
#include "imaging/Pelmora.h"

#include <vector>

namespace pix {

namespace {

// first + ((size - 1) * i) div (count - 1) for i in 0..count-1: both ends of
// the destination on both ends of the source. The product is formed in 64
// bits: it passes 32 bits for large images.
std::vector<std::int32_t> cornerAlignedIndices(std::int32_t first, std::int32_t size,
                                               std::int32_t count) {
    std::vector<std::int32_t> out(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        // With size 4 and count 7 the steps are 3 * i / 6, giving 0, 0, 1, 1, 2, 2, 3. A count of
        // 1 takes the first index, since the divisor would be 0.
        const std::int64_t step =
            count > 1 ? (std::int64_t{size - 1} * i) / (std::int64_t{count} - 1) : 0;
        out[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(first + step);
    }
    return out;
}

} // namespace

DibOwner ResampleByHand(const TDib& dib, const DibDrawRect& r) {
    const int bitCount = DibBitCount(dib);
    const std::int64_t colors = DibColorCount(dib);
    // Compared in 64 bits before the cast, so only counts up to 256 are narrowed to int; larger
    // ones are passed as 0.
    DibOwner out(newdib(r.DestWidth, r.DestHeight, bitCount, dib.Info,
                        colors <= 256 ? static_cast<int>(colors) : 0));
    if (!out || dib.Bits == nullptr)
        return out;

    const TDib& to = out.get();
    const std::int32_t w = DibWidth(dib);
    const std::int32_t h = DibHeight(dib);
    // Both tables are built once, so the pixel loop does no division. Their entries may lie
    // outside the image when the source rectangle does, hence the checks on sy and sx below.
    const std::vector<std::int32_t> xs = cornerAlignedIndices(r.XSrc, r.SrcWidth, r.DestWidth);
    const std::vector<std::int32_t> ys = cornerAlignedIndices(r.YSrc, r.SrcHeight, r.DestHeight);

    for (std::int32_t y = 0; y < r.DestHeight; ++y) {
        const std::int32_t sy = ys[static_cast<std::size_t>(y)];
        if (sy < 0 || sy >= h)
            continue;
        // Source and destination rows are both taken in storage order, so no flip is needed.
        const std::uint8_t* from = dib.Bits + std::ptrdiff_t{sy} * dib.LineBytes;
        std::uint8_t* row = to.Bits + std::ptrdiff_t{y} * to.LineBytes;
        for (std::int32_t x = 0; x < r.DestWidth; ++x) {
            const std::int32_t sx = xs[static_cast<std::size_t>(x)];
            if (sx < 0 || sx >= w)
                continue;
            switch (bitCount) {
            case 1:
                setpixel(to, x, y, getpixel(dib, sx, sy));
                break;
            case 4: {
                // An even column sits in the high nibble: sx = 5 reads the low half of byte 2, x =
                // 2 fills the high half of byte 1. The OR keeps the neighbour's nibble and needs
                // its own to be 0 beforehand.
                const std::uint8_t b = from[sx / 2];
                const std::uint8_t nibble = std::uint8_t(sx % 2 == 0 ? b >> 4 : b & 0x0F);
                row[x / 2] |= std::uint8_t(x % 2 == 0 ? nibble << 4 : nibble);
                break;
            }
            case 8:
                // The index is copied as it is, so the result needs the source's colour table.
                row[x] = from[sx];
                break;
            case 24: {
                const std::uint8_t* p = from + 3 * std::ptrdiff_t{sx};
                std::uint8_t* q = row + 3 * std::ptrdiff_t{x};
                q[0] = p[0];
                q[1] = p[1];
                q[2] = p[2];
                break;
            }
            default: // other depths are not copied
                break;
            }
        }
    }
    return out;
}

bool DrawResampledByHand(HDC dc, const DibDrawRect& r, const TDib& dib) {
    const DibOwner resampled = ResampleByHand(dib, r);
    if (!resampled)
        return false;
    // The image already has the destination's size, so it is copied unscaled. The call returns the
    // number of rows set, 0 on failure.
    return SetDIBitsToDevice(dc, r.XDest, r.YDest, static_cast<DWORD>(r.DestWidth),
                             static_cast<DWORD>(r.DestHeight), 0, 0, 0,
                             static_cast<UINT>(r.DestHeight), resampled.get().Bits,
                             resampled.get().Info, DIB_RGB_COLORS) != 0;
}

} // namespace pix
