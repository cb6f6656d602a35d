/*
 * Works out how far to turn a portrait and how large and where to place it so that the face meets
 * the template. A box with eyes or a set of landmarks is boiled down to chin, crown and centre
 * line in source pixels, and the template to the same measures in photo millimetres; AlignFace
 * joins the two with a single scale. LevelAndAlignFace runs the whole chain and must settle the
 * angle first, because chin and centre line shift when the picture turns. No state is kept between
 * calls.
 */
#include "editor/core/FaceAlignment.h"

#include "editor/core/ImageRotation.h"
#include "editor/core/TemplateGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pix {

FaceGeometry FaceGeometryOf(const DetectedFace& face) {
    FaceGeometry geometry;
    // A box with its top at 100 and a height of 200 gives a chin at 306 and a crown at 54, so a
    // face height of 252.
    geometry.ChinY = face.Box.Top + ChinBelowBoxTop * face.Box.Height;
    geometry.CrownY = face.Box.Top - CrownAboveBoxTop * face.Box.Height;
    // One eye alone would pull the centre line to its own side, so both are required.
    geometry.CentreX = face.LeftEye && face.RightEye ? (face.LeftEye->X + face.RightEye->X) / 2.0
                                                     : face.Box.CentreX();
    return geometry;
}

FaceGeometry FaceGeometryOf(const FaceLandmarks& landmarks) {
    FaceGeometry geometry;
    geometry.ChinY = landmarks.Chin.Y;
    geometry.CrownY = landmarks.Crown.Y;
    geometry.CentreX = landmarks.EyeMidpoint.X;
    return geometry;
}

double LevellingDegrees(PointPx leftEye, PointPx rightEye) {
    // With y pointing down, a right eye 100 px across and 10 px lower gives about +5.7 degrees.
    // Coinciding eyes give 0.
    return std::atan2(rightEye.Y - leftEye.Y, rightEye.X - leftEye.X) * 180.0 / std::numbers::pi;
}

namespace {

PointPx TurnedPoint(PointPx p, int imageWidth, int imageHeight, double degrees) {
    const PlanePoint q = TurnedAboutCentre({p.X, p.Y}, imageWidth, imageHeight, degrees);
    return {q.X, q.Y};
}

} // namespace

DetectedFace TurnedFace(const DetectedFace& face, double degrees, int imageWidth, int imageHeight) {
    if (degrees == 0.0)
        return face;
    const auto turned = [&](PointPx p) {
        return TurnedPoint(p, imageWidth, imageHeight, degrees);
    };
    DetectedFace out = face;
    // Only the centre is turned: FaceGeometryOf reads chin and crown off Top and Height, which
    // needs an upright box.
    const PointPx centre = turned({face.Box.CentreX(), face.Box.Top + face.Box.Height / 2.0});
    out.Box.Left = centre.X - face.Box.Width / 2.0;
    out.Box.Top = centre.Y - face.Box.Height / 2.0;
    if (face.LeftEye)
        out.LeftEye = turned(*face.LeftEye);
    if (face.RightEye)
        out.RightEye = turned(*face.RightEye);
    return out;
}

FaceLandmarks TurnedLandmarks(const FaceLandmarks& landmarks, double degrees, int imageWidth,
                              int imageHeight) {
    if (degrees == 0.0)
        return landmarks;
    const auto turned = [&](PointPx p) {
        return TurnedPoint(p, imageWidth, imageHeight, degrees);
    };
    FaceLandmarks out = landmarks;
    // The named points are stored apart from this array, so each has to be turned as well; one
    // left out would stay in the unturned picture's coordinates.
    for (PointPx& point : out.Points)
        point = turned(point);
    out.Chin = turned(landmarks.Chin);
    out.LeftEye = turned(landmarks.LeftEye);
    out.RightEye = turned(landmarks.RightEye);
    out.LeftPupil = turned(landmarks.LeftPupil);
    out.RightPupil = turned(landmarks.RightPupil);
    out.NoseTip = turned(landmarks.NoseTip);
    out.EyeMidpoint = turned(landmarks.EyeMidpoint);
    out.Crown = turned(landmarks.Crown);
    if (landmarks.HairTop)
        out.HairTop = turned(*landmarks.HairTop);
    return out;
}

