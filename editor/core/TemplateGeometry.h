// The biometric template: bands and labels at fixed photo millimetres from the
// frame's top-left corner, scaled by FW / breitEd view pixels per millimetre.
#pragma once

#include "editor/core/InclusiveRect.h"

#include <array>

namespace pix {

struct FrameRect;

struct TemplateLabel {
    const char* Text = ""; // UTF-8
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
