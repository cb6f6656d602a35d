// "Gesicht ausrichten" and the measurement lines in the real main window:
// detection after an image arrives, one undo step for the alignment, the
// message and no change without a face, lines that follow a drag.
#include "FacePhotos.h"
#include "editor/FaceAssistant.h"
#include "editor/MainUnit.h"
#include "editor/PaintBoxWidget.h"
#include "editor/core/FaceAlignment.h"
#include "editor/core/ImageRotation.h"
#include "imaging/Pelmora.h"
#include "platform/gdi/MessageBoxRecorder.h"
#include "platform/pelmora/Pelmora2.h"
#include "platform/rx/TRxSpinEdit.h"
#include "tests/support/FaceSearchWait.h"
#include "widgets/ButtonsXP.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <cstring>
#include <gtest/gtest.h>

namespace pix {
namespace {

class FaceWindow : public testing::Test {
protected:
    FaceWindow() {
        // A fixed size and one round of events, so that the pending show and resize events are
        // handled before a test body starts.
        form.resize(780, 580);
        form.show();
        QApplication::processEvents();
    }

    // Lets the detection finish (its result arrives through the event loop).
    void WaitForDetection() { ASSERT_TRUE(test::FaceSearchFinished(form)); }

    bool Open(const QString& path) {
        if (!QFileInfo::exists(path))
            return false;
        return form.OpenImageFile(path);
    }

