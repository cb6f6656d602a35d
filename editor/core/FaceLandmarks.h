// The 68 facial landmarks of a found face (dlib's shape predictor, trained on
// the iBUG 300-W point layout, model file from Debian's libdlib-data), and
// the points the framing needs from them: chin, eye centres, nose tip, eye
// midpoint, an estimate of the crown (the top of the skull, hair ignored)
// and, where the background above the head is plain, the top of the hair.
//
// Everything runs on the reduced grey copy of FaceDetector; results are in
// pixels of the source image (x right, y down from its top-left corner).
#pragma once

#include "editor/core/FaceDetector.h"

#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace pix {

inline constexpr int LandmarkCount = 68;

// The crown lies one eye-to-chin distance above the eye midpoint, along the
// face's upright axis (square to the eye line): in adult heads the eyes sit
// near the middle between the top of the skull and the chin. Uncertainty:
// the spread of that ratio between heads, and an open mouth or a raised chin
// moving the chin landmark.
inline constexpr double CrownFactor = 1.0;
inline constexpr double CrownUncertaintyFactor = 0.08; // of the eye-to-chin distance

// Mean grey of each cheek on the reduced copy (0 .. 255).
struct CheekLight {
    double Left = 0.0; // the cheek further left in the picture
    double Right = 0.0;
};

struct FaceLandmarks {
    std::array<PointPx, LandmarkCount>
        Points{};     // in the model's order (0 .. 16 jaw, 36 .. 47 eyes)
    PointPx Chin;     // the lowest jaw point
    PointPx LeftEye;  // mean of the six contour points of the eye further left in the picture
    PointPx RightEye; // the same for the other eye
    // The pupils' centres (FindPupilCentre on the grey copy), which level the
    // eyes and give the tilt; the contour means above when the search does
    // not trust either eye's centre (one pupil and one contour mean would
    // tilt the line by their difference).
    PointPx LeftPupil;
    PointPx RightPupil;
    bool PupilsFound = false; // both centres are pupils, not contour means
    PointPx NoseTip;
    PointPx EyeMidpoint;
    PointPx Crown;                 // the estimate, never above HairTop
    double CrownUncertainty = 0.0; // pixels, either way along the face's axis
    // The hair's top on the face's centre column: found only where the
    // background above the head is plain.
    std::optional<PointPx> HairTop;
    // None when a cheek lies outside the picture.
    std::optional<CheekLight> Cheeks;
};

// The shape predictor, read once from its file. Loading takes about half a
// second (the file is about 100 MB); it may run on any thread, and a loaded
// model may be used from several threads at once.
class LandmarkModel {
public:
    explicit LandmarkModel(const QString& path);
    ~LandmarkModel();
    LandmarkModel(const LandmarkModel&) = delete;
    LandmarkModel& operator=(const LandmarkModel&) = delete;

    bool Loaded() const { return Error_.isEmpty(); }
    // German; names the file and the package when it is missing or unreadable.
    const QString& Error() const { return Error_; }

    // The landmarks of the face in faceBox (source pixels, as DetectFace or
    // DetectFrontalFaces gives it) on grey. None when not loaded or grey is empty.
    std::optional<FaceLandmarks> Find(const ReducedGrey& grey, const RectPx& faceBox) const;

private:
    struct Predictor;
    std::unique_ptr<Predictor> predictor_;
    QString Error_;
};

// Where Debian installs the model; the environment variable
// PIXAMUND_LANDMARK_MODEL, when set and not empty, names another file.
QString LandmarkModelPath();

// The model at LandmarkModelPath(), loaded on the first call (thread-safe;
// later calls wait for the first one and then return at once).
const LandmarkModel& SharedLandmarkModel();

// The face search as the window and the batch tool run it: the face, and
// where there is one its landmarks by the shared model (LandmarkError: why
// the model could not be had; empty when it could).
struct FaceFindings {
    FaceDetection Detection;
    std::optional<FaceLandmarks> Landmarks;
    QString LandmarkError;
};
FaceFindings FindFaceAndLandmarks(const ReducedGrey& grey);

// dlib's own frontal face detector (histograms of oriented gradients with a
// linear classifier) on grey, largest face first; source pixels.
std::vector<RectPx> DetectFrontalFaces(const ReducedGrey& grey);

} // namespace pix
