#include "batch/ImageForFraming.h"

#include "platform/pelmora/Pelmora2.h"
#include "platform/pelmora/ReducedJpeg.h"

#include <algorithm>
#include <cmath>

namespace pix {

namespace {

// Scaled pixels kept around the visible part: the area average's reach
// and the truncations of the placement.
constexpr std::int32_t CutMargin = 2;

std::int32_t scaledSize(std::int32_t size, int eighths) {
    return std::int32_t((std::int64_t{size} * eighths + 7) / 8);
}

// The visible span [from, to) of an image edge at offset, length long, in a
// frame extent wide; empty when nothing shows.
struct Span {
    double From = 0.0, To = 0.0;
    bool Empty() const { return !(To > From); }
};
Span visibleSpan(double offset, double length, double extent) {
    return {std::max(0.0, -offset), std::min(length, extent - offset)};
}

} // namespace

FramedImage OpenWholeImage(const QString& path, const EditorState& state) {
    return {DibOwner(OpenDib(path.toUtf8().constData(), 0, nullptr)), state};
}

FramedImage OpenImageForFraming(const QString& path, const EditorState& state, double breitEd,
                                double hochEd, int photoWidthPx) {
    if (photoWidthPx <= 0 || !(breitEd > 0.0) || !(state.ImageWidthMm > 0.0) ||
        state.RotationDegrees != 0.0)
        return OpenWholeImage(path, state);
    JpegReduction reduction;
    reduction.Plan = [&](JpegReduction& r, std::int32_t width, std::int32_t height,
                         int orientation) {
        const std::int32_t uprightWidth = orientation >= 5 ? height : width;
        const std::int32_t uprightHeight = orientation >= 5 ? width : height;
        // The photo pixels the whole image spans: at least as many source pixels.
        const double destWidth = std::trunc(photoWidthPx * state.ImageWidthMm / breitEd);
        r.ScaleEighths = 8;
        for (int n = 1; n < 8; ++n)
            if (scaledSize(uprightWidth, n) >= destWidth) {
                r.ScaleEighths = n;
                break;
            }
        const std::int32_t sw = scaledSize(uprightWidth, r.ScaleEighths);
        const std::int32_t sh = scaledSize(uprightHeight, r.ScaleEighths);
        const double mmPerPixel = state.ImageWidthMm / sw;
        const Span x = visibleSpan(state.ImageOffsetX, state.ImageWidthMm, breitEd);
        const Span y = visibleSpan(state.ImageOffsetY, sh * mmPerPixel, hochEd);
        if (x.Empty() || y.Empty())
            return; // nothing shows: read whole, the photo stays white
        const auto cut = [&](const Span& span, std::int32_t size, std::int32_t& from,
                             std::int32_t& length) {
            from =
                std::clamp(std::int32_t(std::floor(span.From / mmPerPixel)) - CutMargin, 0, size);
            const std::int32_t to =
                std::clamp(std::int32_t(std::ceil(span.To / mmPerPixel)) + CutMargin, 0, size);
            length = to - from;
        };
        cut(x, sw, r.Left, r.Width);
        cut(y, sh, r.Top, r.Height);
        r.Cut = r.Width > 0 && r.Height > 0;
    };
    FramedImage framed{DibOwner(OpenDibReduced(path.toUtf8().constData(), reduction)), state};
    if (!framed.Image || reduction.ScaledWidth <= 0)
        return framed;
    // The part read, placed where it lies in the whole image on the photo.
    const double mmPerPixel = state.ImageWidthMm / reduction.ScaledWidth;
    framed.State.ImageWidthMm = framed.Image.get().Info->bmiHeader.biWidth * mmPerPixel;
    framed.State.ImageOffsetX = state.ImageOffsetX + reduction.Left * mmPerPixel;
    framed.State.ImageOffsetY = state.ImageOffsetY + reduction.Top * mmPerPixel;
    return framed;
}

} // namespace pix
