// "Gesicht ausrichten" in the main window after a document was chosen: on the
// marked portraits the chin lands on that document's chin line and the face
// height in its ideal band.
#include "FacePhotos.h"
#include "editor/FaceAssistant.h"
#include "editor/MainUnit.h"
#include "editor/core/DocumentTemplate.h"
#include "imaging/Pelmora.h"
#include "platform/gdi/MessageBoxRecorder.h"
#include "platform/pelmora/Pelmora2.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace pix {
namespace {

// Runs the face alignment in the real main window and measures where the face ends up. For each
// chosen row the test opens the marked portraits one after another, chooses the document, triggers
// the action and converts the found landmarks to millimetres on the photo. These are compared with
// the template that TemplateForDocument gives for the same row.
struct ChosenRow {
    const char* Country;
    const char* Document;
};

void PrintTo(const ChosenRow& row, std::ostream* os) {
    *os << row.Country << "_" << row.Document;
}

class DocumentWindowAlignment : public testing::TestWithParam<ChosenRow> {
protected:
    DocumentWindowAlignment() {
        form.resize(780, 580);
        form.show();
        QApplication::processEvents();
    }

    // Declared before the form, so it exists before the window is built and is destroyed after it.
    MessageBoxRecorder boxes;
    TMainForm form;
};

TEST_P(DocumentWindowAlignment, LandsInTheChosenDocumentsBands) {
    const DocumentCatalogueResult& catalogue = BuiltInDocumentCatalogue();
    ASSERT_TRUE(catalogue.Catalogue) << catalogue.Error.toStdString();
    const DocumentRule* rule = catalogue.Catalogue->Find(QString::fromLatin1(GetParam().Country),
                                                         QString::fromLatin1(GetParam().Document));
    ASSERT_NE(rule, nullptr);
    const DocumentTemplateMm mm = TemplateForDocument(rule);
    for (const test::FacePhoto& photo : test::MarkedPortraits()) {
        SCOPED_TRACE(photo.Name);
        // Skipping leaves the whole test at the first portrait that is missing or cannot be
        // opened, so later ones are not tried for this row.
        if (!QFileInfo::exists(photo.Path) || !form.OpenImageFile(photo.Path))
            GTEST_SKIP() << "sample portrait " << photo.Path.toStdString()
                         << " not found (package opencv-doc); skipped";
        form.ChooseDocument(rule);
        form.Gesichtausrichten1->trigger();
        // A message box would mean that the action reported something instead of quietly aligning
        // the face.
        ASSERT_TRUE(boxes.requests().empty());
        ASSERT_TRUE(form.Faces().Landmarks());
        const int width = DibWidth(form.CurrentDib.get());
        const int height = DibHeight(form.CurrentDib.get());
        const double mmPerPixel = form.State.ImageWidthMm / width;
        // The landmarks belong to the unturned image, so they are turned by the window's angle
        // before they are measured.
        const FaceLandmarks turned =
            TurnedLandmarks(*form.Faces().Landmarks(), form.State.RotationDegrees, width, height);
        // The image's offset is already in millimetres; the chin's pixel row is scaled and added
        // to it.
        const double chinMm = form.State.ImageOffsetY + turned.Chin.Y * mmPerPixel;
        const double faceMm = (turned.Chin.Y - turned.Crown.Y) * mmPerPixel;
        // The chin may be half a millimetre off, while the face height just has to stay within the
        // ideal band.
        EXPECT_NEAR(chinMm, mm.ChinMm(), 0.5);
        EXPECT_GE(faceMm, mm.IdealFaceMm.Min);
        EXPECT_LE(faceMm, mm.IdealFaceMm.Max);
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentWindowAlignment,
                         testing::Values(ChosenRow{"DE", "passport"}, ChosenRow{"US", "visa"},
                                         ChosenRow{"GB", "passport"}, ChosenRow{"CN", "passport"}));

} // namespace
} // namespace pix
