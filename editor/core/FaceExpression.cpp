/*
 * Derives measures of expression, pose and lighting from the 68 face landmarks. Eye opening, lip
 * gap and yaw are pure geometry on the points, while the cheek light also samples the reduced grey
 * copy, for which source coordinates are first converted by its factor. Degenerate eye or jaw
 * distances give 0 in the ratios, and a cheek that cannot be sampled gives no result.
 */
#include "editor/core/FaceExpression.h"

#include <algorithm>
#include <cmath>

namespace pix {

namespace {

// Indices in the 68-point layout.
constexpr int JawLeftAtEar = 1, JawRightAtEar = 15;
constexpr int JawLeftCheekbone = 2, JawRightCheekbone = 14;
constexpr int NostrilLeft = 31, NostrilRight = 35;
constexpr int NoseTipPoint = 30;
constexpr int LeftEyeFirst = 36, RightEyeFirst = 42;
constexpr int LeftLowerLid[2] = {40, 41}, RightLowerLid[2] = {46, 47};
constexpr int InnerLipUpper[3] = {61, 62, 63};
// Listed backwards because the lower lip is numbered the other way round; equal positions in both
// arrays then face each other.
constexpr int InnerLipLower[3] = {67, 66, 65};

double Distance(PointPx a, PointPx b) {
    return std::hypot(a.X - b.X, a.Y - b.Y);
}

PointPx Midway(PointPx a, PointPx b) {
    return {(a.X + b.X) / 2.0, (a.Y + b.Y) / 2.0};
}

// Mean lid distance over eye width, hence independent of image size: lids 9 px apart at both
// places and corners 30 px apart give 18 / 60 = 0.3.
double AspectRatio(const std::array<PointPx, LandmarkCount>& p, int first) {
    const auto at = [&](int i) {
        return p[std::size_t(first + i)];
    };
    const double width = Distance(at(0), at(3));
    if (width <= 0.0)
        return 0.0;
    return (Distance(at(1), at(5)) + Distance(at(2), at(4))) / (2.0 * width);
}

} // namespace

double EyeOpening(const FaceLandmarks& face) {
    // Averaging means that one shut eye only lowers the value: 0.3 and 0.1 give 0.2.
    return (AspectRatio(face.Points, LeftEyeFirst) + AspectRatio(face.Points, RightEyeFirst)) / 2.0;
}

double InnerLipGap(const FaceLandmarks& face) {
    double sum = 0.0;
    for (int i = 0; i < 3; ++i)
        sum += Distance(face.Points[std::size_t(InnerLipUpper[i])],
                        face.Points[std::size_t(InnerLipLower[i])]);
    // In the points' own pixels, so unlike EyeOpening it grows with the image's resolution.
    return sum / 3.0;
}

double YawAsymmetry(const FaceLandmarks& face) {
    const double eyeDx = face.RightEye.X - face.LeftEye.X;
    const double eyeDy = face.RightEye.Y - face.LeftEye.Y;
    const double eyeDistance = std::hypot(eyeDx, eyeDy);
    if (eyeDistance <= 0.0)
        return 0.0;
    // Projecting onto the line between the eyes keeps a sideways tilt of the head out of the
    // result.
    const auto along = [&](PointPx p) {
        return (p.X * eyeDx + p.Y * eyeDy) / eyeDistance;
    };
    const double left = along(face.Points[JawLeftAtEar]);
    const double right = along(face.Points[JawRightAtEar]);
    const double nose = along(face.Points[NoseTipPoint]);
    const double width = right - left;
    if (width <= 0.0)
        return 0.0;
    // Ears at 100 and 300 with the nose at 220 give (120 - 80) / 200 = 0.2; a centred nose gives
    // 0, one nearer the left ear a negative value.
    return ((nose - left) - (right - nose)) / width;
}

std::optional<CheekLight> MeasureCheekLight(const ReducedGrey& grey,
                                            const std::array<PointPx, LandmarkCount>& points) {
    if (grey.Empty())
        return std::nullopt;
    const double factor = grey.Factor();
    const double eyeDistance =
        Distance(Midway(points[36], points[39]), Midway(points[42], points[45]));
    // An eighth of the eye distance in reduced pixels: 400 px at factor 4 gives 13, a patch of 27
    // x 27. The minimum of 1 keeps it at 3 x 3.
    const int half = std::max(1, int(std::lround(eyeDistance / factor / 8.0)));
    const auto mean = [&](PointPx centre) -> std::optional<double> {
        // The halves map pixel centres: at factor 4, source pixels 0 to 3 centre on 1.5, which
        // lands exactly on 0.
        const int cx = int(std::lround((centre.X + 0.5) / factor - 0.5));
        const int cy = int(std::lround((centre.Y + 0.5) / factor - 0.5));
        // At does not clamp its coordinates, so a patch reaching over the edge is refused whole.
        if (cx - half < 0 || cy - half < 0 || cx + half >= grey.Width() ||
            cy + half >= grey.Height())
            return std::nullopt;
        double sum = 0.0;
        for (int y = cy - half; y <= cy + half; ++y)
            for (int x = cx - half; x <= cx + half; ++x)
                sum += grey.At(x, y);
        return sum / double((2 * half + 1) * (2 * half + 1));
    };
    // On the cheekbone: the middle of the triangle of lower lid, outline and
    // nostril wing. Lower down, at the nostrils' height, lie the fold from
    // nose to mouth (deep in a smile) and a moustache, which are dark on
    // evenly lit skin.
    const auto cheekbone = [&](const int(&lid)[2], int outline, int nostril) {
        const PointPx lowerLid = Midway(points[std::size_t(lid[0])], points[std::size_t(lid[1])]);
        const PointPx a = points[std::size_t(outline)], b = points[std::size_t(nostril)];
        return PointPx{(lowerLid.X + a.X + b.X) / 3.0, (lowerLid.Y + a.Y + b.Y) / 3.0};
    };
    const std::optional<double> left = mean(cheekbone(LeftLowerLid, JawLeftCheekbone, NostrilLeft));
    const std::optional<double> right =
        mean(cheekbone(RightLowerLid, JawRightCheekbone, NostrilRight));
    if (!left || !right)
        return std::nullopt;
    return CheekLight{*left, *right};
}

} // namespace pix
