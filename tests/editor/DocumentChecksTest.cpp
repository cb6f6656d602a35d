// The measurement lines a chosen document's row decides: the source
// resolution by its minimum dpi, the background by what it asks for (in
// short German words), and a face height the row does not give, which is
// shown but not judged. "Freie Größe" keeps today's lines.
#include "editor/core/DocumentChecks.h"

#include "editor/core/DocumentTemplate.h"

#include <gtest/gtest.h>
#include <ostream>

namespace pix {
namespace {

// Feeds one made-up face and picture through ReportFraming and checks single lines of the report
// it returns. Framed gives the picture and RuleWith the document's row; each test changes what it
// is about, hands the row over by pointer and compares a line's value, mark and German reason. Two
// case tables drive the resolution and background checks, and further tests cover a missing row,
// the built-in catalogue and a missing face height. The constants here are plain indices into the
// report's Lines, so they must follow its order.
enum Line : std::size_t { Height = 0, Resolution = 4, Background = 5 };

// A face 400 source pixels high in an image 800 pixels wide shown 68 mm wide:
// 0.085 mm per pixel (298.8 source pixels per inch), 34 mm of face.
FramingInputs Framed() {
    FramingInputs in;
    FaceLandmarks face;
    face.Chin = {400.0, 610.0};
    face.Crown = {400.0, 210.0};
    in.Landmarks = face;
    in.ImageWidthPx = 800;
    in.State.ImageWidthMm = 68.0;
    in.BreitEd = 35;
    in.Dpi = 300;
    // The background cases overwrite the mean and deviation given here; the other tests keep these
    // figures.
    in.Statistics = PictureStatistics{true, 200.0, 5.0, 400.0};
    return in;
}

// The row's 32 to 36 mm band has the 34 mm face of Framed in its middle, so a test that wants a
// verdict on the face must change the band. minDpi may be empty, which stands for a row that gives
// no minimum.
DocumentRule RuleWith(std::optional<int> minDpi, const char* background) {
    DocumentRule rule;
    rule.Country = QStringLiteral("ZZ");
    rule.Document = QStringLiteral("passport");
    rule.WidthMm = 35;
    rule.HeightMm = 45;
    rule.FaceHeightMm = MmBand{32, 36};
    rule.MinDpi = minDpi;
    rule.Background = QString::fromUtf8(background);
    return rule;
}

struct ResolutionCase {
    const char* Name;
    std::optional<int> MinDpi; // none: the row gives none
    int Dpi;
    Verdict Mark;
    const char* Reason;
};

// GoogleTest finds this by the argument's type and prints the case's name instead of its raw
// bytes, so it has to stay in the same namespace as ResolutionCase.
void PrintTo(const ResolutionCase& c, std::ostream* os) {
    *os << c.Name;
}

class DocumentResolution : public testing::TestWithParam<ResolutionCase> {};

// The picture stays at 298.8 source pixels per inch, so the value reads 299 dpi in each case. What
// varies is the row's minimum and the resolution the photo is saved with.
TEST_P(DocumentResolution, JudgesTheSourceByTheRowsMinimum) {
    const ResolutionCase& c = GetParam();
    const DocumentRule rule = RuleWith(c.MinDpi, "");
    FramingInputs in = Framed();
    in.Dpi = c.Dpi;
    in.Rule = &rule;
    // The report is a temporary that is gone after this statement, so the line is copied out
    // instead of being held by reference.
    const MeasurementLine line = ReportFraming(in).Lines[Resolution];
    EXPECT_EQ(line.Name, QStringLiteral("Auflösung"));
    EXPECT_EQ(line.Value, QStringLiteral("299 dpi"));
    EXPECT_EQ(line.Mark, c.Mark) << line.Reason.toStdString();
    EXPECT_EQ(line.Reason, QString::fromUtf8(c.Reason));
}

// 298.8 meets a minimum of 290 but not one of 300. Saving with 200 dpi warns although the source
// would do for 290, so both figures have to reach the minimum. Without a minimum the enlargement
// counts: 600 / 298.8 = 2.008, shown as 2,0-fach.
INSTANTIATE_TEST_SUITE_P(
    Rows, DocumentResolution,
    testing::Values(ResolutionCase{"SourceAboveTheMinimum", 290, 300, Verdict::Pass,
                                   "genug Bildpunkte für 290 dpi"},
                    // Today's line would call this twice enlarged; the row asks for 290.
                    ResolutionCase{"SavedFinerThanTheRowAsks", 290, 600, Verdict::Pass,
                                   "genug Bildpunkte für 290 dpi"},
                    ResolutionCase{"SourceBelowTheMinimum", 300, 300, Verdict::Warn,
                                   "Bild unter den verlangten 300 dpi"},
                    ResolutionCase{"SavedBelowTheMinimum", 290, 200, Verdict::Warn,
                                   "gespeichert mit 200 dpi, verlangt 290 dpi"},
                    ResolutionCase{"NoMinimumInTheRow", std::nullopt, 600, Verdict::Warn,
                                   "bei 600 dpi 2,0-fach vergrößert"}));

// No row is set here, and mark and reason equal those of the case NoMinimumInTheRow. GoogleTest
// lists the table's cases under Rows/DocumentResolution, so a filter on the plain suite name runs
// just this test.
TEST(DocumentResolution, FreeSizeKeepsTodaysLine) {
    FramingInputs in = Framed();
    in.Dpi = 600;
    const MeasurementLine line = ReportFraming(in).Lines[Resolution];
    EXPECT_EQ(line.Mark, Verdict::Warn);
    EXPECT_EQ(line.Reason, QStringLiteral("bei 600 dpi 2,0-fach vergrößert"));
}

struct BackgroundCase {
    const char* Background; // the row's column, as in the catalogue
    double Mean;
    double Deviation;
    Verdict Mark;
    const char* Reason;
};

// These cases have no name, so a failure shows the inputs instead, for example "white" at 180 ± 5.
void PrintTo(const BackgroundCase& c, std::ostream* os) {
    *os << "\"" << c.Background << "\" at " << c.Mean << " ± " << c.Deviation;
}

class DocumentBackground : public testing::TestWithParam<BackgroundCase> {};

// The reason is compared in full, so a change to the German wording breaks these cases even when
// the verdict stays the same.
TEST_P(DocumentBackground, SaysWhatTheRowAsksAndJudgesIt) {
    const BackgroundCase& c = GetParam();
    const DocumentRule rule = RuleWith(std::nullopt, c.Background);
    FramingInputs in = Framed();
    in.Rule = &rule;
    in.Statistics.BackgroundMean = c.Mean;
    in.Statistics.BackgroundDeviation = c.Deviation;
    const MeasurementLine line = ReportFraming(in).Lines[Background];
    EXPECT_EQ(line.Name, QStringLiteral("Hintergrund"));
    EXPECT_EQ(line.Mark, c.Mark) << line.Reason.toStdString();
    EXPECT_EQ(line.Reason, QString::fromUtf8(c.Reason));
}

// The pairs enclose the limits without fixing them: light lies between 120 and 200, white between
// 180 and 230, and the permitted deviation between 5 and 30. A mean of 100 passes for "plain,
// uniform, neutral" because that row does not ask for light.
INSTANTIATE_TEST_SUITE_P(
    Rows, DocumentBackground,
    testing::Values(
        BackgroundCase{"plain, light", 200, 5, Verdict::Pass, "hell, einfarbig verlangt"},
        BackgroundCase{"plain, light", 120, 5, Verdict::Warn, "zu dunkel (hell verlangt)"},
        BackgroundCase{"plain, light", 200, 30, Verdict::Warn,
                       "ungleichmäßig (einfarbig verlangt)"},
        BackgroundCase{"white", 230, 5, Verdict::Pass, "weiß verlangt"},
        // Light enough for today's line, not white.
        BackgroundCase{"white", 180, 5, Verdict::Warn, "nicht weiß (weiß verlangt)"},
        // Only white asked: an uneven white passes.
        BackgroundCase{"white or off-white", 230, 30, Verdict::Pass, "weiß verlangt"},
        BackgroundCase{"white, plain", 230, 5, Verdict::Pass, "weiß, einfarbig verlangt"},
        BackgroundCase{"single-colour light, ideally neutral grey", 200, 5, Verdict::Pass,
                       "hell, einfarbig verlangt"},
        BackgroundCase{"plain light (light blue or light grey); white not allowed", 200, 5,
                       Verdict::Pass, "hell, einfarbig, nicht weiß verlangt"},
        BackgroundCase{"plain, uniform, neutral", 100, 5, Verdict::Pass,
                       "einfarbig, neutral verlangt"},
        // Nothing given: today's line.
        BackgroundCase{"", 200, 5, Verdict::Pass, "hell und gleichmäßig"},
        BackgroundCase{"", 200, 30, Verdict::Warn, "ungleichmäßig"}));

TEST(DocumentBackground, EveryRowOfTheCatalogueIsWordedAndMeasurable) {
    const DocumentCatalogueResult& catalogue = BuiltInDocumentCatalogue();
    // Stops the test when the catalogue did not load, since the loop below dereferences it.
    ASSERT_TRUE(catalogue.Catalogue) << catalogue.Error.toStdString();
    for (const DocumentRule& rule : catalogue.Catalogue->Rules) {
        const BackgroundAsked asked = ParseBackground(rule.Background);
        // A row whose background text yields nothing to measure or no German words fails here
        // under its own label, so a new catalogue entry with unknown wording is noticed.
        EXPECT_TRUE(asked.Measurable()) << rule.Label().toStdString();
        EXPECT_FALSE(asked.Wording().isEmpty()) << rule.Label().toStdString();
    }
}

TEST(DocumentFaceHeight, ARowWithoutOneSaysSoAndCountsNoWarning) {
    DocumentRule rule = RuleWith(std::nullopt, "plain, light");
    rule.FaceHeightMm.reset();
    FramingInputs in = Framed();
    in.Rule = &rule;
    // The template is worked out from the row as it is now and stored apart from in.Rule, so the
    // two have to be kept in step by hand.
    in.Document = TemplateForDocument(&rule);
    ASSERT_FALSE(in.Document->HasCrownZone);
    const FramingReport report = ReportFraming(in);
    // A reference will do here because the report is a named variable that outlives it.
    const MeasurementLine& line = report.Lines[Height];
    EXPECT_EQ(line.Name, QStringLiteral("Gesichtshöhe"));
    EXPECT_EQ(line.Value, QStringLiteral("34,0 mm"));
    EXPECT_EQ(line.Mark, Verdict::NotJudged);
    EXPECT_EQ(line.Reason, QStringLiteral("für dieses Dokument nicht vorgegeben"));
    // The summary must not name the face height either, or a line without a verdict would still
    // read like a complaint.
    EXPECT_FALSE(report.Summary.contains(QStringLiteral("Gesichtshöhe")))
        << report.Summary.toStdString();

    // With a face height the same face is judged by it.
    rule.FaceHeightMm = MmBand{28, 33};
    // in.Rule already sees the new band through its pointer, but the stored template does not and
    // is built again. The 34 mm face is now above the 33 mm maximum, hence the warning.
    in.Document = TemplateForDocument(&rule);
    EXPECT_EQ(ReportFraming(in).Lines[Height].Mark, Verdict::Warn);
}

} // namespace
} // namespace pix
