// Under the English translation the editor's and the output's texts speak
// English: the measurement lines of a framed face (found and not found), the
// template's labels, the documents' names and notes, the catalogue's
// errors, and the photo's, the sheet's and the online file's failures. The
// document kinds the catalogue names are all listed for the translation.
#include "editor/core/DocumentCatalogue.h"
#include "editor/core/DocumentKindNames.h"
#include "editor/core/DocumentNotes.h"
#include "editor/core/DocumentTemplate.h"
#include "editor/core/EditorPicture.h"
#include "editor/core/FaceMeasurements.h"
#include "editor/core/FrameFit.h"
#include "editor/core/PassBit.h"
#include "editor/core/TemplateGeometry.h"
#include "output/core/OnlineJpeg.h"
#include "output/core/OnlinePhotoRule.h"
#include "tests/text/CoreEnglish.h"

#include <QCoreApplication>
#include <QSet>
#include <gtest/gtest.h>
#include <string>

namespace pix {
namespace {

// The argument must be a QString expression without side effects: it is evaluated once when the
// check passes and twice more for the failure message. As a macro it reports the line of the
// caller, not one shared helper line.
#define EXPECT_ENGLISH(text)                                                                       \
    EXPECT_FALSE(test::HasGerman(text))                                                            \
        << (text).toStdString() << " (German: " << test::GermanWordIn(text).toStdString() << ")"

// Records a failure but still returns a usable catalogue, because a fatal assertion cannot be used
// in a function that returns a value. After a failed load the callers' loops run over no rules.
const DocumentCatalogue& Catalogue() {
    const DocumentCatalogueResult& result = BuiltInDocumentCatalogue();
    EXPECT_TRUE(result.Catalogue.has_value()) << result.Error.toStdString();
    // Static, since the function returns a reference that has to outlive the call.
    static const DocumentCatalogue empty;
    return result.Catalogue ? *result.Catalogue : empty;
}

TEST(DocumentKinds, EveryKindTheCatalogueNamesIsListedForTranslation) {
    QSet<QString> listed;
    for (const char* kind : DocumentKindSourceNames())
        listed.insert(QString::fromUtf8(kind));
    // Without this an empty catalogue would pass, as the loop below would check nothing.
    ASSERT_FALSE(Catalogue().Rules.empty());
    for (const DocumentRule& rule : Catalogue().Rules)
        EXPECT_TRUE(listed.contains(rule.DocumentDe))
            << rule.Country.toStdString() << "/" << rule.Document.toStdString() << ": \""
            << rule.DocumentDe.toStdString() << "\" is missing from DocumentKindNames.cpp";
}

// Uses no fixture, so no translator is installed here and the label has to fall back to its source
// texts.
TEST(DocumentKinds, WithoutATranslationTheLabelIsTheCataloguesGermanOne) {
    for (const DocumentRule& rule : Catalogue().Rules)
        EXPECT_EQ(rule.Label(), rule.CountryNameDe + QStringLiteral(" – ") + rule.DocumentDe);
}

// Each test gets its own fixture, so the translation is installed before SetUp and removed again
// after the test body. Tests that expect German therefore don't depend on the order in which they
// run.
class EnglishTexts : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so a missing translation
        // file gives one clear message instead of many German texts.
        ASSERT_TRUE(english_.Installed()) << "the English translation was not found at "
                                          << test::CoreEnglish::FilePath().toStdString();
    }
    test::CoreEnglish english_;
};

TEST_F(EnglishTexts, DocumentLabelsAndNotes) {
    for (const DocumentRule& rule : Catalogue().Rules) {
        EXPECT_ENGLISH(rule.Label());
        EXPECT_ENGLISH(DocumentNote(&rule));
    }
    // The loop only shows that no German is recognised; the exact labels from here on show that
    // the right English was chosen for both halves, country and document.
    const DocumentRule* german = Catalogue().Find(QStringLiteral("DE"), QStringLiteral("passport"));
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(german->Label(), QStringLiteral("Germany – Passport"));
    const DocumentRule* icao =
        Catalogue().Find(QStringLiteral("XX"), QStringLiteral("icao_default"));
    ASSERT_NE(icao, nullptr);
    EXPECT_EQ(icao->Label(),
              QStringLiteral("ICAO default (international) – ICAO standard (default)"));
    const DocumentRule* british =
        Catalogue().Find(QStringLiteral("GB"), QStringLiteral("passport"));
    ASSERT_NE(british, nullptr);
    EXPECT_EQ(british->Label(), QStringLiteral("United Kingdom – Passport"));
}

