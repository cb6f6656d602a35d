// The image's turn in the main window: the "Drehung in Grad" edit under the
// framing assistant, its steps on the undo history, and "Gesicht ausrichten"
// levelling a portrait turned in the test.
#include "FacePhotos.h"
#include "editor/FaceAssistant.h"
#include "editor/MainUnit.h"
#include "editor/PaintBoxWidget.h"
#include "editor/core/FaceAlignment.h"
#include "editor/core/ImageRotation.h"
#include "imaging/Pelmora.h"
#include "platform/gdi/MessageBoxRecorder.h"
#include "platform/rx/TRxSpinEdit.h"
#include "tests/support/FaceSearchWait.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace pix {
namespace {

// Drives a real main form through its edits, actions and undo history, and compares the rotation
// state, the edit's value and the painted raster after each move. A turn reaches the state by
// typing, by stepping the edit, by a framing change written in the test or by the levelling
// action; undo and redo must then bring back whole framing snapshots. The form is shown and its
// events are processed before a test body starts, so geometry and focus are real.
class RotationWindow : public testing::Test {
protected:
    RotationWindow() {
        // A clock that stands still gives all changes the same time, so how steps are grouped on
        // the history can't depend on how fast the test runs.
        form.History().SetClock([] { return std::chrono::steady_clock::time_point(); });
        form.resize(780, 580);
        form.show();
        QApplication::processEvents();
    }

    // Returns void because a failed ASSERT leaves by a plain return; that ends this helper, not
    // the test calling it.
    void WaitForDetection() { ASSERT_TRUE(test::FaceSearchFinished(form)); }

    // Selecting everything first makes the keys replace the old value. They arrive one at a time,
    // so "7,5" passes through "7" on its way. The focus stays in the edit, and a test has to move
    // it away to leave the edit.
    void Type(TRxSpinEdit* edit, const QString& text) {
        edit->setFocus();
        auto* line = edit->findChild<QLineEdit*>();
        line->selectAll();
        QTest::keyClicks(line, text);
    }

