#include "editor/core/Placement.h"

#include "editor/core/EditorState.h"
#include "imaging/WideArithmetic.h"

#include <cmath>
#include <cstdint>

namespace pix {

namespace {

// trunc(FW * value / B): the product first, then the quotient, in double.
double Scaled(int frameWidth, double value, double breitEd) {
    return std::trunc(double(frameWidth) * value / breitEd);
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

ImagePlacement PlaceImage(int frameX, int frameY, int frameWidth, double breitEd,
                          const EditorState& state, int imageWidth, int imageHeight) {
    const WideImagePlacement wide =
        PlaceImageWide(frameX, frameY, frameWidth, breitEd, state, imageWidth, imageHeight);
    ImagePlacement p;
    p.XDest = Saturate32(wide.XDest);
    p.YDest = Saturate32(wide.YDest);
    p.DestWidth = Saturate32(wide.DestWidth);
    // A saturated width keeps the image's aspect: the height follows from it
    // (a width that changed is never 0, so imageWidth is positive).
    p.DestHeight =
        p.DestWidth == wide.DestWidth
            ? Saturate32(wide.DestHeight)
            : Saturate32(std::int64_t(p.DestWidth) * std::int64_t(imageHeight) / imageWidth);
    return p;
}

WideImagePlacement PlaceImageWide(int frameX, int frameY, int frameWidth, double breitEd,
                                  const EditorState& state, int imageWidth, int imageHeight) {
    WideImagePlacement p;
    p.XDest = frameX;
    p.YDest = frameY;
    if (!(breitEd > 0.0) || imageWidth <= 0 || imageHeight <= 0)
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
