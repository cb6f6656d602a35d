// The real main window with the landmark model missing (its path pointed at
// a file that does not exist, before the model is first read in this
// process): "Gesicht ausrichten" names the file and the package libdlib-data
// in German, and still levels and frames the face by the cascade's box and
// eyes, as one undo step.
#include "FacePhotos.h"
#include "editor/FaceAssistant.h"
#include "editor/MainUnit.h"
#include "editor/core/FaceAlignment.h"
#include "editor/core/FaceLandmarks.h"
#include "editor/core/ImageRotation.h"
#include "editor/core/TemplateGeometry.h"
#include "imaging/Pelmora.h"
#include "platform/gdi/MessageBoxRecorder.h"
#include "tests/support/FaceSearchWait.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <gtest/gtest.h>

namespace pix {
namespace {

constexpr const char* MissingModel = "/nonexistent/pixamund-test/shape_predictor_68.dat";

// Set while the test program starts, before anything reads the model.
const bool modelPathSet = qputenv("PIXAMUND_LANDMARK_MODEL", MissingModel);

class FaceWindowWithoutModel : public testing::Test {
protected:
    FaceWindowWithoutModel() {
        form.resize(780, 580);
        form.show();
        QApplication::processEvents();
    }

    void WaitForDetection() { ASSERT_TRUE(test::FaceSearchFinished(form)); }

    MessageBoxRecorder boxes;
    TMainForm form;
};

TEST_F(FaceWindowWithoutModel, NamesThePackageAndFramesByTheCascade) {
    ASSERT_TRUE(modelPathSet);
    ASSERT_EQ(LandmarkModelPath(), QString::fromUtf8(MissingModel));
    const test::FacePhoto photo = test::MarkedPortraits().front();
    if (!QFileInfo::exists(photo.Path))
        GTEST_SKIP() << "sample portrait " << photo.Path.toStdString()
                     << " not found (package opencv-doc); skipped";
    ASSERT_TRUE(form.OpenImageFile(photo.Path));
    WaitForDetection();
    ASSERT_TRUE(form.Faces().Result() && form.Faces().Result()->Face) << "no face found";
    EXPECT_FALSE(form.Faces().Landmarks());
    boxes.clear();
    const FramingSnapshot before = form.CurrentFraming();
    const int steps = form.History().Stack().count();

    form.Gesichtausrichten1->trigger();

    ASSERT_EQ(boxes.requests().size(), 1u);
    const MessageBoxRequest& box = boxes.requests()[0];
    EXPECT_NE(box.text.find("Die Gesichtsmerkmale sind nicht verfügbar"), std::string::npos)
        << box.text;
    EXPECT_NE(box.text.find(MissingModel), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("(Paket libdlib-data)"), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("nach der Gesichtserkennung ausgerichtet"), std::string::npos)
        << box.text;
    EXPECT_EQ(box.caption, std::optional<std::string>("Gesicht ausrichten"));
    EXPECT_EQ(box.type & 0x00F0u, MB_ICONWARNING); // the icon bits

    // Framed all the same, as one step: levelled by the cascade's eyes (the
    // marked pupils within its 2.5 degrees), the marked eyes in the eye zone
    // and on the nose column.
    EXPECT_NE(form.CurrentFraming(), before);
    EXPECT_EQ(form.History().Stack().count(), steps + 1);
    const int width = DibWidth(form.CurrentDib.get()), height = DibHeight(form.CurrentDib.get());
    const auto turned = [&](PointPx p) {
        const PlanePoint q =
            TurnedAboutCentre({p.X, p.Y}, width, height, form.State.RotationDegrees);
        return PointPx{q.X, q.Y};
    };
    const PointPx left = turned(photo.LeftEye), right = turned(photo.RightEye);
    EXPECT_NEAR(LevellingDegrees(left, right), 0.0, 2.5);
    const double mmPerPixel = form.State.ImageWidthMm / width;
    const double eyeX = form.State.ImageOffsetX + (left.X + right.X) / 2.0 * mmPerPixel;
    const double eyeY = form.State.ImageOffsetY + (left.Y + right.Y) / 2.0 * mmPerPixel;
    using namespace TemplateMmLines;
    EXPECT_GE(eyeY, EyeZoneTop);
    EXPECT_LE(eyeY, EyeZoneBottom);
    EXPECT_NEAR(eyeX, 17.5, 17.5 - NoseColumnInset);
    // The lines that need the landmarks say they were not found (the whole
    // line is the one-row label's tool tip).
    EXPECT_TRUE(form.Messung[7]->toolTip().contains(QStringLiteral("Lider nicht gefunden")))
        << form.Messung[7]->toolTip().toStdString();
    EXPECT_TRUE(form.StatusBar1->currentMessage().startsWith(QStringLiteral("Gesicht gefunden")));
}

} // namespace
} // namespace pix
