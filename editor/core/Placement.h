// The placement rule: where the whole image lands in a target whose frame is
// FW pixels wide with its top-left pixel at (FX, FY), at FW / breitEd pixels
// per photo millimetre in both directions.
#pragma once

#include <cstdint>

namespace pix {

struct EditorState;

struct ImagePlacement {
    int XDest = 0;
    int YDest = 0;
    int DestWidth = 0;
    int DestHeight = 0;
};

// DestWidth = trunc(FW * ImageWidthMm / breitEd); DestHeight = DestWidth *
// imageHeight div imageWidth (the product in 64 bits); XDest = FX +
// trunc(FW * ImageOffsetX / breitEd), YDest likewise with FY and ImageOffsetY.
// Every trunc is of a double computed as FW * value first, then / breitEd,
// truncated toward zero; each offset is truncated before FX or FY is added.
// Values beyond the int range saturate at its limits, the height then
// following the saturated width (only reachable with absurd states; nothing
// overflows). It is PlaceImageWide narrowed to int.
// breitEd is the photo width in mm (whole, or exact to hundredths for a
// document of fractional size). breitEd <= 0 or an image without pixels gives an empty placement at
// (FX, FY).
ImagePlacement PlaceImage(int frameX, int frameY, int frameWidth, double breitEd,
                          const EditorState& state, int imageWidth, int imageHeight);

// The same rule in 64 bits, for states whose placement passes the int range
// (a zoom or width typed far beyond the edit's range, before it is clamped):
// at 50,000,000 % the image is billions of view pixels wide and starts
// billions of pixels left of the frame. DestHeight's product is formed in 128
// bits. Exact while every value stays within +-2^62, saturated there.
struct WideImagePlacement {
    std::int64_t XDest = 0;
    std::int64_t YDest = 0;
    std::int64_t DestWidth = 0;
    std::int64_t DestHeight = 0;
};

WideImagePlacement PlaceImageWide(int frameX, int frameY, int frameWidth, double breitEd,
                                  const EditorState& state, int imageWidth, int imageHeight);

} // namespace pix
