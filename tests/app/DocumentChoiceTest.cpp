// Choosing a document in the main window: the dialog's search and marks, the
// size and template it sets, and "Freie Größe" giving back today's picture.
#include "MainWindowFixture.h"
#include "editor/DocumentChoiceDialog.h"
#include "editor/PaintBoxWidget.h"
#include "editor/core/DocumentNotes.h"
#include "platform/rx/TRxSpinEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace pix::test {
namespace {

const DocumentCatalogue& Catalogue() {
    const DocumentCatalogueResult& result = BuiltInDocumentCatalogue();
    EXPECT_TRUE(result.Catalogue) << result.Error.toStdString();
    return *result.Catalogue;
}

const DocumentRule& Row(const char* country, const char* document) {
    const DocumentRule* rule =
        Catalogue().Find(QString::fromLatin1(country), QString::fromLatin1(document));
    EXPECT_NE(rule, nullptr) << country << " " << document;
    return *rule;
}

QStringList Labels(const QListWidget& list) {
    QStringList labels;
    for (int i = 0; i < list.count(); ++i)
        labels << list.item(i)->text();
    return labels;
}

TEST(DocumentChoiceDialogTest, ListsFreeSizeFirstSearchesInGermanAndMarksTheCurrent) {
    const DocumentRule& chinaVisa = Row("CN", "visa");
    DocumentChoiceDialog dialog(Catalogue(), &chinaVisa);
    ASSERT_GT(dialog.DocumentList->count(), 100);
    EXPECT_EQ(dialog.DocumentList->item(0)->text(), QStringLiteral("Freie Größe"));
    EXPECT_EQ(dialog.Selected(), &chinaVisa);
    EXPECT_TRUE(dialog.DocumentList->currentItem()->font().bold());

    dialog.SearchEd->setText(QStringLiteral("staaten visum"));
    EXPECT_EQ(Labels(*dialog.DocumentList),
              QStringList{QStringLiteral("Vereinigte Staaten – Visum")});
    EXPECT_EQ(dialog.Selected(), &Row("US", "visa"));

    dialog.SearchEd->setText(QStringLiteral("deutschland reisepass"));
    EXPECT_EQ(dialog.Selected(), &Row("DE", "passport"));
    EXPECT_EQ(dialog.NoteLabel->text(), DocumentNote(&Row("DE", "passport")));
    EXPECT_FALSE(dialog.NoteLabel->text().isEmpty()) << "the German passport's note on 1 May 2025";
}

TEST_F(MainWindow, DocumentButtonShowsFreeSizeAtStart) {
    EXPECT_EQ(form.DokumentBtn->text(), QStringLiteral("Dokument: Freie Größe"));
    EXPECT_EQ(form.Documents().Current(), nullptr);
    EXPECT_FALSE(form.Picture().DocumentTemplate);
}

struct ChosenDocument {
    const char* Country;
    const char* Document;
    int WidthMm;
    int HeightMm;
};

class DocumentChoiceWindow : public MainWindow,
                             public ::testing::WithParamInterface<ChosenDocument> {};

TEST_P(DocumentChoiceWindow, SetsTheSizeAndDrawsTheDocumentsTemplate) {
    const ChosenDocument& c = GetParam();
    const DocumentRule& rule = Row(c.Country, c.Document);
    showForm();
    const QImage freeSize = form.PaintBox1->raster();

    form.ChooseDocument(&rule);
    EXPECT_EQ(form.BreitEd->asInteger(), c.WidthMm);
    EXPECT_EQ(form.HochEd->asInteger(), c.HeightMm);
    EXPECT_EQ(form.DokumentBtn->text(), QStringLiteral("Dokument: ") + rule.Label());
    ASSERT_TRUE(form.Picture().DocumentTemplate);
    const DocumentTemplateMm expected = TemplateForDocument(&rule);
    EXPECT_EQ(form.Picture().DocumentTemplate->ChinLineTop, expected.ChinLineTop);
    EXPECT_EQ(form.Picture().DocumentTemplate->EyeZoneTop, expected.EyeZoneTop);

    // The same size under the standard template looks different.
    const QImage documentView = form.PaintBox1->raster();
    form.ChooseDocument(nullptr);
    EXPECT_EQ(form.BreitEd->asInteger(), c.WidthMm) << "Freie Größe keeps the size";
    EXPECT_NE(form.PaintBox1->raster(), documentView);

    // Back at today's size, "Freie Größe" gives today's picture exactly.
    form.BreitEd->setValue(35);
    form.HochEd->setValue(45);
    form.PaintBox1Paint();
    EXPECT_EQ(form.PaintBox1->raster(), freeSize);
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentChoiceWindow,
                         ::testing::Values(ChosenDocument{"US", "visa", 51, 51},
                                           ChosenDocument{"CN", "passport", 33, 48},
                                           ChosenDocument{"GB", "passport", 35, 45}));

TEST_F(MainWindow, GermanPassportKeepsTodaysTemplatePixelForPixel) {
    showForm();
    const QImage freeSize = form.PaintBox1->raster();
    form.ChooseDocument(&Row("DE", "passport"));
    EXPECT_FALSE(form.Picture().DocumentTemplate);
    EXPECT_EQ(form.PaintBox1->raster(), freeSize);
    form.ChooseDocument(&Row("DE", "id_card"));
    EXPECT_EQ(form.PaintBox1->raster(), freeSize);
}

} // namespace
} // namespace pix::test