    // Declared before the form, so it is built first and destroyed last, and is there for the
    // form's whole life.
    MessageBoxRecorder boxes{IDNO};
    TMainForm form;
};

TEST_F(RotationWindow, EditSitsUnderTheAssistantAndStartsAtZero) {
    ASSERT_NE(form.DrehungEd, nullptr);
    EXPECT_EQ(form.Label4->text(), QStringLiteral("Drehung in Grad"));
    EXPECT_EQ(form.DrehungEd->objectName(), QStringLiteral("DrehungEd"));
    EXPECT_EQ(form.DrehungEd->value(), 0.0);
    EXPECT_EQ(form.State.RotationDegrees, 0.0);
    EXPECT_EQ(form.DrehungEd->minValue(), MinRotationDegrees);
    EXPECT_EQ(form.DrehungEd->maxValue(), MaxRotationDegrees);
    const QRect lastLine = form.Messung.back()->geometry();
    EXPECT_GE(form.Label4->geometry().top(), lastLine.bottom());
    EXPECT_GT(form.DrehungEd->geometry().top(), form.Label4->geometry().top());
    EXPECT_EQ(form.DrehungEd->geometry().left(), form.ZoomEd->geometry().left());
    EXPECT_EQ(form.DrehungEd->geometry().width(), form.ZoomEd->geometry().width());
}

TEST_F(RotationWindow, TypedTurnShowsAtOnceAndIsBroughtIntoRangeOnLeaving) {
    const QImage straight = form.PaintBox1->raster();
    Type(form.DrehungEd, QStringLiteral("7,5"));
    EXPECT_EQ(form.State.RotationDegrees, 7.5);
    Type(form.DrehungEd, QStringLiteral("1000"));
    EXPECT_EQ(form.State.RotationDegrees, 1000.0) << "as typed until the edit is left";
    form.ZoomEd->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(form.DrehungEd->value(), MaxRotationDegrees);
    EXPECT_EQ(form.State.RotationDegrees, MaxRotationDegrees);
    Type(form.DrehungEd, QStringLiteral("0"));
    form.ZoomEd->setFocus();
    EXPECT_EQ(form.State.RotationDegrees, 0.0);
    EXPECT_TRUE(form.PaintBox1->raster() == straight) << "back at 0: the view as before";
}

TEST_F(RotationWindow, UndoAndRedoRestoreTheTurnExactly) {
    // A red image, so that the frame shows the corners the turn leaves bare.
    form.SetImageReader([](const char*) {
        const TDib red = newdib(35, 45, 24, nullptr, 0);
        for (int y = 0; y < 45; ++y)
            for (int x = 0; x < 35; ++x)
                setpixel(red, x, y, 0xFF0000u);
        return red;
    });
    ASSERT_TRUE(form.OpenImageFile(QStringLiteral("red")));
    // An offset other than the opened image's makes the undo below prove that it returns to this
    // framing, not to the one after opening.
    form.ChangeFraming(QStringLiteral("Vorbereitung"), [this] { form.State.ImageOffsetX = 2.5; });
    const FramingSnapshot before = form.CurrentFraming();
    const QImage viewBefore = form.PaintBox1->raster();
    form.DrehungEd->stepBy(1);
    form.DrehungEd->stepBy(1);
    const FramingSnapshot after = form.CurrentFraming();
    EXPECT_EQ(after.RotationDegrees, 2.0);
    // Opening 1, preparation 1, both steps together 1; counted singly, the two steps would make 4.
    EXPECT_EQ(form.History().ReachableSteps(), 3)
        << "the opening, the preparation and the run of steps";
    const QImage viewAfter = form.PaintBox1->raster();
    // Without a visible difference here, the raster comparisons after undo and redo would prove
    // nothing.
    EXPECT_FALSE(viewAfter == viewBefore);

    // One undo takes back both steps, from 2 degrees to 0, while the offset of 2.5 stays.
    form.Rueckgaengig1->trigger();
    EXPECT_EQ(form.CurrentFraming(), before);
    EXPECT_EQ(form.DrehungEd->value(), 0.0);
    EXPECT_TRUE(form.PaintBox1->raster() == viewBefore);
    form.Wiederholen1->trigger();
    EXPECT_EQ(form.CurrentFraming(), after);
    EXPECT_EQ(form.DrehungEd->value(), 2.0);
    EXPECT_TRUE(form.PaintBox1->raster() == viewAfter);
}

// A portrait turned by 7 degrees in the test: one click levels it (within
// what the eye cascade's centres allow), and undo brings back the turn the
// user had set, to the last bit.
TEST_F(RotationWindow, AligningATurnedPortraitLevelsItAsOneStep) {
    const test::FacePhoto photo = test::MarkedPortraits().front();
    if (!QFileInfo::exists(photo.Path))
        GTEST_SKIP() << "sample photo " << photo.Path.toStdString()
                     << " not found (package opencv-doc); skipped";
    const DibOwner original = test::OpenPhoto(photo.Path);
    ASSERT_TRUE(original.hasImage());
    const int width = DibWidth(original.get()), height = DibHeight(original.get());
    // The photo turned clockwise by 7 degrees (its eye line turns by -7),
    // nearest neighbour, corners white.
    constexpr double Turn = 7.0;
    // The reader holds the photo and its size by reference, so it can be called only while this
    // test body runs.
    form.SetImageReader([&](const char*) {
        const TDib turned = newdib(width, height, 24, nullptr, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Goes from each target pixel back to its source, so the turned picture has no
                // holes. The 0.5 addresses pixel centres, and floor leads back to an index: 3.5
                // gives 3. A plain cast would turn -0.4 into 0 and count it as inside.
                const PlanePoint s = TurnedAboutCentre({x + 0.5, y + 0.5}, width, height, Turn);
                const int sx = int(std::floor(s.X)), sy = int(std::floor(s.Y));
                const bool inside = sx >= 0 && sx < width && sy >= 0 && sy < height;
                // The turn counts y from the top, the pixel calls get height - 1 - y, so y = 0
                // becomes the last row. Both the read and the write are flipped; with neither
                // flipped the picture would turn the other way.
                setpixel(turned, x, height - 1 - y,
                         inside ? getpixel(original.get(), sx, height - 1 - sy) : 0xFFFFFFu);
            }
        return turned;
    });
    ASSERT_TRUE(form.OpenImageFile(QStringLiteral("turned portrait")));
    WaitForDetection();
    // Starts from a turn other than 0, so that undo has a value of the user's to bring back; 1.25
    // is exact in binary, which allows the plain comparison at the end.
    form.ChangeFraming(QStringLiteral("Vorbereitung"),
                       [this] { form.State.RotationDegrees = 1.25; });
    const FramingSnapshot before = form.CurrentFraming();
    const int steps = form.History().ReachableSteps();

    form.Gesichtausrichten1->trigger();
    ASSERT_TRUE(boxes.requests().empty()) << "no message box";
    EXPECT_EQ(form.History().ReachableSteps(), steps + 1);
    // The marked eyes, moved with the test's turn back (the inverse of the
    // program's turn), then turned by the program's.
    const auto shown = [&](PointPx marked) {
        // The reader fetched the target pixel p from the source turned by +7, so a mark in the
        // source appears in the turned picture at its place turned by -7.
        const PlanePoint inTurned = TurnedAboutCentre({marked.X, marked.Y}, width, height, -Turn);
        const PlanePoint q = TurnedAboutCentre(inTurned, width, height, form.State.RotationDegrees);
        return PointPx{q.X, q.Y};
    };
    const double tilt = LevellingDegrees(shown(photo.LeftEye), shown(photo.RightEye));
    // The tilt with the test's turn alone, without the 1.25 set above: a photo with a tilt of 0
    // would come to 0 - (-7) = 7.
    const double tiltBefore = photo.TiltDegrees - (-Turn);
    EXPECT_NEAR(tilt, 0.0, 2.5) << "from " << tiltBefore;
    EXPECT_LT(std::abs(tilt), std::abs(tiltBefore));
    // Leaves the edit half a hundredth of a degree, as much as rounding to two decimals can
    // change.
    EXPECT_NEAR(form.DrehungEd->value(), form.State.RotationDegrees, 0.005);

    form.Rueckgaengig1->trigger();
    EXPECT_EQ(form.CurrentFraming(), before);
    EXPECT_EQ(form.State.RotationDegrees, 1.25);
}

} // namespace
} // namespace pix
