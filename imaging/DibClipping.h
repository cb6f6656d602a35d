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

// The same rectangles in 64 bits: a destination at a huge zoom is billions of
// pixels wide and starts billions of pixels left of the device's origin.
struct WideDrawRect {
    std::int64_t XDest = 0;
    std::int64_t YDest = 0;
    std::int64_t DestWidth = 0;
    std::int64_t DestHeight = 0;
    std::int64_t XSrc = 0;
    std::int64_t YSrc = 0;
    std::int64_t SrcWidth = 0;
    std::int64_t SrcHeight = 0;

    friend bool operator==(const WideDrawRect&, const WideDrawRect&) = default;
};

// (a x b) / c rounded to the nearest integer, an exact half going to the even
// one. The product is formed in 64 bits (a x b overflows 32 bits for large
// images) and divided in extended precision, so every product of two 32-bit
// values rounds as the exact quotient would. Saturates to the 32-bit range;
// 0 when c is 0.
std::int32_t RoundedQuotient(std::int64_t a, std::int64_t b, std::int64_t c);

// The same rounding, exact in integers (128-bit product), saturating at
// +-2^62 instead of the 32-bit range; 0 when c is 0.
std::int64_t RoundedQuotientWide(std::int64_t a, std::int64_t b, std::int64_t c);

// Clips the source rectangle to an image of width x height, in the order right,
// bottom, top, left, each step working on what the steps before it left; the
// destination shrinks by the same fraction (rounded with RoundedQuotient) and
// moves right or down by what was cut off at its left or top. The source
// size may end up 0 or negative when the rectangle misses the image.
// SrcWidth and SrcHeight must be positive on entry.
DibDrawRect ClipToImage(DibDrawRect r, std::int32_t width, std::int32_t height);

// The same clipping in 64 bits. The source fields of the result lie within
// the image (or its size is 0 or negative); the destination's are exact up
// to +-2^62.
WideDrawRect ClipToImageWide(WideDrawRect r, std::int32_t width, std::int32_t height);

} // namespace pix
