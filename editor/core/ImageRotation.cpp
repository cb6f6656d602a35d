/*
 * Turns coordinates both ways: TargetToSource leads from the target back into the unturned image,
 * TurnedAboutCentre carries a source point forward, so their sine terms have opposite signs.
 */
#include "editor/core/ImageRotation.h"

#include <cmath>
#include <numbers>

namespace pix {

namespace {

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

// The inner translation passes through this map's linear part before C and F are added, so the
// order matters.
AffineMap AffineMap::After(const AffineMap& inner) const {
    return {A * inner.A + B * inner.D, A * inner.B + B * inner.E, A * inner.C + B * inner.F + C,
            D * inner.A + E * inner.D, D * inner.B + E * inner.E, D * inner.C + E * inner.F + F};
}

AffineMap TargetToSource(double xDest, double yDest, double destWidth, double destHeight,
                         int imageWidth, int imageHeight, double degrees) {
    // Undo the turn about the rectangle's centre, then the scale of each axis.
    const double c = std::cos(Radians(degrees)), s = std::sin(Radians(degrees));
    // Both destination sizes must be nonzero, as they are divisors here.
    const double sx = double(imageWidth) / destWidth, sy = double(imageHeight) / destHeight;
    const double cx = xDest + destWidth / 2.0, cy = yDest + destHeight / 2.0;
    AffineMap map;
    map.A = sx * c;
    map.B = -sx * s;
    // C and F are chosen so that the rectangle's centre (cx, cy) maps to the image's centre at any
    // angle.
    map.C = imageWidth / 2.0 - map.A * cx - map.B * cy;
    map.D = sy * s;
    map.E = sy * c;
    map.F = imageHeight / 2.0 - map.D * cx - map.E * cy;
    return map;
}

PlanePoint TurnedAboutCentre(PlanePoint source, int imageWidth, int imageHeight, double degrees) {
    if (degrees == 0.0)
        return source; // exactly, without the round trip through the centre
    // At 30 degrees a point 10 right of the centre moves to 8.66 right and 5 above it.
    const double c = std::cos(Radians(degrees)), s = std::sin(Radians(degrees));
    const double dx = source.X - imageWidth / 2.0, dy = source.Y - imageHeight / 2.0;
    return {imageWidth / 2.0 + c * dx + s * dy, imageHeight / 2.0 - s * dx + c * dy};
}

} // namespace pix
