// Choosing a document in the main window: the dialog's search and marks, the
// size and template it sets, and "Freie Größe" giving back today's picture.
#include "MainWindowFixture.h"
#include "editor/DocumentChoiceDialog.h"
#include "editor/FramingPanel.h"
#include "editor/PaintBoxWidget.h"
#include "editor/core/DocumentNotes.h"
#include "editor/core/PassBit.h"
#include "imaging/Pelmora.h"
#include "platform/rx/TRxSpinEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStatusBar>
#include <QToolButton>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <utility>

namespace pix::test {
namespace {

// The built-in catalogue, shared by the tests. EXPECT is used because ASSERT does not compile in a
// function that returns a value.
const DocumentCatalogue& Catalogue() {
    const DocumentCatalogueResult& result = BuiltInDocumentCatalogue();
    EXPECT_TRUE(result.Catalogue) << result.Error.toStdString();
    return *result.Catalogue;
}

// Looks a rule up by country and document code and returns the catalogue's own entry, not a copy.
// The tests rely on that: they compare addresses with what the dialog and the window report as
// chosen.
const DocumentRule& Row(const char* country, const char* document) {
    const DocumentRule* rule =
        Catalogue().Find(QString::fromLatin1(country), QString::fromLatin1(document));
    EXPECT_NE(rule, nullptr) << country << " " << document;
    return *rule;
}

// The visible texts in list order, so that one comparison checks number, order and wording of the
// hits.
QStringList Labels(const QListWidget& list) {
    QStringList labels;
    for (int i = 0; i < list.count(); ++i)
        labels << list.item(i)->text();
    return labels;
}

// Works on the dialog alone, without the main window. The current document is passed in and has to
// come back as the selection before anything is typed.
TEST(DocumentChoiceDialogTest, ListsFreeSizeFirstSearchesInGermanAndMarksTheCurrent) {
    const DocumentRule& chinaVisa = Row("CN", "visa");
    DocumentChoiceDialog dialog(Catalogue(), &chinaVisa);
    // A loose lower bound, so that documents can be added to the catalogue without touching this
    // test.
    ASSERT_GT(dialog.DocumentList->count(), 100);
    EXPECT_EQ(dialog.DocumentList->item(0)->text(), QStringLiteral("Freie Größe"));
    EXPECT_EQ(dialog.Selected(), &chinaVisa);
    EXPECT_TRUE(dialog.DocumentList->currentItem()->font().bold());

    // The search ignores case and takes the words separately: "staaten visum" finds "Vereinigte
    // Staaten – Visum" although a dash stands between them. The remaining row becomes the
    // selection without a click.
    dialog.SearchEd->setText(QStringLiteral("staaten visum"));
    EXPECT_EQ(Labels(*dialog.DocumentList),
              QStringList{QStringLiteral("Vereinigte Staaten – Visum")});
    EXPECT_EQ(dialog.Selected(), &Row("US", "visa"));

    // "USA" does not occur in the label, so the search must know other names of a country as well;
    // the dash in the input must not spoil the hit.
    dialog.SearchEd->setText(QStringLiteral("USA – Visum"));
    EXPECT_EQ(Labels(*dialog.DocumentList),
              QStringList{QStringLiteral("Vereinigte Staaten – Visum")});

    // The selection is what counts here; the list may hold further hits.
    dialog.SearchEd->setText(QStringLiteral("deutschland reisepass"));
    EXPECT_EQ(dialog.Selected(), &Row("DE", "passport"));
    EXPECT_EQ(dialog.NoteLabel->text(), DocumentNote(&Row("DE", "passport")));
    EXPECT_FALSE(dialog.NoteLabel->text().isEmpty()) << "the German passport's note on 1 May 2025";
}

TEST_F(MainWindow, DocumentButtonShowsFreeSizeAtStart) {
    EXPECT_EQ(form.DokumentBtn->text(), QStringLiteral("Dokument: Freie Größe"));
    EXPECT_EQ(form.Documents().Current(), nullptr);
    // No template in the picture stands for the standard one.
    EXPECT_FALSE(form.Picture().DocumentTemplate);
}

// A document from the catalogue with the size, the edit text and the pixel width that choosing it
// must give.
struct ChosenDocument {
    const char* Country;
    const char* Document;
    double WidthMm;
    double HeightMm;
    const char* WidthShown; // the width edit's text, in the edit's locale
    int PixelsAt600Dpi;     // the photo's width at 600 dpi
};

void PrintTo(const ChosenDocument& c, std::ostream* os) {
    *os << c.Country << " " << c.Document;
}

// Turns the table's "50.80" into what the edit shows, "50,80" under a German locale; whole numbers
// such as "33" pass through unchanged.
QString Shown(const TRxSpinEdit& edit, const char* text) {
    // The decimal separator is the edit's locale's.
    return QString::fromLatin1(text).replace(QLatin1Char('.'), edit.locale().decimalPoint());
}

class DocumentChoiceWindow : public MainWindow,
                             public ::testing::WithParamInterface<ChosenDocument> {};

// Goes from free size to the document and back again. The first raster, taken at 35 x 45 mm, is
// the reference for the last comparison, so it has to be grabbed before the choice.
TEST_P(DocumentChoiceWindow, SetsTheSizeAndDrawsTheDocumentsTemplate) {
    const ChosenDocument& c = GetParam();
    const DocumentRule& rule = Row(c.Country, c.Document);
    showForm();
    const QImage freeSize = form.PaintBox1->raster();

    form.ChooseDocument(&rule);
    EXPECT_EQ(form.PhotoWidthMm(), c.WidthMm);
    EXPECT_EQ(form.PhotoHeightMm(), c.HeightMm);
    EXPECT_EQ(form.BreitEd->text(), Shown(*form.BreitEd, c.WidthShown));
    // The temporary owner lives to the end of the full expression, so the bitmap is still there
    // while its width is read.
    EXPECT_EQ(DibWidth(GetPassDib(form.Picture(), 600).get()), c.PixelsAt600Dpi);
    EXPECT_EQ(form.DokumentBtn->text(), QStringLiteral("Dokument: ") + rule.Label());
    // Has to be an ASSERT, as the optional template is dereferenced below.
    ASSERT_TRUE(form.Picture().DocumentTemplate);
    const DocumentTemplateMm expected = TemplateForDocument(&rule);
    EXPECT_EQ(form.Picture().DocumentTemplate->ChinLineTop, expected.ChinLineTop);
    EXPECT_EQ(form.Picture().DocumentTemplate->EyeZoneTop, expected.EyeZoneTop);

    // The same size under the standard template looks different.
    const QImage documentView = form.PaintBox1->raster();
    // Null means "Freie Größe". The size is kept but rounded: 50.8 mm becomes 51, while 33 and 35
    // stay as they are.
    form.ChooseDocument(nullptr);
    EXPECT_EQ(form.BreitEd->text(), QString::number(std::lround(c.WidthMm)))
        << "Freie Größe keeps the size, in whole millimetres";
    EXPECT_EQ(form.PhotoWidthMm(), double(std::lround(c.WidthMm)));
    // The British passport makes this check sharp: its 35 x 45 mm need no rounding, so the
    // template alone must change the picture.
    EXPECT_NE(form.PaintBox1->raster(), documentView);

    // Back at today's size, "Freie Größe" gives today's picture exactly.
    form.BreitEd->setValue(35);
    form.HochEd->setValue(45);
    form.PaintBox1Paint();
    EXPECT_EQ(form.PaintBox1->raster(), freeSize);
}

// Pixels are millimetres / 25.4 * 600 with the fraction cut off: 33 mm gives 779.5 and thus 779,
// 35 mm gives 826.8 and thus 826. The visa's 50.8 mm come out even at 1200.
INSTANTIATE_TEST_SUITE_P(Documents, DocumentChoiceWindow,
                         ::testing::Values(
                             // 2 x 2 in: exact to the hundredth, 1200 pixels at 600 dpi.
                             ChosenDocument{"US", "visa", 50.8, 50.8, "50.80", 1200},
                             ChosenDocument{"CN", "passport", 33, 48, "33", 779},
                             ChosenDocument{"GB", "passport", 35, 45, "35", 826}));

// For the German passport and identity card the standard template is the right one, so the picture
// carries no template of its own and has to match the free-size view in every pixel.
TEST_F(MainWindow, GermanPassportKeepsTodaysTemplatePixelForPixel) {
    showForm();
    const QImage freeSize = form.PaintBox1->raster();
    form.ChooseDocument(&Row("DE", "passport"));
    EXPECT_FALSE(form.Picture().DocumentTemplate);
    EXPECT_EQ(form.PaintBox1->raster(), freeSize);
    form.ChooseDocument(&Row("DE", "id_card"));
    EXPECT_EQ(form.PaintBox1->raster(), freeSize);
}

// The size is held in whole hundredths of a millimetre, which keeps inches exact: 5080 * 600 /
// 2540 = 1200 and 5080 * 300 / 2540 = 600. Rounded to 51 mm, the photo would be 1204 pixels wide
// at 600 dpi.
TEST_F(MainWindow, FractionalSizeRendersExactlyAtEveryResolution) {
    form.ChooseDocument(&Row("US", "visa"));
    EXPECT_EQ(form.Picture().BreitHundredths, 5080);
    EXPECT_EQ(form.State.ImageWidthMm, 50.8) << "the image stays as wide as the photo at 100 %";
    for (const auto& [dpi, pixels] : {std::pair{600, 1200}, std::pair{300, 600}}) {
        // Held in a variable because both the width and the height are read from it.
        const DibOwner photo = GetPassDib(form.Picture(), dpi);
        EXPECT_EQ(DibWidth(photo.get()), pixels) << dpi << " dpi";
        EXPECT_EQ(DibHeight(photo.get()), pixels) << dpi << " dpi";
    }
}

// A choice changes document, width, height and template together, and undo and redo must move them
// together. Snapshots and rasters are taken before and after the choice, so both the stored values
// and the drawn view are compared.
TEST_F(MainWindow, ChoosingIsOneUndoStepRestoringDocumentSizeAndTemplate) {
    showForm();
    const QImage freeSize = form.PaintBox1->raster();
    const FramingSnapshot before = form.CurrentFraming();
    form.ChooseDocument(&Row("US", "visa"));
    const QImage visa = form.PaintBox1->raster();
    const FramingSnapshot chosen = form.CurrentFraming();

    form.Rueckgaengig1Click();
    EXPECT_EQ(form.Documents().Current(), nullptr);
    EXPECT_EQ(form.DokumentBtn->text(), QStringLiteral("Dokument: Freie Größe"));
    EXPECT_EQ(form.BreitEd->text(), QStringLiteral("35"));
    EXPECT_EQ(form.HochEd->text(), QStringLiteral("45"));
    // The visa had switched the edit to decimals; if undo restored the number alone, 35 would be
    // shown with two decimals.
    EXPECT_EQ(form.BreitEd->valueType(), TRxSpinEdit::ValueType::Integer);
    EXPECT_FALSE(form.Picture().DocumentTemplate);
    EXPECT_EQ(form.CurrentFraming(), before);
    EXPECT_EQ(form.PaintBox1->raster(), freeSize);
    EXPECT_FALSE(form.History().CanUndo()) << "the choice was one step";

    // Redo has to bring back the decimals too: "50.80" is expected in both edits, not a rounded
    // 51.
    form.Wiederholen1Click();
    EXPECT_EQ(form.Documents().Current(), &Row("US", "visa"));
    EXPECT_EQ(form.DokumentBtn->text(), QStringLiteral("Dokument: ") + Row("US", "visa").Label());
    EXPECT_EQ(form.BreitEd->text(), Shown(*form.BreitEd, "50.80"));
    EXPECT_EQ(form.HochEd->text(), Shown(*form.HochEd, "50.80"));
    ASSERT_TRUE(form.Picture().DocumentTemplate);
    EXPECT_EQ(form.CurrentFraming(), chosen);
    EXPECT_EQ(form.PaintBox1->raster(), visa);

    // Another document after it is a step of its own, back to the visa.
    form.ChooseDocument(&Row("CN", "passport"));
    EXPECT_EQ(form.BreitEd->text(), QStringLiteral("33")) << "whole sizes as whole numbers";
    EXPECT_EQ(form.BreitEd->valueType(), TRxSpinEdit::ValueType::Integer);
    form.Rueckgaengig1Click();
    EXPECT_EQ(form.Documents().Current(), &Row("US", "visa"));
    EXPECT_EQ(form.CurrentFraming(), chosen);
    EXPECT_EQ(form.PaintBox1->raster(), visa);
}

// A choice sets two edits and the template, each of which can call for a new view. They have to be
// gathered into one render, or the view would flicker through half-set states.
TEST_F(MainWindow, EveryChoiceAndItsUndoRendersTheViewOnce) {
    showForm();
    // Runs a command and returns how many renders it caused. The counter runs on, so the
    // difference is what counts.
    const auto rendersOf = [this](const std::function<void()>& command) {
        const std::uint64_t before = form.ViewRenderCount();
        command();
        return form.ViewRenderCount() - before;
    };
    EXPECT_EQ(rendersOf([&] { form.ChooseDocument(&Row("US", "visa")); }), 1u);
    EXPECT_EQ(rendersOf([&] { form.ChooseDocument(&Row("CN", "passport")); }), 1u);
    EXPECT_EQ(rendersOf([&] { form.ChooseDocument(&Row("DE", "passport")); }), 1u);
    EXPECT_EQ(rendersOf([&] { form.ChooseDocument(nullptr); }), 1u);
    // "Freie Größe" is already chosen here, so the call has to return without drawing.
    EXPECT_EQ(rendersOf([&] { form.ChooseDocument(nullptr); }), 0u) << "nothing changed";
    EXPECT_EQ(rendersOf([&] { form.Rueckgaengig1Click(); }), 1u);
    EXPECT_EQ(rendersOf([&] { form.Wiederholen1Click(); }), 1u);
}

// A value without a rule gets a dash in place of a pass or fail mark, and its note goes on a
// second line indented by four spaces.
TEST(FramingPanelTest, ALineWithNothingToJudgeShowsNeitherMark) {
    QLabel label;
    QStatusBar status;
    FramingReport report;
    report.Lines.push_back({QStringLiteral("Gesichtshöhe"), QStringLiteral("34,0 mm"),
                            Verdict::NotJudged,
                            QStringLiteral("für dieses Dokument nicht vorgegeben")});
    // The function takes an array of labels and its length; one label for one report line is
    // enough here.
    QLabel* const lines[] = {&label};
    ShowFramingReport(lines, 1, status, report);
    EXPECT_EQ(label.text(),
              QStringLiteral("– Gesichtshöhe: 34,0 mm\n    für dieses Dokument nicht vorgegeben"));
}

} // namespace
} // namespace pix::test
