// What the 68 landmarks say about the face beyond its place: how far the eyes
// are open, whether the lips part, how far the head is turned to one side,
// and the light on both cheeks. Pure geometry on the points, except the
// cheek light, which reads the reduced grey copy once per image.
#pragma once

#include "editor/core/FaceLandmarks.h"

#include <array>
#include <optional>

namespace pix {

// Eye aspect ratio, the mean of both eyes: the two lid-to-lid heights of the
// eye's contour over twice its corner-to-corner width. About 0.25 .. 0.35 for
// open eyes, near 0 for closed ones.
double EyeOpening(const FaceLandmarks& face);

// The gap between the inner lip contours (the mean of their three point
// pairs), in source pixels; about 0 for a closed mouth.
double InnerLipGap(const FaceLandmarks& face);

// How far the nose tip lies off the middle of the face's outline, along the
// eye line: (nose to the left outline − nose to the right outline) / the
// outline's width, from the jaw points at the ears. 0 for a frontal face,
// positive when the nose lies right of the middle in the picture.
double YawAsymmetry(const FaceLandmarks& face);

// Mean grey of a square patch on each cheekbone (centred on the mean of the
// lower lid's middle, the outline's point below the ear and the nostril
// wing; a quarter eye distance wide) on the reduced copy; none when a patch
// leaves the picture.
std::optional<CheekLight> MeasureCheekLight(const ReducedGrey& grey,
                                            const std::array<PointPx, LandmarkCount>& points);

} // namespace pix
