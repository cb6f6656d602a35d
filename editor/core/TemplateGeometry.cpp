/*
 * Turns the template's millimetre positions into view pixels for one frame; bands and labels share
 * one conversion, so a label and its band's line land on the same pixel row.
 */
#include "editor/core/TemplateGeometry.h"

#include "editor/core/FrameFit.h"
#include "editor/core/Truncate.h"

#include <QtGlobal>

namespace pix {

using namespace TemplateMmLines;

int TemplateMm(int frameWidth, double mm, int breitEd) {
    // Guards the division; with all offsets 0 the bands shrink to the frame's top row, except the
    // nose column, which then fills the frame.
    if (breitEd <= 0)
        return 0;
    // Width 413 and breitEd 35 put 38.6 mm at 455 (from 455.48) and -1.3 mm at -15, above the
    // frame.
    return TruncToInt(double(frameWidth) * mm / double(breitEd));
}

std::array<InclusiveRect, 5> TemplateBands(const FrameRect& frame, int breitEd) {
    const auto t = [&](double mm) {
        return TemplateMm(frame.FW, mm, breitEd);
    };
    const int left = frame.Left;
    const int top = frame.Top;
    const int right = frame.Right;
    // Offsets are truncated before the frame's origin is added, so moving the frame keeps each
    // band's size.
    return {{
        {left, top + t(FaceOuterTop), right, top + t(FaceOuterBottom)}, // face height, outer
        {left, top + t(FaceTopHighest), right, top + t(FaceTopLowest)}, // face height, inner
        {left, top + t(ChinLineTop), right, top + t(ChinLineBottom)},   // chin line
        {left, top + t(EyeZoneTop), right, top + t(EyeZoneBottom)},     // eye zone
        {left + t(NoseColumnInset), top + t(EyeZoneTop), right - t(NoseColumnInset),
         frame.Bottom}, // nose column
    }};
}

std::array<TemplateLabel, 6> TemplateLabels(const FrameRect& frame, int breitEd, int textHeight) {
    const auto t = [&](double mm) {
        return TemplateMm(frame.FW, mm, breitEd);
    };
    const int x = frame.Left + 5;
    const int top = frame.Top;
    // QT_TRANSLATE_NOOP only marks the literals; looking up a translation needs the same context,
    // "TemplateGeometry".
    return {{
        {QT_TRANSLATE_NOOP("TemplateGeometry", "Kinnlinie"), x, top + t(ChinLineTop) - textHeight},
        {QT_TRANSLATE_NOOP("TemplateGeometry", "Augenbereich minimal"), x,
         top + t(EyeZoneBottom) - textHeight},
        {QT_TRANSLATE_NOOP("TemplateGeometry", "Augenbereich maximal"), x, top + t(EyeZoneTop)},
        {QT_TRANSLATE_NOOP("TemplateGeometry", "Optimale Gesichtshöhe: maximal"), x,
         top + t(FaceTopHighest) - textHeight},
        {QT_TRANSLATE_NOOP("TemplateGeometry", "Optimale Gesichtshöhe: minimal"), x,
         top + t(FaceTopLowest)},
        {QT_TRANSLATE_NOOP("TemplateGeometry", "<= Nasenspitze in dem Bereich"),
         frame.Left + t(NoseLabelInset), top + t(NoseLabelTop)},
    }};
}

} // namespace pix