TEST_F(EnglishTexts, OnlineApplicationsDocuments) {
    const std::vector<OnlinePhotoDocument>& documents = OnlinePhotoDocuments();
    // Guards the access to documents[4] below; the two indexed checks also fix the places of these
    // entries in the list.
    ASSERT_GT(documents.size(), 4u);
    for (const OnlinePhotoDocument& document : documents)
        EXPECT_ENGLISH(document.Label);
    EXPECT_EQ(documents[0].Label, QStringLiteral("United States – Visa"));
    EXPECT_EQ(documents[4].Label, QStringLiteral("India – e-visa"));
}

TEST_F(EnglishTexts, SearchFindsEnglishAndGermanNames) {
    // An English, a German and a mixed query must each narrow the catalogue to the same single
    // rule, so the words of one query may come from different languages.
    for (const char* query : {"germany passport", "Deutschland Reisepass", "Germany Reisepass"}) {
        SCOPED_TRACE(query);
        const std::vector<const DocumentRule*> found = Catalogue().Search(QString::fromUtf8(query));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_TRUE(found[0]->Is("DE", "passport"));
    }
    EXPECT_TRUE(Catalogue().Search(QStringLiteral("Atlantis")).empty());
}

TEST_F(EnglishTexts, TemplateLabels) {
    // Both label sets are built from the same frame and checked in one loop.
    const FrameRect frame = FitFrame(400, 500, 35, 45);
    std::vector<TemplateLabel> labels = DocumentTemplateLabels(frame, 35, 17, StandardTemplateMm());
    for (const TemplateLabel& label : TemplateLabels(frame, 35, 17))
        labels.push_back(label);
    for (const TemplateLabel& label : labels) {
        // The labels carry their source text as a plain C string, so it is looked up here under
        // the context "TemplateGeometry"; another context would find no entry.
        const QString drawn = QCoreApplication::translate("TemplateGeometry", label.Text);
        EXPECT_ENGLISH(drawn);
        // translate() returns the source text when it has no entry, so a difference proves that
        // one exists. A label spelled alike in both languages would fail here.
        EXPECT_NE(drawn, QString::fromUtf8(label.Text));
    }
}

// A face whose every point sits at the eye midpoint but for eyes, chin,
// crown and nose: enough for every line to be measured, most of them warning.
FramingInputs FramedFace(bool withLandmarks, bool withBackground) {
    // Without landmarks the optional part stays unset, which produces the lines for a face that
    // was not found.
    FramingInputs in;
    in.ImageWidthPx = 800;
    // 68 mm across 800 pixels makes 0.085 mm a pixel, the scale behind the lengths expected in the
    // measurement test.
    in.State.ImageWidthMm = 68.0;
    in.BreitEd = 35;
    in.Dpi = 1200;
    in.Statistics = PictureStatistics{withBackground, 90.0, 30.0, 10.0};
    if (withLandmarks) {
        FaceLandmarks face;
        face.EyeMidpoint = {400.0, 400.0};
        face.Points.fill(face.EyeMidpoint);
        // The right eye lies 30 pixels lower than the left over a distance of 100, so the head is
        // clearly tilted.
        face.LeftEye = {350.0, 400.0};
        face.RightEye = {450.0, 430.0};
        face.Chin = {400.0, 610.0};
        face.Crown = {400.0, 210.0};
        face.NoseTip = {420.0, 500.0};
        face.CrownUncertainty = 20.0;
        face.Cheeks = CheekLight{80.0, 160.0};
        in.Landmarks = face;
    }
    return in;
}