    // Declared before form, so the recorder exists before the window is built and is destroyed
    // after it.
    MessageBoxRecorder boxes;
    TMainForm form;
};

TEST_F(FaceWindow, CommandSitsInTheEditMenuAfterASeparator) {
    const QList<QAction*> items = form.Bearbeiten1->actions();
    // Has to stop the test when it fails, because the checks below index the last two entries.
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(items.back(), form.Gesichtausrichten1);
    EXPECT_TRUE(items[items.size() - 2]->isSeparator());
    EXPECT_EQ(form.Gesichtausrichten1->text(), QStringLiteral("Gesicht ausrichten"));
    EXPECT_EQ(form.BitBtnXP5->text(), QStringLiteral("Gesicht ausrichten"));
}

TEST_F(FaceWindow, WithoutAFaceAMessageComesAndNothingChanges) {
    struct Case {
        const char* name;
        QString path; // empty: the blank starting image
    };
    for (const Case& c :
         {Case{"blank", QString()}, Case{"landscape", test::LandscapePhotoPath()}}) {
        SCOPED_TRACE(c.name);
        if (!c.path.isEmpty()) {
            if (!Open(c.path)) {
                // GTEST_SKIP would end the whole test and report it as skipped although the blank
                // case has already run, so only this case is passed over.
                std::printf("landscape sample (opencv-doc) not found; that case skipped\n");
                continue;
            }
            WaitForDetection();
        }
        // The recorder is shared by both cases; without this the second case would count the first
        // one's box too.
        boxes.clear();
        const FramingSnapshot before = form.CurrentFraming();
        const bool couldUndo = form.History().CanUndo();
        // CanUndo alone would not show a step added on top of earlier ones, so the number of steps
        // is compared as well. Both are read after opening, so whatever opening recorded does not
        // count.
        const std::size_t steps = std::size_t(form.History().Stack().count());
        form.Gesichtausrichten1->trigger();
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_NE(boxes.requests()[0].text.find("kein Gesicht gefunden"), std::string::npos);
        EXPECT_EQ(boxes.requests()[0].caption, std::optional<std::string>("Gesicht ausrichten"));
        EXPECT_EQ(form.CurrentFraming(), before);
        EXPECT_EQ(form.History().CanUndo(), couldUndo);
        EXPECT_EQ(std::size_t(form.History().Stack().count()), steps);
    }
}

TEST_F(FaceWindow, AlignsAsOneUndoStepAndTheLinesFollowADrag) {
    const test::FacePhoto photo = test::MarkedPortraits().front();
    if (!Open(photo.Path))
        GTEST_SKIP() << "sample portrait " << photo.Path.toStdString()
                     << " not found (package opencv-doc); skipped";
    const FramingSnapshot before = form.CurrentFraming();
    // Right after the image arrived: waits for the detection if need be.
    form.Gesichtausrichten1->trigger();
    EXPECT_TRUE(boxes.requests().empty());
    ASSERT_TRUE(form.Faces().Result() && form.Faces().Result()->Face);

    const FramingSnapshot after = form.CurrentFraming();
    EXPECT_NE(after, before);
    // The zoom edit shows the width that resulted (rounded), and the width
    // was not rescaled by it.
    EXPECT_EQ(after.ZoomEd, int(std::lround(after.ImageWidthMm * 100.0 / 35.0)));
    EXPECT_NE(after.ImageWidthMm, 35.0 * after.ZoomEd / 100.0);
    EXPECT_TRUE(form.Messung[0]->text().startsWith(QStringLiteral("✔ Gesichtshöhe: 34,0 ± ")))
        << form.Messung[0]->text().toStdString();
    EXPECT_TRUE(form.Messung[1]->text().startsWith(QStringLiteral("✔ Augenlinie")))
        << form.Messung[1]->text().toStdString();
    EXPECT_TRUE(form.Messung[2]->text().startsWith(QStringLiteral("✔ Mitte")))
        << form.Messung[2]->text().toStdString();
    EXPECT_TRUE(form.StatusBar1->currentMessage().startsWith(QStringLiteral("Gesicht gefunden")));

    // A drag of 5 mm to the right moves the face off the nose column.
    const int fw = form.State.FrameWidthPx;
    ASSERT_GT(fw, 0);
    const int step = fw * 5 / 35;
    const double moved = 35.0 * step / fw;
    form.PaintBox1MouseDown(100, 100);
    form.PaintBox1MouseMove(100 + step, 100);
    form.PaintBox1MouseUp(100 + step, 100);
    EXPECT_TRUE(form.Messung[2]->text().startsWith(QStringLiteral("⚠ Mitte")))
        << form.Messung[2]->text().toStdString();
    EXPECT_TRUE(form.Messung[2]->text().contains(QStringLiteral("zu weit rechts")));
    EXPECT_TRUE(form.StatusBar1->currentMessage().contains(QStringLiteral("Mitte")));
    EXPECT_NEAR(form.State.ImageOffsetX - after.ImageOffsetX, moved, 1e-9);

    // Undo takes back the drag, then the whole alignment in one step.
    form.Rueckgaengig1->trigger();
    EXPECT_EQ(form.CurrentFraming(), after);
    form.Rueckgaengig1->trigger();
    EXPECT_EQ(form.CurrentFraming(), before);
    EXPECT_EQ(form.ZoomEd->asInteger(), 100);
}

// The one click levels the eyes and frames by the landmarks found on the
// worker: the marked chin (turned with the picture) on the chin line and the
// marked eye midpoint on the nose column, within 1 mm, the landmark eyes
// level, and the face height the landmarks' chin-to-crown in the turned picture.
TEST_F(FaceWindow, AlignsByTheLandmarks) {
    for (const test::FacePhoto& photo : test::MarkedPortraits()) {
        SCOPED_TRACE(photo.Name);
        if (!Open(photo.Path))
            GTEST_SKIP() << "sample portrait " << photo.Path.toStdString()
                         << " not found (package opencv-doc); skipped";
        form.Gesichtausrichten1->trigger();
        EXPECT_TRUE(boxes.requests().empty());
        ASSERT_TRUE(form.Faces().LandmarkError().isEmpty())
            << form.Faces().LandmarkError().toStdString();
        ASSERT_TRUE(form.Faces().Landmarks());
        const int width = DibWidth(form.CurrentDib.get());
        const int height = DibHeight(form.CurrentDib.get());
        const double degrees = form.State.RotationDegrees;
        const auto turned = [&](PointPx p) {
            const PlanePoint q = TurnedAboutCentre({p.X, p.Y}, width, height, degrees);
            return PointPx{q.X, q.Y};
        };
        const double mmPerPixel = form.State.ImageWidthMm / width;
        EXPECT_NEAR(form.State.ImageOffsetY + turned(photo.Chin).Y * mmPerPixel, 38.7, 1.0);
        const PointPx left = turned(photo.LeftEye), right = turned(photo.RightEye);
        EXPECT_NEAR(form.State.ImageOffsetX + (left.X + right.X) / 2.0 * mmPerPixel, 17.5, 1.0);
        const FaceLandmarks landmarks =
            TurnedLandmarks(*form.Faces().Landmarks(), degrees, width, height);
        EXPECT_NEAR(landmarks.LeftPupil.Y, landmarks.RightPupil.Y, 1e-6);
        EXPECT_NEAR(LevellingDegrees(left, right), 0.0, 0.5) << "the marked pupils after one click";
        EXPECT_NEAR((landmarks.Chin.Y - landmarks.Crown.Y) * mmPerPixel, 34.0, 1e-9);
    }
}

// After the one click every line of the panel holds a measurement: eleven
// lines, the one-row ones within their label's width with the whole line as
// tool tip, and the status bar counting exactly the lines marked with a warning.
TEST_F(FaceWindow, PanelShowsEveryCheckAndTheStatusBarCountsTheWarnings) {
    for (const test::FacePhoto& photo : test::MarkedPortraits()) {
        SCOPED_TRACE(photo.Name);
        if (!Open(photo.Path))
            GTEST_SKIP() << "sample portrait " << photo.Path.toStdString()
                         << " not found (package opencv-doc); skipped";
        form.Gesichtausrichten1->trigger();
        ASSERT_TRUE(form.Faces().Landmarks());
        const char* names[] = {"Gesichtshöhe", "Augenlinie",  "Mitte",   "Neigung",
                               "Auflösung",    "Hintergrund", "Schärfe", "Augen",
                               "Mund",         "Kopf",        "Licht"};
        ASSERT_EQ(std::size(names), form.Messung.size());
        int warnings = 0;
        for (std::size_t i = 0; i < form.Messung.size(); ++i) {
            const QLabel* line = form.Messung[i];
            const QString text = line->text();
            SCOPED_TRACE(text.toStdString());
            const bool warned = text.startsWith(QStringLiteral("⚠ "));
            EXPECT_TRUE(warned || text.startsWith(QStringLiteral("✔ ")));
            EXPECT_TRUE(text.mid(2).startsWith(QString::fromUtf8(names[i]) + QLatin1Char(':')));
            EXPECT_FALSE(line->geometry().intersects(form.BitBtnXP5->geometry()));
            for (std::size_t j = i + 1; j < form.Messung.size(); ++j)
                EXPECT_FALSE(line->geometry().intersects(form.Messung[j]->geometry()));
            if (i >= TMainForm::MessungWithReasonRow) {
                EXPECT_FALSE(text.contains(QLatin1Char('\n')));
                EXPECT_LE(line->fontMetrics().horizontalAdvance(text), line->width());
                // Cut to its half row where longer; the tool tip holds it whole.
                const QString kept =
                    text.section(QChar(0x2026), 0, 0).section(QLatin1Char(','), 0, 0);
                EXPECT_TRUE(line->toolTip().startsWith(kept));
            }
            warnings += warned ? 1 : 0;
            std::printf("[ panel    ] %s\n",
                        qPrintable(QString(text).replace(QLatin1Char('\n'), QStringLiteral(" |"))));
        }
        const QString summary = form.StatusBar1->currentMessage();
        const QString expected =
            warnings == 0 ? QStringLiteral("Gesicht gefunden: alle Prüfungen bestanden")
                          : QStringLiteral("Gesicht gefunden: %1 Hinweis(e): ").arg(warnings);
        EXPECT_TRUE(summary.startsWith(expected)) << summary.toStdString();
    }
}

// The found top of the hair is marked in the view over the picture (the
// rendered picture itself unchanged) where the marked hair top lies, with the
// template shown; no mark without the template or without a plain background.
TEST_F(FaceWindow, ViewMarksTheFoundTopOfTheHair) {
    for (const test::FacePhoto& photo : test::MarkedPortraits()) {
        SCOPED_TRACE(photo.Name);
        if (!Open(photo.Path))
            GTEST_SKIP() << "sample portrait " << photo.Path.toStdString()
                         << " not found (package opencv-doc); skipped";
        form.Gesichtausrichten1->trigger();
        ASSERT_TRUE(form.Faces().Landmarks());
        const std::optional<QPoint> mark = form.PaintBox1->hairTop();
        if (!photo.HairTop) {
            EXPECT_FALSE(mark);
            continue;
        }
        ASSERT_TRUE(mark) << "no hair top shown";
        const int fw = form.State.FrameWidthPx;
        const double pixelsPerMm = fw / 35.0;
        const double mmPerPixel = form.State.ImageWidthMm / DibWidth(form.CurrentDib.get());
        const QImage shown = form.PaintBox1->grab().toImage();
        const QImage& raster = form.PaintBox1->raster();
        const int frameTop = (form.PaintBox1->height() - int(fw * 45 / 35)) / 2;
        const double markedY =
            frameTop + (form.State.ImageOffsetY + photo.HairTop->Y * mmPerPixel) * pixelsPerMm;
        EXPECT_NEAR(mark->y(), markedY, 0.10 * pixelsPerMm * 64 * mmPerPixel); // 0.1 eye distance
        EXPECT_EQ(shown.pixelColor(*mark).rgb() & 0xffffff, QColor(Qt::cyan).rgb() & 0xffffff);
        EXPECT_NE(raster.pixelColor(*mark).rgb() & 0xffffff, QColor(Qt::cyan).rgb() & 0xffffff);

        form.SchabloneCheck->click();
        EXPECT_FALSE(form.PaintBox1->hairTop());
        form.SchabloneCheck->click();
        EXPECT_EQ(form.PaintBox1->hairTop(), mark);
    }
}

// Images replaced while a detection runs: only the last image's result counts.
TEST(FaceAssistantQueue, ResultOfAReplacedImageIsDropped) {
    const test::FacePhoto photo = test::MarkedPortraits().front();
    if (!QFileInfo::exists(photo.Path))
        GTEST_SKIP() << "sample portrait " << photo.Path.toStdString()
                     << " not found (package opencv-doc); skipped";
    const DibOwner portrait = test::OpenPhoto(photo.Path);
    DibOwner blank(newdib(35, 45, 24, nullptr, 0));
    // LineBytes is the full stride of a row, so this fills all 45 rows with white, padding
    // included.
    std::memset(blank.get().Bits, 255, std::size_t(blank.get().LineBytes) * 45);

    FaceAssistant faces;
    int finished = 0;
    QObject::connect(&faces, &FaceAssistant::Finished, [&] { ++finished; });
    // Events have to run while waiting, because Finished and the result are delivered through the
    // event loop.
    const auto wait = [&] {
        QElapsedTimer guard;
        guard.start();
        while (faces.Running() && guard.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(faces.Running());
    };
    struct Case {
        const char* name;
        const TDib* first;
        const TDib* last;
        bool faceExpected;
    };
    // Both orders are needed: in the first a stale result would show a face that should not be
    // there, in the second it would lack the expected one.
    for (const Case& c : {Case{"portrait, then blank", &portrait.get(), &blank.get(), false},
                          Case{"blank, then portrait", &blank.get(), &portrait.get(), true}}) {
        SCOPED_TRACE(c.name);
        finished = 0;
        faces.Start(*c.first);
        // No events run between the two calls, so the first image's result cannot have been
        // delivered when the second image replaces it.
        faces.Start(*c.last);
        EXPECT_TRUE(faces.Running());
        // In the second case the assistant still held the first case's result, so this also shows
        // that Start discards an old one.
        EXPECT_FALSE(faces.Result());
        wait();
        // Two starts give one signal: the replaced detection does not announce itself.
        EXPECT_EQ(finished, 1);
        ASSERT_TRUE(faces.Result());
        EXPECT_EQ(faces.Result()->Face.has_value(), c.faceExpected);
    }
    // Clear forgets a running detection's result.
    faces.Start(portrait.get());
    // The detection may still be running after Clear, so the wait gives a late result the chance
    // to turn up wrongly.
    faces.Clear();
    wait();
    EXPECT_FALSE(faces.Result());
}

} // namespace
} // namespace pix
