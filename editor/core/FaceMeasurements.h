// The framing assistant's measurements: where the detected face lies on the
// photo as the editor frames it now, and what the picture itself is like.
// Pure and cheap (no pixels are read): recomputed on every change of framing.
#pragma once

#include "editor/core/EditorState.h"
#include "editor/core/FaceDetector.h"
#include "editor/core/FaceLandmarks.h"

#include <QString>
#include <optional>
#include <vector>

namespace pix {

// Limits the marks are judged by.
inline constexpr double MaxTiltDegrees = 5.0;        // head tilt from the eye line
inline constexpr double MaxEnlargement = 1.5;        // output pixels per source pixel
inline constexpr double MinBackgroundMean = 150;     // light background (grey 0 .. 255)
inline constexpr double MaxBackgroundDeviation = 20; // even background
inline constexpr double MinFaceSharpness = 100; // variance of the Laplacian on the reduced copy

// The numbers behind the marks (photo millimetres, from the frame's top-left).
struct FaceNumbers {
    double FaceHeightMm = 0.0;   // chin to crown
    double EyeLineMm = 0.0;      // eye midpoint below the photo's top edge
    double CentreOffsetMm = 0.0; // face centre right (+) or left (-) of the nose column's middle
    std::optional<double> TiltDegrees; // positive: the right eye lower; none without both eyes
    double SourcePpi = 0.0;            // source pixels per inch on the photo
    double Enlargement = 0.0;          // dpi / SourcePpi
};

struct FramingInputs {
    DetectedFace Face;
    // When found: chin, crown, eyes and centre come from these, not the box.
    std::optional<FaceLandmarks> Landmarks;
    PictureStatistics Statistics;
    int ImageWidthPx = 0;
    EditorState State; // offsets and width on the photo
    int BreitEd = 35;
    int Dpi = 600; // the resolution the photo will be saved at
};

FaceNumbers MeasureFraming(const FramingInputs& in);

enum class Verdict { Pass, Warn };

struct MeasurementLine {
    QString Name;  // "Gesichtshöhe"
    QString Value; // "33,9 mm"
    Verdict Mark = Verdict::Pass;
    QString Reason; // one German line
};

struct FramingReport {
    std::vector<MeasurementLine> Lines;
    QString Summary; // for the status bar
};

// Seven lines: face height, eye line, centring, tilt, resolution, background,
// sharpness.
FramingReport ReportFraming(const FramingInputs& in);

} // namespace pix
