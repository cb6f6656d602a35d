#include "editor/core/FaceAlignment.h"

#include "editor/core/TemplateGeometry.h"

#include <algorithm>
#include <cmath>

namespace pix {

FaceGeometry FaceGeometryOf(const DetectedFace& face) {
    FaceGeometry geometry;
    geometry.ChinY = face.Box.Top + ChinBelowBoxTop * face.Box.Height;
    geometry.CrownY = face.Box.Top - CrownAboveBoxTop * face.Box.Height;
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

FaceTarget TemplateFaceTarget(int breitEd) {
    using namespace TemplateMmLines;
    FaceTarget target;
    target.ChinMm = (ChinLineTop + ChinLineBottom) / 2.0;
    target.MinFaceHeightMm = target.ChinMm - FaceTopLowest;
    target.MaxFaceHeightMm = target.ChinMm - FaceTopHighest;
    target.FaceHeightMm = (target.MinFaceHeightMm + target.MaxFaceHeightMm) / 2.0;
    target.CentreMm = breitEd / 2.0;
    return target;
}

FaceTarget DocumentFaceTarget(const DocumentTemplateMm& mm, double photoWidthMm) {
    FaceTarget target;
    target.ChinMm = mm.ChinMm();
    target.MinFaceHeightMm = mm.IdealFaceMm.Min;
    target.MaxFaceHeightMm = mm.IdealFaceMm.Max;
    target.FaceHeightMm = mm.AimFaceHeightMm;
    target.CentreMm = photoWidthMm / 2.0;
    return target;
}

std::optional<FaceFraming> AlignFace(const FaceGeometry& face, int imageWidthPx, int breitEd) {
    if (breitEd <= 0)
        return std::nullopt;
    return AlignFace(face, imageWidthPx, TemplateFaceTarget(breitEd));
}

std::optional<FaceFraming> AlignFace(const FaceGeometry& face, int imageWidthPx,
                                     const FaceTarget& target) {
    if (!(face.Height() > 0.0) || imageWidthPx <= 0 || !(target.FaceHeightMm > 0.0))
        return std::nullopt;
    const double mmPerPixel = target.FaceHeightMm / face.Height();
    FaceFraming framing;
    framing.ImageWidthMm = imageWidthPx * mmPerPixel;
    framing.ImageOffsetX = target.CentreMm - face.CentreX * mmPerPixel;
    framing.ImageOffsetY = target.ChinMm - face.ChinY * mmPerPixel;
    return framing;
}

int ZoomForWidth(double imageWidthMm, int breitEd) {
    if (breitEd <= 0 || !std::isfinite(imageWidthMm))
        return 100;
    return int(std::clamp(std::lround(imageWidthMm * 100.0 / breitEd), 10L, 1000L));
}

} // namespace pix
