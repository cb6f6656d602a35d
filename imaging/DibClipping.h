// Clipping a source rectangle to its image, with the destination scaled along.
#pragma once

#include <cstdint>

namespace pix {

// A destination rectangle in device units (YDest = top edge) and the source
// rectangle in image pixels (YSrc = lowest row counted from the image's bottom).
template <typename Coord> struct DrawRect {
    Coord XDest = 0;
    Coord YDest = 0;
    Coord DestWidth = 0;
    Coord DestHeight = 0;
    Coord XSrc = 0;
    Coord YSrc = 0;
    Coord SrcWidth = 0;
    Coord SrcHeight = 0;

    friend bool operator==(const DrawRect&, const DrawRect&) = default;
};

// In the device's 32-bit coordinates.
using DibDrawRect = DrawRect<std::int32_t>;
// In 64 bits: a destination at a huge zoom is billions of pixels wide and
// starts billions of pixels left of the device's origin.
using WideDrawRect = DrawRect<std::int64_t>;

// r with every field saturated to the 32-bit range.
DibDrawRect Narrowed(const WideDrawRect& r);

// (a x b) / c rounded to the nearest integer, an exact half going to the even
// one, exact in integers (128-bit product); saturates at +-2^62, 0 when c is 0.
std::int64_t RoundedQuotientWide(std::int64_t a, std::int64_t b, std::int64_t c);

// The same, saturated to the 32-bit range.
std::int32_t RoundedQuotient(std::int64_t a, std::int64_t b, std::int64_t c);

// Clips the source rectangle to an image of width x height, in the order right,
// bottom, top, left, each step working on what the steps before it left; the
// destination shrinks by the same fraction (rounded with RoundedQuotient) and
// moves right or down by what was cut off at its left or top. The source
// size may end up 0 or negative when the rectangle misses the image.
// SrcWidth and SrcHeight must be positive on entry.
DibDrawRect ClipToImage(DibDrawRect r, std::int32_t width, std::int32_t height);

// The same clipping in 64 bits (ClipToImage is this one, narrowed). The source fields of the result
// lie within the image (or its size is 0 or negative); the destination's are exact up to +-2^62.
WideDrawRect ClipToImageWide(WideDrawRect r, std::int32_t width, std::int32_t height);

} // namespace pix
