// The image turned about its own centre on the photo. The placement rule still
// decides the image's rectangle (offsets, width); the turn spins the picture
// inside it about the rectangle's centre, which is the image's centre in
// source pixels: a turn then keeps the part of the face under the frame's
// middle in place, and a turn of 0 leaves every placement as it was.
//
// Coordinates are continuous: pixel i covers [i, i + 1), x to the right and
// y downwards. Positive degrees turn the picture counter-clockwise as seen.
#pragma once

namespace pix {

inline constexpr double MinRotationDegrees = -45.0;
inline constexpr double MaxRotationDegrees = 45.0;

struct PlanePoint {
    double X = 0.0;
    double Y = 0.0;
};

// out = (A x + B y + C, D x + E y + F).
struct AffineMap {
    double A = 1.0, B = 0.0, C = 0.0;
    double D = 0.0, E = 1.0, F = 0.0;

    PlanePoint operator()(PlanePoint p) const {
        return {A * p.X + B * p.Y + C, D * p.X + E * p.Y + F};
    }
    // This map applied after inner.
    AffineMap After(const AffineMap& inner) const;
};

// Where a point of the target (view or photo pixels) takes its colour from in
// the source image, for an image of imageWidth x imageHeight pixels placed in
// the rectangle at (xDest, yDest) of destWidth x destHeight target pixels and
// turned by degrees about that rectangle's centre.
AffineMap TargetToSource(double xDest, double yDest, double destWidth, double destHeight,
                         int imageWidth, int imageHeight, double degrees);

// A source point's place in the turned image, in source pixels of the
// unturned rectangle: what the placement rule then maps onto the photo.
PlanePoint TurnedAboutCentre(PlanePoint source, int imageWidth, int imageHeight, double degrees);

} // namespace pix
