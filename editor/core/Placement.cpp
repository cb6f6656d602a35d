#include "editor/core/Placement.h"

#include "editor/core/EditorState.h"
#include "editor/core/Truncate.h"
#include "imaging/WideArithmetic.h"

#include <cmath>
#include <cstdint>

namespace pix {

namespace {

// trunc(FW * value / B): the product first, then the quotient, in double.
double Scaled(int frameWidth, double value, int breitEd) {
    return std::trunc(double(frameWidth) * value / double(breitEd));
}

// trunc toward zero into +-2^62 (WideLimit), where sums of two never overflow.
std::int64_t TruncToWide(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= double(WideLimit))
        return WideLimit;
    if (value <= -double(WideLimit))
        return -WideLimit;
    return static_cast<std::int64_t>(value); // truncates toward zero
}

} // namespace

ImagePlacement PlaceImage(int frameX, int frameY, int frameWidth, int breitEd,
                          const EditorState& state, int imageWidth, int imageHeight) {
    ImagePlacement p;
    p.XDest = frameX;
    p.YDest = frameY;
    if (breitEd <= 0 || imageWidth <= 0 || imageHeight <= 0)
        return p;
    p.DestWidth = TruncToInt(Scaled(frameWidth, state.ImageWidthMm, breitEd));
    // DestWidth x image height exceeds 32 bits at large zooms, resolutions and
    // images (8000 x 4800 dpi photo width x 20000 rows), so it is formed in 64
    // bits; the quotient is at most DestWidth x aspect and saturates.
    p.DestHeight =
        SaturateToInt(std::int64_t(p.DestWidth) * std::int64_t(imageHeight) / imageWidth);
    // Each offset is truncated on its own; the frame's corner is added to the
    // whole number, exactly in double (both are far below 2^53 whenever the
    // sum fits an int), and only the sum saturates.
    p.XDest = TruncToInt(double(frameX) + Scaled(frameWidth, state.ImageOffsetX, breitEd));
    p.YDest = TruncToInt(double(frameY) + Scaled(frameWidth, state.ImageOffsetY, breitEd));
    return p;
}

WideImagePlacement PlaceImageWide(int frameX, int frameY, int frameWidth, int breitEd,
                                  const EditorState& state, int imageWidth, int imageHeight) {
    WideImagePlacement p;
    p.XDest = frameX;
    p.YDest = frameY;
    if (breitEd <= 0 || imageWidth <= 0 || imageHeight <= 0)
        return p;
    p.DestWidth = TruncToWide(Scaled(frameWidth, state.ImageWidthMm, breitEd));
    // DestWidth (up to 2^62) x image height needs more than 64 bits.
    p.DestHeight = SaturateWide(MulDiv(p.DestWidth, imageHeight, imageWidth));
    // Each offset is truncated on its own, then the frame's corner added.
    p.XDest = frameX + TruncToWide(Scaled(frameWidth, state.ImageOffsetX, breitEd));
    p.YDest = frameY + TruncToWide(Scaled(frameWidth, state.ImageOffsetY, breitEd));
    return p;
}

} // namespace pix
