// The template per document: the standard template's bands for "Freie Größe" and the
// German passport and ID card, and the rule's bands in millimetres for the
// others; the one-line note shown beside the choice.
#include "editor/core/DocumentTemplate.h"

#include "editor/core/DocumentCatalogue.h"
#include "editor/core/DocumentNotes.h"
#include "editor/core/FaceAlignment.h"
#include "editor/core/FrameFit.h"

#include <cstring>
#include <gtest/gtest.h>
#include <ostream>

namespace pix {

// Checks the template in millimetres that TemplateForDocument derives from a catalogue row, and
// the pixel bands, labels and face target made from it. For no row and for the German passport and
// ID card the results must equal those of the older standard functions; for other rows they are
// compared with figures worked out by hand. Loops over the whole catalogue then test order and
// limits, and the last tests cover the note text. Row looks up the entries, and a null row stands
// for "Freie Größe" throughout.
void PrintTo(const InclusiveRect& r, std::ostream* os) {
    *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}
// EXPECT_EQ looks this up from inside GoogleTest by the argument's namespace. It therefore stands
// in pix itself, as InclusiveRect does; in the unnamed namespace below it would not be found.
bool operator==(const InclusiveRect& a, const InclusiveRect& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

namespace {

// Reports a missing catalogue or row as a failure and returns null, because the ASSERT macros work
// only in functions that return void. Callers have to check the result themselves, since null also
// means "Freie Größe" to the functions it is passed to.
const DocumentRule* Row(const char* country, const char* document) {
    const DocumentCatalogueResult& loaded = BuiltInDocumentCatalogue();
    if (!loaded.Catalogue) {
        ADD_FAILURE() << loaded.Error.toStdString();
        return nullptr;
    }
    const DocumentRule* rule =
        loaded.Catalogue->Find(QString::fromLatin1(country), QString::fromLatin1(document));
    if (!rule)
        ADD_FAILURE() << country << "/" << document << " not in the catalogue";
    return rule;
}

struct StandardCase {
    const char* Name;
    const char* Country; // nullptr: "Freie Größe"
    const char* Document;
    int ViewWidth, ViewHeight, BreitEd, HochEd;
};

void PrintTo(const StandardCase& c, std::ostream* os) {
    *os << c.Name;
}

// The document's functions and the standard ones get the same frame and sizes, so a difference can
// come only from the template.
class StandardTemplateKept : public testing::TestWithParam<StandardCase> {};

// Pixel for pixel the bands and labels TemplateGeometry has always drawn.
TEST_P(StandardTemplateKept, GivesTheExistingBandsAndLabels) {
    const StandardCase& c = GetParam();
    const DocumentRule* rule = c.Country ? Row(c.Country, c.Document) : nullptr;
    // Null is right when the case names no country. Otherwise a row that was not found would go on
    // as "Freie Größe" and be compared with the wrong template.
    if (c.Country) {
        ASSERT_NE(rule, nullptr);
    }
    const DocumentTemplateMm mm = TemplateForDocument(rule);
    const FrameRect frame = FitFrame(c.ViewWidth, c.ViewHeight, c.BreitEd, c.HochEd);

    const std::array<InclusiveRect, 5> standard = TemplateBands(frame, c.BreitEd);
    const std::vector<InclusiveRect> bands = DocumentTemplateBands(frame, c.BreitEd, mm);
    // The document's bands come as a vector because their number depends on the template, while
    // the standard ones are a fixed five. The sizes must agree before the loop indexes both.
    ASSERT_EQ(bands.size(), standard.size());
    for (size_t i = 0; i < standard.size(); ++i)
        EXPECT_EQ(bands[i], standard[i]) << "band " << i + 1;

    // 17 is the text height in pixels; both calls must get the same one, as label positions may
    // depend on it.
    const std::array<TemplateLabel, 6> standardLabels = TemplateLabels(frame, c.BreitEd, 17);
    const std::vector<TemplateLabel> labels = DocumentTemplateLabels(frame, c.BreitEd, 17, mm);
    ASSERT_EQ(labels.size(), standardLabels.size());
    // The standard template's drawing order puts the face-height labels fourth and fifth.
    for (size_t i = 0; i < standardLabels.size(); ++i) {
        // Text is a plain C string, so the characters are compared and not the pointers.
        EXPECT_STREQ(labels[i].Text, standardLabels[i].Text);
        EXPECT_EQ(labels[i].X, standardLabels[i].X) << standardLabels[i].Text;
        EXPECT_EQ(labels[i].Y, standardLabels[i].Y) << standardLabels[i].Text;
    }

    // "Gesicht ausrichten" aims where it always has.
    const FaceTarget standardTarget = TemplateFaceTarget(c.BreitEd);
    const FaceTarget target = DocumentFaceTarget(mm, c.BreitEd);
    // Compared exactly, without a tolerance: the document's path has to give the very same numbers
    // as the standard one.
    EXPECT_EQ(target.ChinMm, standardTarget.ChinMm);
    EXPECT_EQ(target.FaceHeightMm, standardTarget.FaceHeightMm);
    EXPECT_EQ(target.MinFaceHeightMm, standardTarget.MinFaceHeightMm);
    EXPECT_EQ(target.MaxFaceHeightMm, standardTarget.MaxFaceHeightMm);
    EXPECT_EQ(target.CentreMm, standardTarget.CentreMm);
}

// The views differ in shape and size so that rounding to pixels is tried at several scales. The 50
// x 60 case shows that "Freie Größe" keeps the standard template at another photo size too.
INSTANTIATE_TEST_SUITE_P(
    Views, StandardTemplateKept,
    testing::Values(StandardCase{"FreeSizeWindowView", nullptr, nullptr, 575, 450, 35, 45},
                    StandardCase{"FreeSizeTallView", nullptr, nullptr, 800, 1200, 35, 45},
                    StandardCase{"FreeSize50x60", nullptr, nullptr, 575, 450, 50, 60},
                    StandardCase{"FreeSizeOddView", nullptr, nullptr, 1013, 777, 35, 45},
                    StandardCase{"GermanPassport", "DE", "passport", 575, 450, 35, 45},
                    StandardCase{"GermanPassportLarge", "DE", "passport", 1913, 1401, 35, 45},
                    StandardCase{"GermanIdCard", "DE", "id_card", 575, 450, 35, 45},
                    StandardCase{"GermanIdCardTall", "DE", "id_card", 800, 1200, 35, 45}));

// Tops and bottoms are millimetres from the photo's upper edge, growing downwards, while the
// catalogue's eye bands count from the lower edge. The crown values are ignored when HasCrownZone
// is false.
struct BandsCase {
    const char* Country;
    const char* Document;
    bool HasCrownZone;
    double CrownTop, CrownBottom; // FaceTopHighest, FaceTopLowest
    double ChinTop, ChinBottom;
    double EyeTop, EyeBottom;
    double NoseInset;
    double AimFace;
};

void PrintTo(const BandsCase& c, std::ostream* os) {
    *os << c.Country << "/" << c.Document;
}

class DocumentBands : public testing::TestWithParam<BandsCase> {};

// Worked by hand: chin from the bottom = eye band's middle - 0.5 x the aimed
// face; the crown zone = chin - the face band; the eye zone from the eye band
// (or ICAO's 50-70 % of the height); the nose column at 15.38/35 of the width.
TEST_P(DocumentBands, FollowTheRowByTheRule) {
    const BandsCase& want = GetParam();
    const DocumentRule* rule = Row(want.Country, want.Document);
    ASSERT_NE(rule, nullptr);
    const DocumentTemplateMm mm = TemplateForDocument(rule);
    constexpr double eps = 1e-9;
    EXPECT_FALSE(mm.HasOuterZone);
    ASSERT_EQ(mm.HasCrownZone, want.HasCrownZone);
    // Without a face height the crown fields have no expected value, so the zeros in the table are
    // not compared.
    if (want.HasCrownZone) {
        EXPECT_NEAR(mm.FaceTopHighest, want.CrownTop, eps);
        EXPECT_NEAR(mm.FaceTopLowest, want.CrownBottom, eps);
    }
    EXPECT_NEAR(mm.ChinLineTop, want.ChinTop, eps);
    EXPECT_NEAR(mm.ChinLineBottom, want.ChinBottom, eps);
    EXPECT_NEAR(mm.EyeZoneTop, want.EyeTop, eps);
    EXPECT_NEAR(mm.EyeZoneBottom, want.EyeBottom, eps);
    EXPECT_NEAR(mm.NoseColumnInset, want.NoseInset, eps);
    // The nose label hangs on the other bands: 2 mm further in than the column and 3.9 mm below
    // the eye zone. For the US visa the label's top is 22.2 + 3.9 = 26.1 mm.
    EXPECT_NEAR(mm.NoseLabelInset, want.NoseInset + 2.0, eps);
    EXPECT_NEAR(mm.NoseLabelTop, want.EyeBottom + 3.9, eps);
    EXPECT_NEAR(mm.AimFaceHeightMm, want.AimFace, eps);
}

// The US visa counted from the top: the chin is at 50.8 - 16.675 = 34.125 mm and its line reaches
// 0.1 mm to either side, 34.025 to 34.225. The crown zone runs from 34.125 - 34.9 = -0.775, just
// above the photo, to 34.125 - 25.4 = 8.725. The eye zone is 50.8 - 34.9 = 15.9 to 50.8 - 28.6 =
// 22.2.
INSTANTIATE_TEST_SUITE_P(
    Rows, DocumentBands,
    testing::Values(
        // 2 x 2 in: eyes 28.6-34.9 (middle 31.75), face 25.4-34.9 (30.15): chin 16.675
        // above the bottom.
        BandsCase{"US", "visa", true, -0.775, 8.725, 34.025, 34.225, 15.9, 22.2, 50.8 * 15.38 / 35,
                  30.15},
        // 33 x 48, no eye band: ICAO 24-33.6 (28.8); face 28-33 (30.5): chin 13.55.
        BandsCase{"CN", "visa", true, 1.45, 6.45, 34.35, 34.55, 14.4, 24.0, 33 * 15.38 / 35, 30.5},
        // 35 x 45, ICAO eyes 22.5-31.5 (27); face 29-34 (31.5): chin 11.25.
        BandsCase{"GB", "passport", true, -0.25, 4.75, 33.65, 33.85, 13.5, 22.5, 15.38, 31.5},
        // The ICAO default row: eyes 22.5-31.5, face 32-36: chin 10.
        BandsCase{"XX", "icao_default", true, -1.0, 3.0, 34.9, 35.1, 13.5, 22.5, 15.38, 34.0},
        // No face height: no crown zone; the chin for ICAO's 75 % (33.75): 11.125.
        BandsCase{"NL", "passport", false, 0, 0, 33.775, 33.975, 15.0, 19.0, 15.38, 33.75},
        // 26 x 32, neither: ICAO eyes 16-22.4 (19.2), face 24: chin 7.2.
        BandsCase{"ES", "passport", false, 0, 0, 24.7, 24.9, 9.6, 16.0, 26 * 15.38 / 35, 24.0}));

// The width of 50.8 mm must reach the scale unrounded. With 51 the chin line's upper edge would be
// 440 x 34.025 / 51 = 293.5, one row higher than the 294 expected below.
TEST(DocumentBands, FrameThePhotoAtAFractionalWidth) {
    const DocumentRule* us = Row("US", "visa");
    ASSERT_NE(us, nullptr);
    FrameRect frame;
    // The frame is filled in by hand, so the expected pixels do not depend on FitFrame.
    frame.FW = frame.FH = 440;
    frame.Left = 67;
    frame.Top = 5;
    frame.Right = frame.Left + 440;
    frame.Bottom = frame.Top + 440;
    const std::vector<InclusiveRect> bands =
        DocumentTemplateBands(frame, us->WidthMm, TemplateForDocument(us));
    // No outer zone: crown zone, chin line, eye zone, nose column; each row is
    // trunc(440 x mm / 50.8).
    ASSERT_EQ(bands.size(), 4u);
    // Truncation goes towards zero, also above the photo: 440 x -0.775 / 50.8 = -6.7 becomes -6,
    // where rounding down would give -7.
    EXPECT_EQ(bands[0], (InclusiveRect{67, 5 - 6, 507, 5 + 75}));    // -0.775 .. 8.725
    EXPECT_EQ(bands[1], (InclusiveRect{67, 5 + 294, 507, 5 + 296})); // 34.025 .. 34.225
    EXPECT_EQ(bands[2], (InclusiveRect{67, 5 + 137, 507, 5 + 192})); // 15.9 .. 22.2
    // The column is inset equally on both sides, 440 x 15.38 / 35 = 193.3, cut to 193. It starts
    // at the eye zone's top and runs down to the frame's lower edge, 5 + 440.
    EXPECT_EQ(bands[3], (InclusiveRect{67 + 193, 5 + 137, 507 - 193, 445}));
    const std::vector<TemplateLabel> withoutFace =
        DocumentTemplateLabels(frame, 35, 17, TemplateForDocument(Row("NL", "passport")));
    // The six standard labels less the two for the face height. The count also catches a lookup
    // that failed, because a null row would bring back all six.
    ASSERT_EQ(withoutFace.size(), 4u);
    for (const TemplateLabel& label : withoutFace)
        EXPECT_EQ(std::strstr(label.Text, "Gesichtshöhe"), nullptr) << label.Text;
}

// Every row's template lies in its photo in the standard template's order: crown zone
// above the eye zone above the chin line.
TEST(DocumentBands, EveryRowGivesAnOrderedTemplateInsideItsPhoto) {
    const DocumentCatalogueResult& loaded = BuiltInDocumentCatalogue();
    ASSERT_TRUE(loaded.Catalogue) << loaded.Error.toStdString();
    for (const DocumentRule& rule : loaded.Catalogue->Rules) {
        SCOPED_TRACE(rule.Label().toStdString());
        const DocumentTemplateMm mm = TemplateForDocument(&rule);
        EXPECT_GT(mm.ChinLineTop, 0.0);
        EXPECT_LT(mm.ChinLineBottom, rule.HeightMm);
        EXPECT_GT(mm.EyeZoneTop, 0.0);
        // Positions grow downwards, so a smaller number is higher up. The eye zone has to end
        // before the chin line begins.
        EXPECT_LT(mm.EyeZoneBottom, mm.ChinLineTop);
        EXPECT_EQ(mm.HasCrownZone, rule.FaceHeightMm.has_value());
        if (mm.HasCrownZone) {
            EXPECT_GT(mm.FaceTopHighest, -2.0); // at most a little above the top edge
            // The crown zone may reach into the eye zone, but by less than 2 mm.
            EXPECT_LT(mm.FaceTopLowest, mm.EyeZoneTop + 2.0);
        }
        EXPECT_GT(mm.NoseColumnInset, 0.0);
        // The inset applies from the left and from the right, so at half the width the column
        // would have no width left.
        EXPECT_LT(mm.NoseColumnInset, rule.WidthMm / 2.0);
        EXPECT_GT(mm.AimFaceHeightMm, 0.0);
        // The height that the alignment aims for has to lie within the ideal band, or a face
        // placed exactly on target would miss it.
        EXPECT_LE(mm.IdealFaceMm.Min, mm.AimFaceHeightMm);
        EXPECT_GE(mm.IdealFaceMm.Max, mm.AimFaceHeightMm);
    }
}

// The limits are read from the free text of the row's notes, so rewording the German passport's
// note can break this test.
TEST(DocumentBands, RejectionLimitsComeFromTheNotes) {
    const DocumentRule* de = Row("DE", "passport");
    ASSERT_NE(de, nullptr);
    const std::optional<MmBand> limits = RejectionLimitsFromNotes(de->Notes);
    ASSERT_TRUE(limits);
    EXPECT_EQ(limits->Min, 27.0);
    EXPECT_EQ(limits->Max, 40.0);
    // The standard template's outer zone is these limits under its chin line.
    const DocumentTemplateMm standard = StandardTemplateMm();
    // The larger face reaches higher above the same chin, so the maximum of 40 mm belongs to the
    // outer zone's top and the minimum of 27 mm to its bottom.
    EXPECT_NEAR(standard.ChinMm() - limits->Max, standard.FaceOuterTop, 1e-9);
    EXPECT_NEAR(standard.ChinMm() - limits->Min, standard.FaceOuterBottom, 1e-9);
    // Limits in the wrong order and a head size in per cent both have to give no result, not a
    // band.
    EXPECT_FALSE(RejectionLimitsFromNotes(QStringLiteral("reject only below 40 or above 27 mm")));
    EXPECT_FALSE(RejectionLimitsFromNotes(QStringLiteral("head 70-80 %")));
}

struct NoteCase {
    const char* Country; // nullptr: "Freie Größe"
    const char* Document;
    const char* Contains; // "" for no note
};

void PrintTo(const NoteCase& c, std::ostream* os) {
    *os << (c.Country ? c.Country : "free") << "/" << (c.Document ? c.Document : "");
}

class DocumentNoteLine : public testing::TestWithParam<NoteCase> {};

TEST_P(DocumentNoteLine, SaysWhatThePrintedPhotoIsFor) {
    const NoteCase& c = GetParam();
    const QString note = DocumentNote(c.Country ? Row(c.Country, c.Document) : nullptr);
    // The empty case needs a branch of its own: contains() with an empty text is true for any
    // note, so an unwanted note would pass.
    if (!*c.Contains) {
        EXPECT_TRUE(note.isEmpty()) << note.toStdString();
    } else {
        EXPECT_TRUE(note.contains(QString::fromUtf8(c.Contains))) << note.toStdString();
    }
}

// Some rows appear more than once because each case looks for one piece of the note. The Czech
// passport's note has to carry both the remark about the office and the one about unconfirmed
// values.
INSTANTIATE_TEST_SUITE_P(
    Rows, DocumentNoteLine,
    testing::Values(NoteCase{nullptr, nullptr, ""}, NoteCase{"US", "visa", ""},
                    NoteCase{"DE", "passport", "Seit 1. Mai 2025"},
                    NoteCase{"DE", "id_card", "registrierten Fotografen digital übermittelt"},
                    NoteCase{"DE", "passport", "(Visum, Führerschein, ausländische Dokumente)"},
                    NoteCase{"DE", "visa", ""},
                    NoteCase{"CZ", "passport", "nimmt in der Regel die Behörde selbst auf"},
                    NoteCase{"CZ", "passport", "nicht bestätigt; Quelle: http"},
                    NoteCase{"IN", "passport", "Behörde selbst auf"},
                    NoteCase{"RU", "passport",
                             "Behörde selbst auf; ein gedrucktes Foto wird meist nicht "
                             "gebraucht."},
                    NoteCase{"CY", "passport",
                             "Die Werte für dieses Dokument sind nicht bestätigt (Quelle: "
                             "http"},
                    NoteCase{"LU", "id_card", "(keine amtliche Quelle gefunden)"}));

TEST(DocumentNoteLine, IsOneLineForEveryRow) {
    const DocumentCatalogueResult& loaded = BuiltInDocumentCatalogue();
    ASSERT_TRUE(loaded.Catalogue) << loaded.Error.toStdString();
    for (const DocumentRule& rule : loaded.Catalogue->Rules) {
        const QString note = DocumentNote(&rule);
        EXPECT_FALSE(note.contains(u'\n')) << rule.Label().toStdString();
        // Tests both directions: a row that is uncertain, photographed at the office or on the
        // standard template must have a note, and a row with none of these must have none.
        EXPECT_EQ(note.isEmpty(),
                  !rule.Uncertain && !rule.PhotographedAtOffice && !UsesStandardTemplate(rule))
            << rule.Label().toStdString();
    }
}

} // namespace
} // namespace pix
