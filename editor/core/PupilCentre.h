// The centre of the pupil inside an eye's six landmark contour points, found
// on the picture itself. The contour's mean lies where the lids open, which
// on a face looking a little up, down or aside is a pixel or two off the
// pupil: enough to tilt the eye line by a degree.
//
// The pupil is the darkest spot between the lids: the eye is resampled to a
// fixed width (the same cost and the same steps for every picture size), and
// the centre is the centroid of the pixels inside the contour, shrunk away
// from the lids' lashes, that are darker than the darkest pixel plus a fifth
// of the way to the eye's median grey, each weighted by how much darker it is
// than that bound. A catch-light on the pupil is brighter than the bound and
// falls out by itself; it moves both eyes' centres alike.
//
// It reads the grey copy the landmarks are placed on: the image itself up
// to 1000 pixels on the long side; a larger image's copy averages whole
// blocks, which keeps a dark spot's centroid (an eye 40 pixels wide in a
// picture of 3000, 13 pixels on the copy, is placed within half a pixel).
#pragma once

#include "editor/core/FaceDetector.h"

#include <array>
#include <optional>

namespace pix {

// The eye's width (corner to corner) the search resamples the eye to, in pixels.
inline constexpr int PupilSearchEyeWidth = 48;
// The search covers the contour shrunk towards its mean to this fraction:
// the lids' lashes on its edge are as dark as a pupil.
inline constexpr double PupilSearchContourFraction = 0.8;
// The dark pixels' bound: the darkest grey plus this fraction of the way to
// the median grey inside the search area.
inline constexpr double PupilDarkFraction = 0.2;

// The centre is trusted only when the darkest pixel lies at least this far
// below the median (grey levels of 255; a closed eye has no dark spot)...
inline constexpr int PupilMinimumContrast = 20;
// ...and the dark pixels lie together: their root-mean-square distance from
// the centre at most this fraction of the eye's width (not a lid's line or
// two separate shadows).
inline constexpr double PupilMaximumSpread = 0.15;

struct PupilFinding {
    PointPx Centre;    // source pixels
    int Contrast = 0;  // median grey minus the darkest
    double Spread = 0; // of the dark pixels, in eye widths
};

// The pupil's centre of the eye whose contour (the model's six points, in
// source pixels: corner, upper lid, upper lid, corner, lower lid, lower lid)
// is given, searched on grey; none when the contour is degenerate, its box
// leaves the picture, or the rule above does not trust the result.
std::optional<PupilFinding> FindPupilCentre(const ReducedGrey& grey,
                                            const std::array<PointPx, 6>& contour);

} // namespace pix
