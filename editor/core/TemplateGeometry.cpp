#include "editor/core/TemplateGeometry.h"

#include "editor/core/FrameFit.h"
#include "editor/core/Truncate.h"

namespace pix {

int TemplateMm(int frameWidth, double mm, int breitEd) {
    if (breitEd <= 0)
        return 0;
    return TruncToInt(double(frameWidth) * mm / double(breitEd));
}

std::array<InclusiveRect, 5> TemplateBands(const FrameRect& frame, int breitEd) {
    const auto t = [&](double mm) {
        return TemplateMm(frame.FW, mm, breitEd);
    };
    const int left = frame.Left;
    const int top = frame.Top;
    const int right = frame.Right;
    return {{
        {left, top + t(-1.3), right, top + t(11.7)},                      // face height, outer
        {left, top + t(2.7), right, top + t(6.7)},                        // face height, inner
        {left, top + t(38.6), right, top + t(38.8)},                      // chin line
        {left, top + t(13.3), right, top + t(23.1)},                      // eye zone
        {left + t(15.38), top + t(13.3), right - t(15.38), frame.Bottom}, // nose column
    }};
}

std::array<TemplateLabel, 6> TemplateLabels(const FrameRect& frame, int breitEd, int textHeight) {
    const auto t = [&](double mm) {
        return TemplateMm(frame.FW, mm, breitEd);
    };
    const int x = frame.Left + 5;
    const int top = frame.Top;
    return {{
        {"Kinnlinie", x, top + t(38.6) - textHeight},
        {"Augenbereich minimal", x, top + t(23.1) - textHeight},
        {"Augenbereich maximal", x, top + t(13.3)},
        {"Optimale Gesichtshöhe: maximal", x, top + t(2.7) - textHeight},
        {"Optimale Gesichtshöhe: minimal", x, top + t(6.7)},
        {"<= Nasenspitze in dem Bereich", frame.Left + t(17.38), top + t(27)},
    }};
}

} // namespace pix
