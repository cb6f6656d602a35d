// The biometric template for a chosen document: its bands in photo
// millimetres, made from the document's row by one rule (docs/ARCHITECTURE.md,
// "Documents and their templates"), and their pixels in a frame. "Freie Größe" and
// the German passport and ID card keep the standard template unchanged.
#pragma once

#include "editor/core/DocumentCatalogue.h"
#include "editor/core/InclusiveRect.h"
#include "editor/core/TemplateGeometry.h"

#include <optional>
#include <vector>

namespace pix {

struct FrameRect;

// Millimetres from the frame's top edge (the nose column from either side).
struct DocumentTemplateMm {
    bool HasOuterZone = true; // accepted face heights beyond the ideal band
    double FaceOuterTop = 0.0;
    double FaceOuterBottom = 0.0;
    bool HasCrownZone = true;    // false: the row gives no face height
    double FaceTopHighest = 0.0; // crown of the largest ideal face
    double FaceTopLowest = 0.0;  // crown of the smallest ideal face
    double ChinLineTop = 0.0;
    double ChinLineBottom = 0.0;
    double EyeZoneTop = 0.0;
    double EyeZoneBottom = 0.0;
    double NoseColumnInset = 0.0;
    double NoseLabelInset = 0.0;
    double NoseLabelTop = 0.0;
    // What the alignment aims at: the face height (the ideal band's middle,
    // else ICAO's 75 % of the photo height) with the chin on the chin line.
    double AimFaceHeightMm = 0.0;
    // The face heights judged ideal: the row's band, else ICAO's 70-80 %.
    MmBand IdealFaceMm;
    double ChinMm() const { return (ChinLineTop + ChinLineBottom) / 2.0; }
};

// The eyes lie half the face height above the chin: the crown is one
// eye-to-chin distance above the eye midpoint, as the landmarks' crown
// estimate assumes.
inline constexpr double EyeAboveChinShare = 0.5;
// ICAO's defaults where a row has no figure: face 70-80 % of the photo height,
// eye line 50-70 % of it above the bottom edge.
inline constexpr double IcaoFaceShareMin = 0.70;
inline constexpr double IcaoFaceShareMax = 0.80;
inline constexpr double IcaoEyeShareMin = 0.50;
inline constexpr double IcaoEyeShareMax = 0.70;
inline constexpr double ChinLineHalfWidthMm = 0.1;

// The standard template (its lines are the German rules).
DocumentTemplateMm StandardTemplateMm();

// Whether a row keeps the standard template: the German passport and ID card.
bool UsesStandardTemplate(const DocumentRule& rule);

// nullptr is "Freie Größe": the standard template.
DocumentTemplateMm TemplateForDocument(const DocumentRule* rule);

// The accepted face heights a row's notes state ("reject only below 27 or
// above 40 mm"), if any.
std::optional<MmBand> RejectionLimitsFromNotes(const QString& notes);

// t(k) = trunc(FW * k / photoWidthMm), as TemplateMm for a fractional width.
int TemplateMmAt(int frameWidth, double mm, double photoWidthMm);

// The bands that are drawn, in the standard template's order (outer zone, crown zone,
// chin line, eye zone, nose column), absent zones left out.
std::vector<InclusiveRect> DocumentTemplateBands(const FrameRect& frame, double photoWidthMm,
                                                 const DocumentTemplateMm& mm);
// The labels in the standard template's order; the two face-height labels only with a
// crown zone.
std::vector<TemplateLabel> DocumentTemplateLabels(const FrameRect& frame, double photoWidthMm,
                                                  int textHeight, const DocumentTemplateMm& mm);

} // namespace pix
