// The biometric template: bands and labels at fixed photo millimetres from the
// frame's top-left corner, scaled by FW / breitEd view pixels per millimetre.
#pragma once

#include "editor/core/InclusiveRect.h"

#include <array>

namespace pix {

struct FrameRect;

// The template's lines in photo millimetres from the frame's top edge (the
// nose column from either side edge).
namespace TemplateMmLines {
inline constexpr double FaceOuterTop = -1.3;
inline constexpr double FaceOuterBottom = 11.7;
inline constexpr double FaceTopHighest = 2.7; // "Optimale Gesichtshöhe: maximal"
inline constexpr double FaceTopLowest = 6.7;  // "Optimale Gesichtshöhe: minimal"
inline constexpr double ChinLineTop = 38.6;
inline constexpr double ChinLineBottom = 38.8;
inline constexpr double EyeZoneTop = 13.3;    // "Augenbereich maximal"
inline constexpr double EyeZoneBottom = 23.1; // "Augenbereich minimal"
inline constexpr double NoseColumnInset = 15.38;
inline constexpr double NoseLabelInset = 17.38;
inline constexpr double NoseLabelTop = 27.0;
} // namespace TemplateMmLines

struct TemplateLabel {
    const char* Text = ""; // UTF-8, the German source; drawn translated
    int X = 0;
    int Y = 0;
};

// t(k) = trunc(FW * k / breitEd) in double, truncated toward zero; 0 when
// breitEd <= 0.
int TemplateMm(int frameWidth, double mm, int breitEd);

// The five bands in drawing order (face height outer, face height inner,
// chin line, eye zone, nose column).
std::array<InclusiveRect, 5> TemplateBands(const FrameRect& frame, int breitEd);

// The six labels in drawing order; textHeight is the height of " " in the
// label font. Labels with a "- textHeight" stand on their line, the others
// hang below it.
std::array<TemplateLabel, 6> TemplateLabels(const FrameRect& frame, int breitEd, int textHeight);

} // namespace pix
