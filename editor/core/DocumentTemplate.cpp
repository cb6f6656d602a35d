/*
 * Lays out a document's template in photo millimetres and converts it to frame pixels. A row
 * either takes the fixed standard layout or gets its own: the eye and face bands give the chin
 * position, and the crown and outer zones are measured upwards from that chin. The band and label
 * functions then convert the result through TemplateMmAt; they need the same frame and photo
 * width, or the texts would not sit on their lines.
 */
#include "editor/core/DocumentTemplate.h"

#include "editor/core/FrameFit.h"
#include "editor/core/Truncate.h"

#include <QRegularExpression>
#include <QtGlobal>
#include <algorithm>

namespace pix {

DocumentTemplateMm StandardTemplateMm() {
    using namespace TemplateMmLines;
    DocumentTemplateMm mm;
    mm.FaceOuterTop = FaceOuterTop;
    mm.FaceOuterBottom = FaceOuterBottom;
    mm.FaceTopHighest = FaceTopHighest;
    mm.FaceTopLowest = FaceTopLowest;
    mm.ChinLineTop = ChinLineTop;
    mm.ChinLineBottom = ChinLineBottom;
    mm.EyeZoneTop = EyeZoneTop;
    mm.EyeZoneBottom = EyeZoneBottom;
    mm.NoseColumnInset = NoseColumnInset;
    mm.NoseLabelInset = NoseLabelInset;
    mm.NoseLabelTop = NoseLabelTop;
    // The middle of the face heights the crown zone stands for, as the
    // alignment has always aimed.
    const double chin = mm.ChinMm();
    // ChinMm() reads the two chin lines, so they must be set before this. The lower crown line
    // belongs to the smaller face and therefore gives the band's minimum.
    mm.IdealFaceMm = {chin - FaceTopLowest, chin - FaceTopHighest};
    mm.AimFaceHeightMm = mm.IdealFaceMm.Middle();
    return mm;
}

// DocumentNote asks this too, so adding a row here changes its note as well as its geometry.
bool UsesStandardTemplate(const DocumentRule& rule) {
    return rule.Is("DE", "passport") || rule.Is("DE", "id_card");
}

// Depends on the exact English wording in the notes: "reject only below 27 or above 40 mm" gives
// {27, 40}. Other wording, a decimal comma or limits that are not ascending give no band, and the
// template then has no outer zone.
std::optional<MmBand> RejectionLimitsFromNotes(const QString& notes) {
    static const QRegularExpression limits(
        QStringLiteral(R"(reject only below (\d+(?:\.\d+)?) or above (\d+(?:\.\d+)?) mm)"));
    const QRegularExpressionMatch match = limits.match(notes);
    if (!match.hasMatch())
        return std::nullopt;
    const double below = match.captured(1).toDouble();
    const double above = match.captured(2).toDouble();
    if (!(below < above))
        return std::nullopt;
    return MmBand{below, above};
}

DocumentTemplateMm TemplateForDocument(const DocumentRule* rule) {
    if (!rule || UsesStandardTemplate(*rule))
        return StandardTemplateMm();
    const double height = rule->HeightMm;
    // Eye lines are measured from the bottom edge, unlike the template's own lengths. A 45 mm high
    // photo without a figure gets 22.5 to 31.5 mm.
    const MmBand eyesFromBottom =
        rule->EyeLineMm.value_or(MmBand{IcaoEyeShareMin * height, IcaoEyeShareMax * height});
    const MmBand idealFace =
        rule->FaceHeightMm.value_or(MmBand{IcaoFaceShareMin * height, IcaoFaceShareMax * height});
    // For a 45 mm high photo without figures the face band is 31.5 to 36 mm and the aim 33.75. The
    // eye middle of 27 less half the aim puts the chin 10.125 mm above the bottom, 34.875 from the
    // top. std::clamp needs its lower bound not above the upper, so the height must be at least
    // 0.2 mm.
    const double aimFace = idealFace.Middle();
    // The chin where the aimed face has its eyes in the eye band's middle,
    // kept inside the photo.
    const double chinFromBottom = std::clamp(eyesFromBottom.Middle() - EyeAboveChinShare * aimFace,
                                             ChinLineHalfWidthMm, height - ChinLineHalfWidthMm);
    const double chin = height - chinFromBottom;

    DocumentTemplateMm mm;
    mm.ChinLineTop = chin - ChinLineHalfWidthMm;
    mm.ChinLineBottom = chin + ChinLineHalfWidthMm;
    mm.AimFaceHeightMm = aimFace;
    mm.IdealFaceMm = idealFace;
    // The ICAO fallback still feeds the aim and the ideal band, but only a face height from the
    // row itself draws a crown zone.
    mm.HasCrownZone = rule->FaceHeightMm.has_value();
    if (mm.HasCrownZone) {
        // The largest face has the highest crown, so Max gives the smaller distance from the top:
        // with the chin at 40 mm, a band of 32 to 36 gives 4 and 8.
        mm.FaceTopHighest = chin - rule->FaceHeightMm->Max;
        mm.FaceTopLowest = chin - rule->FaceHeightMm->Min;
    }
    const std::optional<MmBand> accepted = RejectionLimitsFromNotes(rule->Notes);
    // The flag defaults to true, so it has to be cleared when the notes state no limits.
    mm.HasOuterZone = accepted.has_value();
    if (accepted) {
        mm.FaceOuterTop = chin - accepted->Max;
        mm.FaceOuterBottom = chin - accepted->Min;
    }
    mm.EyeZoneTop = height - eyesFromBottom.Max;
    mm.EyeZoneBottom = height - eyesFromBottom.Min;
    // The nose column keeps the standard template's share of the photo width, its label
    // its distances to the column and to the eye zone.
    using namespace TemplateMmLines;
    // The unqualified names are the standard constants, laid out for a 35 mm wide photo; a 70 mm
    // photo doubles the inset. The label's top needs mm.EyeZoneBottom, set just above.
    mm.NoseColumnInset = rule->WidthMm * NoseColumnInset / 35.0;
    mm.NoseLabelInset = mm.NoseColumnInset + (NoseLabelInset - NoseColumnInset);
    mm.NoseLabelTop = mm.EyeZoneBottom + (NoseLabelTop - EyeZoneBottom);
    return mm;
}

// The negated test also catches NaN, so an unusable width gives 0 instead of a division by zero. A
// 350 px frame for 35 mm puts 10 mm at pixel 100.
int TemplateMmAt(int frameWidth, double mm, double photoWidthMm) {
    if (!(photoWidthMm > 0.0))
        return 0;
    return TruncToInt(double(frameWidth) * mm / photoWidthMm);
}

std::vector<InclusiveRect> DocumentTemplateBands(const FrameRect& frame, double photoWidthMm,
                                                 const DocumentTemplateMm& mm) {
    // Vertical positions use the width's scale as well, which presumes a frame in the photo's
    // proportions.
    const auto t = [&](double value) {
        return TemplateMmAt(frame.FW, value, photoWidthMm);
    };
    const int left = frame.Left;
    const int top = frame.Top;
    const int right = frame.Right;
    std::vector<InclusiveRect> bands;
    if (mm.HasOuterZone)
        bands.push_back({left, top + t(mm.FaceOuterTop), right, top + t(mm.FaceOuterBottom)});
    if (mm.HasCrownZone)
        bands.push_back({left, top + t(mm.FaceTopHighest), right, top + t(mm.FaceTopLowest)});
    bands.push_back({left, top + t(mm.ChinLineTop), right, top + t(mm.ChinLineBottom)});
    bands.push_back({left, top + t(mm.EyeZoneTop), right, top + t(mm.EyeZoneBottom)});
    // Runs from the top of the eye zone to the frame's bottom, inset equally from both sides.
    bands.push_back({left + t(mm.NoseColumnInset), top + t(mm.EyeZoneTop),
                     right - t(mm.NoseColumnInset), frame.Bottom});
    return bands;
}

// The texts stay untranslated here; the view translates them in the "TemplateGeometry" context,
// which must match the one marked below. Subtracting textHeight sets a label on top of its line,
// otherwise it hangs below it.
std::vector<TemplateLabel> DocumentTemplateLabels(const FrameRect& frame, double photoWidthMm,
                                                  int textHeight, const DocumentTemplateMm& mm) {
    const auto t = [&](double value) {
        return TemplateMmAt(frame.FW, value, photoWidthMm);
    };
    const int x = frame.Left + 5;
    const int top = frame.Top;
    std::vector<TemplateLabel> labels = {
        {QT_TRANSLATE_NOOP("TemplateGeometry", "Kinnlinie"), x,
         top + t(mm.ChinLineTop) - textHeight},
        {QT_TRANSLATE_NOOP("TemplateGeometry", "Augenbereich minimal"), x,
         top + t(mm.EyeZoneBottom) - textHeight},
        {QT_TRANSLATE_NOOP("TemplateGeometry", "Augenbereich maximal"), x, top + t(mm.EyeZoneTop)},
    };
    if (mm.HasCrownZone) {
        labels.push_back({QT_TRANSLATE_NOOP("TemplateGeometry", "Optimale Gesichtshöhe: maximal"),
                          x, top + t(mm.FaceTopHighest) - textHeight});
        labels.push_back({QT_TRANSLATE_NOOP("TemplateGeometry", "Optimale Gesichtshöhe: minimal"),
                          x, top + t(mm.FaceTopLowest)});
    }
    labels.push_back({QT_TRANSLATE_NOOP("TemplateGeometry", "<= Nasenspitze in dem Bereich"),
                      frame.Left + t(mm.NoseLabelInset), top + t(mm.NoseLabelTop)});
    return labels;
}

} // namespace pix
