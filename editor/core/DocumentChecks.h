// What a chosen document's row adds to the measurement lines: its minimum
// resolution and the background it asks for, judged where that can be
// measured (light, even, white), and the German words for what it asks.
#pragma once

#include "editor/core/FaceMeasurements.h"

#include <QString>
#include <optional>

namespace pix {

// A white background, as photographed: the mean grey beside and above the
// face at least this (a light one needs MinBackgroundMean).
inline constexpr double MinWhiteBackgroundMean = 200;

// What the row's background column (English, free text) asks for.
struct BackgroundAsked {
    bool White = false;    // "white", "white or off-white"
    bool Light = false;    // "light", "white or light", "light grey"
    bool Uniform = false;  // "plain", "uniform", "single-colour"
    bool NotWhite = false; // "white not allowed"
    bool Neutral = false;  // "neutral"
    // Light, even or white: what the picture's statistics can judge.
    bool Measurable() const { return White || Light || Uniform; }
    // Short German wording: "hell, einfarbig"; empty when nothing is understood.
    QString Wording() const;
};

BackgroundAsked ParseBackground(const QString& background);

// A number of a measurement line in the program's language: "33,9" in
// German, "33.9" in English.
QString MeasurementNumber(double value, int decimals);

// The source-resolution line judged by a document's minimum: the photo at
// dpi from a source of sourcePpi has min(sourcePpi, dpi) pixels per inch of
// real detail, which must reach minDpi.
MeasurementLine DocumentResolutionLine(double sourcePpi, int dpi, int minDpi);

// The background line for what background asks, judged by the measured
// mean and deviation; none when the row asks for nothing measurable.
std::optional<MeasurementLine> DocumentBackgroundLine(const QString& background, double mean,
                                                      double deviation);

// A line with nothing to judge (neither passed nor warned), e.g. a face height
// that the document does not prescribe.
MeasurementLine NotPrescribedLine(const char* name, QString value);

} // namespace pix