TEST_F(EnglishTexts, MeasurementLinesFoundAndNotFound) {
    // All four combinations are run because a missing face or background can lead to other reasons
    // and another summary than a measured one.
    for (const bool landmarks : {false, true}) {
        for (const bool background : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "landmarks " << landmarks << ", background " << background);
            const FramingReport report = ReportFraming(FramedFace(landmarks, background));
            ASSERT_FALSE(report.Lines.empty());
            for (const MeasurementLine& line : report.Lines) {
                EXPECT_ENGLISH(line.Name);
                EXPECT_ENGLISH(line.Reason);
            }
            EXPECT_ENGLISH(report.Summary);
        }
    }
    const FramingReport report = ReportFraming(FramedFace(true, true));
    EXPECT_EQ(report.Lines.front().Name, QStringLiteral("Face height"));
    // Chin at 610 less crown at 210 is 400 pixels, times 0.085 gives 34.0 mm; the crown's
    // uncertainty of 20 pixels gives 1.7 mm. Changing the numbers in FramedFace changes this text.
    EXPECT_TRUE(report.Lines.front().Value.startsWith(QStringLiteral("34.0 ± 1.7 mm")))
        << report.Lines.front().Value.toStdString();
    EXPECT_TRUE(report.Summary.startsWith(QStringLiteral("Face found: ")))
        << report.Summary.toStdString();
}

TEST_F(EnglishTexts, CatalogueErrors) {
    EXPECT_ENGLISH(ParseDocumentCatalogue(QByteArray()).Error);
    const QString missingColumns =
        ParseDocumentCatalogue("country\tdocument\nDE\tpassport\n").Error;
    // An empty error would pass the language check, so it is ruled out first.
    EXPECT_FALSE(missingColumns.isEmpty());
    EXPECT_ENGLISH(missingColumns);
}

TEST_F(EnglishTexts, PhotoOfNoSize) {
    EditorPicture picture;
    // Caught by hand rather than with EXPECT_THROW, because the text of the exception is what is
    // being tested. An exception of another type leaves the body and is reported by GoogleTest as
    // a failure.
    try {
        (void)GetPassDibOfSize(picture, 0, 0);
        ADD_FAILURE() << "a photo of no size was made";
    } catch (const PassBitError& error) {
        EXPECT_ENGLISH(QString::fromUtf8(error.what()));
        EXPECT_NE(std::string(error.what()).find("could not be created"), std::string::npos)
            << error.what();
    }
}

// An encoder whose file grows by a kilobyte a quality step: no bound the
// photo cannot meet goes unexplained.
std::vector<std::string> OnlineRefusals() {
    // Quality 1 gives 1000 bytes and quality 100 gives 100000, so the size is known without
    // encoding a picture.
    const JpegAtQuality encode = [](int quality, std::vector<std::uint8_t>& bytes, std::string*) {
        bytes.assign(std::size_t(quality) * 1000, 0xFF);
        return true;
    };
    std::vector<std::string> messages;
    // A ceiling of 500 bytes is below the 1000 of quality 1, and a floor of 200000 is above the
    // 100000 of quality 100, so neither can be met. The first pair is spelled out because the
    // list's element type is deduced from it.
    for (const auto& [min, max] : {std::pair<qint64, qint64>{0, 500}, {200000, 0}}) {
        const OnlineJpegRequest request{600, 771, min, max};
        // The folder is not expected to exist, so no file would be left behind even if a bound
        // were met by mistake.
        messages.push_back(
            WriteOnlineJpeg("/nonexistent-folder/photo.jpg", request, encode).Message);
    }
    return messages;
}

TEST_F(EnglishTexts, OnlineFileBoundsNotMet) {
    for (const std::string& message : OnlineRefusals()) {
        EXPECT_FALSE(message.empty());
        EXPECT_ENGLISH(QString::fromStdString(message));
    }
    // Sizes in English number form.
    EXPECT_NE(OnlineRefusals().front().find("of 0.5 KB"), std::string::npos)
        << OnlineRefusals().front();
    // The filter is a std::string and has to be converted, since the macro calls toStdString() on
    // its argument.
    EXPECT_ENGLISH(QString::fromStdString(SinglePhotoSaveFilter()));
}

} // namespace
} // namespace pix
