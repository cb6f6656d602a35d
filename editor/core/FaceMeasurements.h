// The framing assistant's measurements: where the detected face lies on the
// photo as the editor frames it now, and what the picture itself is like.
// Every number comes from what the picture shows (the landmarks, or the eye
// cascade for the eye line and tilt), carried through the current framing
// into photo millimetres; nothing is taken from what an alignment assumed.
// Pure and cheap (no pixels are read): recomputed on every change of framing.
#pragma once

#include "editor/core/DocumentTemplate.h"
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
inline constexpr double MinFaceSharpness = 100;    // variance of the Laplacian on the reduced copy
inline constexpr double MinEyeOpening = 0.20;      // eye aspect ratio, mean of both eyes
inline constexpr double MaxMouthGap = 0.02;        // inner-lip gap over the face height
inline constexpr double MaxYawAsymmetry = 0.12;    // nose off the outline's middle, of its width
inline constexpr double MaxCheekDifference = 0.20; // darker cheek below the brighter, fraction

// The numbers behind the marks (photo millimetres, from the frame's top-left).
// A value is none when what it is measured from was not found.
struct FaceNumbers {
    std::optional<double> FaceHeightMm;   // chin landmark to the crown estimate
    double FaceHeightUncertaintyMm = 0.0; // the crown estimate's, either way
    std::optional<double> EyeLineMm;      // eye midpoint below the photo's top edge
    // Midway between nose tip and eye midpoint, right (+) or left (-) of the
    // nose column's middle.
    std::optional<double> CentreOffsetMm;
    std::optional<double> TiltDegrees;   // positive: the right eye lower
    double SourcePpi = 0.0;              // source pixels per inch on the photo
    double Enlargement = 0.0;            // dpi / SourcePpi
    std::optional<double> EyeOpening;    // eye aspect ratio
    std::optional<double> MouthGapMm;    // inner-lip gap on the photo
    std::optional<double> MouthGapRatio; // the gap over the face height
    std::optional<double> YawAsymmetry;  // positive: nose right of the middle
    std::optional<CheekLight> Cheeks;
};

struct FramingInputs {
    DetectedFace Face;
    // When found: everything but the picture's statistics comes from these;
    // without them only the eye cascade's eyes are measured.
    std::optional<FaceLandmarks> Landmarks;
    PictureStatistics Statistics;
    int ImageWidthPx = 0;
    EditorState State;     // offsets and width on the photo
    double BreitEd = 35.0; // photo width, mm
    int Dpi = 600;         // the resolution the photo will be saved at
    // A chosen document's template: its face heights and eye zone are judged;
    // none judges by the standard template.
    std::optional<DocumentTemplateMm> Document;
    // The chosen document's row (nullptr: "Freie Größe"; the built-in
    // catalogue outlives every report): its minimum resolution and its
    // background judge those lines, where it gives them.
    const DocumentRule* Rule = nullptr;
};

// The inputs for a face found in the image (detected in it unturned) as it
// is turned, placed and judged now: what the window's panel and the batch
// tool's report measure.
FramingInputs FramingInputsFor(const DetectedFace& face,
                               const std::optional<FaceLandmarks>& landmarks,
                               const PictureStatistics& statistics, int imageWidth, int imageHeight,
                               const EditorState& state, double photoWidthMm, int dpi,
                               std::optional<DocumentTemplateMm> document,
                               const DocumentRule* rule);

FaceNumbers MeasureFraming(const FramingInputs& in);

// NotJudged: nothing to judge (a face height the document does not give);
// shown with neither mark and not counted.
enum class Verdict { Pass, Warn, NotJudged };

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

// Eleven lines: face height, eye line, centring, tilt, resolution, background,
// sharpness, eyes open, mouth closed, head turned, light on the face. A line
// whose landmarks were not found says so and warns. The summary counts the
// warnings.
FramingReport ReportFraming(const FramingInputs& in);

} // namespace pix
