// Clipping a source rectangle to its image, with the destination scaled along.
#pragma once

#include <cstdint>

namespace pix {

// A destination rectangle in device units (YDest = top edge) and the source
// rectangle in image pixels (YSrc = lowest row counted from the image's bottom).
struct DibDrawRect {
    std::int32_t XDest = 0;
    std::int32_t YDest = 0;
    std::int32_t DestWidth = 0;
    std::int32_t DestHeight = 0;
    std::int32_t XSrc = 0;
    std::int32_t YSrc = 0;
    std::int32_t SrcWidth = 0;
    std::int32_t SrcHeight = 0;

    friend bool operator==(const DibDrawRect&, const DibDrawRect&) = default;
};

// (a x b) / c rounded to the nearest integer, an exact half going to the even
// one. The product is formed in 64 bits (a x b overflows 32 bits for large
// images) and divided in extended precision, so every product of two 32-bit
// values rounds as the exact quotient would. Saturates to the 32-bit range;
// 0 when c is 0.
std::int32_t RoundedQuotient(std::int64_t a, std::int64_t b, std::int64_t c);

// Clips the source rectangle to an image of width x height, in the order right,
// bottom, top, left, each step working on what the steps before it left; the
// destination shrinks by the same fraction (rounded with RoundedQuotient) and
// moves right or down by what was cut off at its left or top. The source
// size may end up 0 or negative when the rectangle misses the image.
// SrcWidth and SrcHeight must be positive on entry.
DibDrawRect ClipToImage(DibDrawRect r, std::int32_t width, std::int32_t height);

} // namespace pix
