// Framing a detected face by the template: the face height in the middle of
// the optimal band, the chin on the chin line, the face on the nose column.
#pragma once

#include "editor/core/DocumentTemplate.h"
#include "editor/core/FaceDetector.h"
#include "editor/core/FaceLandmarks.h"

#include <optional>

namespace pix {

// The cascade's box runs from the forehead to about the chin. Measured on
// portraits with hand-marked chins and eyes: the chin lies 1.03 box heights
// below the box's top, the crown (top of the skull) 0.23 box heights above it,
// so the face from chin to crown is 1.26 box heights.
inline constexpr double ChinBelowBoxTop = 1.03;
inline constexpr double CrownAboveBoxTop = 0.23;

// Chin, crown and the face's vertical centre line, in source pixels.
struct FaceGeometry {
    double ChinY = 0.0;
    double CrownY = 0.0;
    double CentreX = 0.0; // midway between the eyes when both were found, else the box's centre
    double Height() const { return ChinY - CrownY; }
};

FaceGeometry FaceGeometryOf(const DetectedFace& face);
// From the landmarks: the lowest jaw point, the crown estimate and the eye
// midpoint.
FaceGeometry FaceGeometryOf(const FaceLandmarks& landmarks);

// The turn (degrees, counter-clockwise as seen) that levels the line from
// leftEye to rightEye, the eye centres of whichever finder gave them.
double LevellingDegrees(PointPx leftEye, PointPx rightEye);

// The face as it lies in the image turned by degrees about its centre, in
// source pixels of the unturned image's rectangle: eyes turned with the
// picture, the box's centre too (its size kept, upright in the turned picture).
DetectedFace TurnedFace(const DetectedFace& face, double degrees, int imageWidth, int imageHeight);
// The landmarks likewise, every point turned with the picture.
FaceLandmarks TurnedLandmarks(const FaceLandmarks& landmarks, double degrees, int imageWidth,
                              int imageHeight);

// Where the template wants the face, in photo millimetres.
struct FaceTarget {
    double ChinMm = 0.0;       // the chin line's middle, from the photo's top
    double FaceHeightMm = 0.0; // the middle of the optimal band
    double MinFaceHeightMm = 0.0;
    double MaxFaceHeightMm = 0.0;
    double CentreMm = 0.0; // the nose column's middle, from the photo's left
};

FaceTarget TemplateFaceTarget(int breitEd);
// The same for a chosen document's template: the aimed face height with the
// chin on its chin line, centred on a photo photoWidthMm wide.
FaceTarget DocumentFaceTarget(const DocumentTemplateMm& mm, double photoWidthMm);
// The target of the template drawn: the document's when one is drawn, else
// the standard template's, which belongs to whole-millimetre sizes.
FaceTarget FaceTargetFor(const std::optional<DocumentTemplateMm>& drawn, double photoWidthMm);

struct FaceFraming {
    double ImageOffsetX = 0.0;
    double ImageOffsetY = 0.0;
    double ImageWidthMm = 0.0;
};

// The image's offsets and width on the photo that put face where the template
// wants it; none for a face without height or an image without width.
std::optional<FaceFraming> AlignFace(const FaceGeometry& face, int imageWidthPx, int breitEd);
std::optional<FaceFraming> AlignFace(const FaceGeometry& face, int imageWidthPx,
                                     const FaceTarget& target);

// "Gesicht ausrichten" as a whole: the eyes levelled first (by the
// landmarks' pupils where found, else the eye cascade's eyes; without eyes
// the turn stays currentDegrees), then the face framed as it lies in the
// turned image. None when the face is too small to frame.
struct LevelledFraming {
    double RotationDegrees = 0.0;
    FaceFraming Framing;
};
std::optional<LevelledFraming> LevelAndAlignFace(const DetectedFace& face,
                                                 const std::optional<FaceLandmarks>& landmarks,
                                                 double currentDegrees, int imageWidth,
                                                 int imageHeight, const FaceTarget& target);

// The zoom value (percent) nearest to an image width on the photo, in the
// zoom edit's range 10 .. 1000.
int ZoomForWidth(double imageWidthMm, double breitEd);

} // namespace pix