FaceTarget TemplateFaceTarget(int breitEd) {
    using namespace TemplateMmLines;
    FaceTarget target;
    target.ChinMm = (ChinLineTop + ChinLineBottom) / 2.0;
    // Both face-top lines are measured from the photo's top, so the lowest one leaves the shortest
    // face.
    target.MinFaceHeightMm = target.ChinMm - FaceTopLowest;
    target.MaxFaceHeightMm = target.ChinMm - FaceTopHighest;
    target.FaceHeightMm = (target.MinFaceHeightMm + target.MaxFaceHeightMm) / 2.0;
    target.CentreMm = breitEd / 2.0;
    return target;
}

FaceTarget DocumentFaceTarget(const DocumentTemplateMm& mm, double photoWidthMm) {
    FaceTarget target;
    target.ChinMm = mm.ChinMm();
    // The aim is taken from the document itself and need not be the middle of its band.
    target.MinFaceHeightMm = mm.IdealFaceMm.Min;
    target.MaxFaceHeightMm = mm.IdealFaceMm.Max;
    target.FaceHeightMm = mm.AimFaceHeightMm;
    target.CentreMm = photoWidthMm / 2.0;
    return target;
}

FaceTarget FaceTargetFor(const std::optional<DocumentTemplateMm>& drawn, double photoWidthMm) {
    return drawn ? DocumentFaceTarget(*drawn, photoWidthMm)
                 : TemplateFaceTarget(int(std::lround(photoWidthMm)));
}

std::optional<FaceFraming> AlignFace(const FaceGeometry& face, int imageWidthPx, int breitEd) {
    // Checked here because the other overload tests the target's face height but not its centre.
    if (breitEd <= 0)
        return std::nullopt;
    return AlignFace(face, imageWidthPx, TemplateFaceTarget(breitEd));
}

std::optional<FaceFraming> AlignFace(const FaceGeometry& face, int imageWidthPx,
                                     const FaceTarget& target) {
    // The negated comparisons also turn away NaN, which a plain <= 0.0 would let through.
    if (!(face.Height() > 0.0) || imageWidthPx <= 0 || !(target.FaceHeightMm > 0.0))
        return std::nullopt;
    // A 400 px face aimed at 34 mm gives 0.085 mm per pixel. An image 1000 px wide then becomes 85
    // mm, and a face centre at 500 px on a 35 mm photo gives an X offset of 17.5 - 42.5 = -25 mm.
    const double mmPerPixel = target.FaceHeightMm / face.Height();
    FaceFraming framing;
    framing.ImageWidthMm = imageWidthPx * mmPerPixel;
    framing.ImageOffsetX = target.CentreMm - face.CentreX * mmPerPixel;
    framing.ImageOffsetY = target.ChinMm - face.ChinY * mmPerPixel;
    return framing;
}

std::optional<LevelledFraming> LevelAndAlignFace(const DetectedFace& face,
                                                 const std::optional<FaceLandmarks>& landmarks,
                                                 double currentDegrees, int imageWidth,
                                                 int imageHeight, const FaceTarget& target) {
    // Measured on the unturned picture, so the angle replaces currentDegrees and is not added to
    // it. Clamping comes before the points are turned, so the framing fits the angle returned even
    // when some tilt remains.
    const double degrees =
        landmarks ? std::clamp(LevellingDegrees(landmarks->LeftPupil, landmarks->RightPupil),
                               MinRotationDegrees, MaxRotationDegrees)
        : face.LeftEye && face.RightEye
            ? std::clamp(LevellingDegrees(*face.LeftEye, *face.RightEye), MinRotationDegrees,
                         MaxRotationDegrees)
            : currentDegrees;
    const std::optional<FaceFraming> framing = AlignFace(
        landmarks ? FaceGeometryOf(TurnedLandmarks(*landmarks, degrees, imageWidth, imageHeight))
                  : FaceGeometryOf(TurnedFace(face, degrees, imageWidth, imageHeight)),
        imageWidth, target);
    if (!framing)
        return std::nullopt;
    return LevelledFraming{degrees, *framing};
}

int ZoomForWidth(double imageWidthMm, double breitEd) {
    // A width that is not finite has no defined rounding, and a zero breitEd would divide by zero;
    // both fall back to 100.
    if (!(breitEd > 0.0) || !std::isfinite(imageWidthMm))
        return 100;
    // 85 mm on a 35 mm photo gives 243; 3 mm would give 9 and is raised to 10.
    return int(std::clamp(std::lround(imageWidthMm * 100.0 / breitEd), 10L, 1000L));
}

} // namespace pix
