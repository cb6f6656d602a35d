/*
 * Finds the orientation value in a JPEG's Exif block and rearranges the pixels of a 24-bit image
 * to match. The search walks the first TIFF directory, tests bounds before it reads, and answers 1
 * for whatever it cannot use, which the turning step takes as nothing to do. Mirrorings and the
 * half turn swap pixels inside the record; the four cases that exchange width and height build a
 * new one.
 */
#include "platform/pelmora/ExifOrientation.h"

#include "platform/pelmora/DibStorage.h"
#include "platform/pelmora/Pelmora2.h"

#include <algorithm>
#include <cstring>

namespace pix::detail {

namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;

// Reads TIFF integers in the block's byte order; callers check bounds first.
class TiffReader final {
public:
    TiffReader(const std::uint8_t* data, bool littleEndian) : data_(data), little_(littleEndian) {}

    std::uint32_t u16(std::uint64_t at) const {
        const std::uint8_t* p = data_ + at;
        return little_ ? (p[0] | (p[1] << 8)) : ((p[0] << 8) | p[1]);
    }
    std::uint32_t u32(std::uint64_t at) const {
        const std::uint32_t a = u16(at);
        const std::uint32_t b = u16(at + 2);
        return little_ ? (a | (b << 16)) : ((a << 16) | b);
    }

private:
    const std::uint8_t* data_;
    bool little_;
};

// Two pointers move inwards by 3 bytes, so the record must be 24-bit; the middle pixel of an odd
// width stays where it is.
void mirrorEachRow(const TDib& dib, std::int32_t width, std::int32_t height) {
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* left = dib.Bits + std::ptrdiff_t(y) * dib.LineBytes;
        std::uint8_t* right = left + 3 * std::ptrdiff_t(width - 1);
        for (; left < right; left += 3, right -= 3)
            std::swap_ranges(left, left + 3, right);
    }
}

// Swaps pixel bytes without the padding. Of 5 rows, 0 and 4 and then 1 and 3 change places, and
// row 2 stays.
void flipRows(const TDib& dib, std::int32_t width, std::int32_t height) {
    const std::size_t bytes = 3 * std::size_t(width);
    for (std::int32_t y = 0; y < height / 2; ++y) {
        std::uint8_t* a = dib.Bits + std::ptrdiff_t(y) * dib.LineBytes;
        std::uint8_t* b = dib.Bits + std::ptrdiff_t(height - 1 - y) * dib.LineBytes;
        std::swap_ranges(a, a + bytes, b);
    }
}

// Orientations 5..8: the output is height x width; each output row is one
// input column. Copied in square tiles so both sides stay in cache.
TDib transposed(const TDib& in, std::int32_t width, std::int32_t height, int orientation) {
    TDib out = allocateDib(height, width, 24);
    if (out.Bits == nullptr)
        return out;
    // The axes change places, so the two resolutions do as well.
    out.Info->bmiHeader.biXPelsPerMeter = in.Info->bmiHeader.biYPelsPerMeter;
    out.Info->bmiHeader.biYPelsPerMeter = in.Info->bmiHeader.biXPelsPerMeter;

    const std::int32_t outWidth = height;
    const std::int32_t outHeight = width;
    // Orientation 6 on a 3 x 2 source gives a 2 x 3 output whose top left pixel reads sx = 0, sy =
    // 2 - 1 - 0 = 1: the source's bottom left corner, hence a clockwise quarter turn.
    const bool mirrorX = orientation == 7 || orientation == 8; // source column runs right to left
    const bool mirrorY = orientation == 6 || orientation == 7; // source row runs bottom to top
    constexpr std::int32_t kTile = 64;
    for (std::int32_t ty = 0; ty < outHeight; ty += kTile) {
        const std::int32_t yEnd = std::min(ty + kTile, outHeight);
        for (std::int32_t tx = 0; tx < outWidth; tx += kTile) {
            const std::int32_t xEnd = std::min(tx + kTile, outWidth);
            for (std::int32_t y = ty; y < yEnd; ++y) {
                const std::int32_t sx = mirrorX ? width - 1 - y : y;
                std::uint8_t* dst = rowFromTop(out, y) + 3 * std::ptrdiff_t(tx);
                for (std::int32_t x = tx; x < xEnd; ++x, dst += 3) {
                    const std::int32_t sy = mirrorY ? height - 1 - x : x;
                    std::memcpy(dst, rowFromTop(in, sy) + 3 * std::ptrdiff_t(sx), 3);
                }
            }
        }
    }
    return out;
}

} // namespace

int exifOrientation(const std::uint8_t* payload, std::size_t size) {
    static constexpr std::uint8_t kExifId[6] = {'E', 'x', 'i', 'f', 0, 0};
    // At least 14 bytes: the 6-byte identifier and the 8-byte TIFF header, which the fixed reads
    // below rely on.
    if (payload == nullptr || size < sizeof kExifId + 8 ||
        std::memcmp(payload, kExifId, sizeof kExifId) != 0)
        return 1;
    const std::uint8_t* tiff = payload + sizeof kExifId;
    const std::uint64_t tiffSize = size - sizeof kExifId;

    bool little = false;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        little = true;
    else if (!(tiff[0] == 'M' && tiff[1] == 'M'))
        return 1;
    const TiffReader r(tiff, little);
    if (r.u16(2) != 42)
        return 1;

    // 64-bit offsets: a 32-bit IFD offset plus entry sizes may pass 2^32.
    const std::uint64_t ifd = r.u32(4);
    if (ifd + 2 > tiffSize)
        return 1;
    const std::uint32_t entries = r.u16(ifd);
    for (std::uint32_t i = 0; i < entries; ++i) {
        // Offsets count from the TIFF header. An entry has 12 bytes: tag at 0, type at 2, count at
        // 4, value at 8. With ifd = 8 the entries start at 10, 22, 34.
        const std::uint64_t entry = ifd + 2 + 12 * std::uint64_t(i);
        if (entry + 12 > tiffSize)
            return 1;
        if (r.u16(entry) != kOrientationTag)
            continue;
        const std::uint32_t type = r.u16(entry + 2);
        if (r.u32(entry + 4) < 1)
            return 1;
        std::uint32_t value = 0;
        // A SHORT fills the first two bytes of the value field in both byte orders; read as 32
        // bits, a big-endian 6 would become 6 << 16.
        if (type == kTypeShort)
            value = r.u16(entry + 8);
        else if (type == kTypeLong)
            value = r.u32(entry + 8);
        return value >= 1 && value <= 8 ? int(value) : 1;
    }
    return 1;
}

TDib applyExifOrientation(TDib dib, int orientation) {
    if (dib.Bits == nullptr || dib.Info->bmiHeader.biBitCount != 24)
        return dib;
    const std::int32_t width = dib.Info->bmiHeader.biWidth;
    const std::int32_t height = dib.Info->bmiHeader.biHeight;
    switch (orientation) {
    case 2:
        mirrorEachRow(dib, width, height);
        return dib;
    case 3:
        // Mirroring the rows and then reversing their order makes a half turn without a second
        // record.
        mirrorEachRow(dib, width, height);
        flipRows(dib, width, height);
        return dib;
    case 4:
        flipRows(dib, width, height);
        return dib;
    case 5:
    case 6:
    case 7:
    case 8: {
        const TDib upright = transposed(dib, width, height, orientation);
        // Released even when transposed found no memory, so the caller has just the returned
        // record to deal with.
        deldib(dib);
        return upright;
    }
    default:
        return dib;
    }
}

} // namespace pix::detail
