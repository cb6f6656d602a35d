// What the main window does: the close question and its answers, the open
// command through the file-dialog seam, wheel and drag on the view, and the
// commands bound to menu and tool bar.
#include "app/AboutBoxUnit.h"
#include "editor/PaintBoxWidget.h"
#include "output/BlattSpeichernFUnit.h"
#include "platform/pelmora/Pelmora2.h"
#include "platform/rx/TRxSpinEdit.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/ModalCheck.h"
#include "widgets/ButtonsXP.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest/qtestspontaneevent.h>
#include <cmath>

namespace pix::test {
namespace {

// Compared character by character with the text of the box, so a change of the wording has to be
// made here too.
const char* const CloseQuestion = "Wollen Sie das aktuelle Passbild vor dem Beenden speichern?";

// One answer to the close question and its consequences.
struct CloseCase {
    const char* name;
    // The button id the recorder gives back for the box.
    int answer;
    // What the save command returns. Rows that never get as far as saving carry a value too, but
    // with saveRuns 0 it has no effect.
    SaveResult saved;
    bool closes;
    int saveRuns;
};

class CloseQuery : public MainWindow, public ::testing::WithParamInterface<CloseCase> {};

// Closes a window with changed settings and checks three things: whether it closed, how often the
// save command ran, and that a window left open has lost none of its state.
TEST_P(CloseQuery, AnswerDecidesWhetherTheWindowCloses) {
    const CloseCase& c = GetParam();
    showForm();
    int saveRuns = 0;
    // Replaces the real saving, so no dialog opens and the row decides the result.
    form.SetSaveCommand([&](TMainForm&) {
        ++saveRuns;
        return c.saved;
    });
    // Zoom first, offset second: a zoom step moves the image offsets as well and would overwrite
    // the value set by hand. Both differ from the start values, so a reset would show.
    form.ZoomEd->setValue(150);
    form.State.ImageOffsetX = -4.25;
    const EditorState before = form.State;
    boxes.setAnswer(c.answer);

    // close() returns whether the close event was accepted, that is, whether the window let itself
    // be closed.
    EXPECT_EQ(form.close(), c.closes);
    EXPECT_EQ(form.isVisible(), !c.closes);
    EXPECT_EQ(saveRuns, c.saveRuns);

    ASSERT_EQ(boxes.requests().size(), 1u);
    const MessageBoxRequest& box = boxes.requests()[0];
    EXPECT_EQ(box.text, CloseQuestion);
    EXPECT_EQ(box.caption, "Beenden");
    EXPECT_EQ(box.type, MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(box.owner, form.Handle());
    // Checked for the window that stays open; after a close the editor's state no longer matters.
    if (!c.closes) {
        EXPECT_EQ(form.ZoomEd->asInteger(), 150);
        EXPECT_EQ(form.State.ImageOffsetX, before.ImageOffsetX);
        EXPECT_EQ(form.State.ImageWidthMm, before.ImageWidthMm);
    }
}

// Yes followed by a cancelled save still closes the window; a failed save is what keeps it open,
// so that the picture is not lost.
const CloseCase closeCases[] = {
    {"YesAndSaved", IDYES, SaveResult::Saved, true, 1},
    {"YesAndSaveCancelled", IDYES, SaveResult::Cancelled, true, 1},
    {"YesAndSaveFailedKeepsTheWindow", IDYES, SaveResult::Failed, false, 1},
    {"No", IDNO, SaveResult::Saved, true, 0},
    {"Cancel", IDCANCEL, SaveResult::Saved, false, 0},
};

INSTANTIATE_TEST_SUITE_P(MainWindow, CloseQuery, ::testing::ValuesIn(closeCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The five ways must lead to the same question, and to one question only. The fixture answers
// Cancel, which keeps the window open for the next way.
TEST_F(MainWindow, EveryWayOfClosingAsksTheQuestion) {
    showForm();
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"menu Beenden",
         [&] {
             form.Beenden1->trigger();
         }},
        {"tool bar Beenden",
         [&] {
             QTest::mouseClick(form.BitBtnXP4, Qt::LeftButton);
         }},
        {"Escape in the window",
         [&] {
             QTest::keyClick(&form, Qt::Key_Escape);
         }},
        {"Escape in a spin edit",
         [&] {
             // With the focus in the edit the key arrives there first; the edit has to let Escape
             // through to the window.
             form.ZoomEd->setFocus();
             QTest::keyClick(form.ZoomEd, Qt::Key_Escape);
         }},
        {"close box",
         [&] {
             form.close();
         }},
    };
    for (const auto& [way, close] : ways) {
        SCOPED_TRACE(way);
        // Without this the question of the previous way would still be in the list.
        boxes.clear();
        close();
        // Comparing the whole list also catches a box that appears twice, for instance when two
        // handlers react to one key.
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{CloseQuestion});
        EXPECT_TRUE(form.isVisible()) << "answered Cancel";
    }
}

// The menu entry and the button share one command. It receives the window it was called from, and
// a successful save shows no message.
TEST_F(MainWindow, SaveRunsTheSaveCommandFromMenuAndToolBar) {
    int runs = 0;
    form.SetSaveCommand([&](TMainForm& target) {
        EXPECT_EQ(&target, &form);
        ++runs;
        return SaveResult::Saved;
    });
    form.Speichern1->trigger();
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(boxes.requests().empty());
}

// With no save command set the answer is Cancelled, not Failed; to the close question that means
// the window may close.
TEST_F(MainWindow, SaveStubAnswersCancelled) {
    EXPECT_EQ(form.Speichern1Click(), SaveResult::Cancelled);
}

TEST_F(MainWindow, SheetCommandsOpenTheSheetDialogModally) {
    showForm();
    // The menu entry, the tool-bar button and "Mehrere drucken..." (whose
    // printing is the dialog's "Blatt drucken") all open the one sheet dialog.
    const std::function<void()> starts[] = {
        [&] { form.SpeichernalsBlatt1->trigger(); },
        [&] { QTest::mouseClick(form.BitBtnXP2, Qt::LeftButton); },
        [&] { form.Mehreredrucken1->trigger(); },
    };
    for (const auto& start : starts) {
        // Reset for each start, so a dialog that fails to appear is not covered by the pointer of
        // the previous one.
        QWidget* shown = nullptr;
        // Has to be armed before the start: the modal dialog runs its own event loop, and the call
        // below returns only once the dialog is closed.
        const OnNextModal answer([&](QWidget& modal) {
            shown = &modal;
            QTest::keyClick(&modal, Qt::Key_Escape);
        });
        start();
        EXPECT_EQ(shown, static_cast<QWidget*>(&windows.sheetForm()));
        EXPECT_FALSE(windows.sheetForm().isVisible());
    }
    EXPECT_TRUE(boxes.requests().empty());
    EXPECT_TRUE(form.isVisible());
}

// The handler is set up first because trigger() does not return while the box is open. The address
// comparison shows that it is the program's one about box and not a new one.
TEST_F(MainWindow, AboutShowsTheAboutBoxModally) {
    bool shown = false;
    const OnNextModal answer([&](QWidget& modal) {
        shown = &modal == &windows.aboutBox();
        QTest::keyClick(&modal, Qt::Key_Return); // its default button
    });
    form.ber1->trigger();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(windows.aboutBox().isVisible());
}

// --- Open ----------------------------------------------------------------------

class OpenCommand : public MainWindow {
protected:
    // Lets the file dialog answer with this path, or as cancelled for nullopt, and records each
    // request. The path is captured by value because the handler is called after this function has
    // returned.
    void answerOpenWith(std::optional<QString> path) {
        form.OpenDialog1.SetHandler([this, path](const FileDialogRequest& request) {
            requests.push_back(request);
            return path ? std::optional<FileDialogChoice>(FileDialogChoice{*path, 1})
                        : std::nullopt;
        });
    }

    // Saves the image as a BMP in the temporary folder and returns its path for the dialog's
    // answer.
    QString writeBmp(const QString& name, const QImage& image) {
        const QString path = QDir(folder.path()).filePath(name);
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }

    QTemporaryDir folder;
    std::vector<FileDialogRequest> requests;
};

TEST_F(OpenCommand, CancelledChangesNothing) {
    answerOpenWith(std::nullopt);
    // The address of the pixels identifies the image: if it is the same afterwards, the image was
    // not reloaded or replaced.
    const std::uint8_t* bits = form.CurrentDib.get().Bits;
    QTest::mouseClick(form.BitBtnXP1, Qt::LeftButton);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, FileDialogKind::Open);
    EXPECT_EQ(requests[0].filter, QString::fromUtf8(GetDIBOpenFilter()));
    EXPECT_EQ(form.CurrentDib.get().Bits, bits);
    EXPECT_TRUE(boxes.requests().empty());
}

// Two ways to fail: a file that does not exist, and one that starts with the BMP signature "BM"
// but holds text, which the loader can refuse only after reading on.
TEST_F(OpenCommand, UnreadableFileShowsTheLoadErrorAndKeepsTheImage) {
    const QString garbage = QDir(folder.path()).filePath(QStringLiteral("kaputt.bmp"));
    {
        // The inner block closes the file, which writes its buffer out before the program reads
        // it.
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BM this is no bitmap");
    }
    for (const QString& path :
         {QDir(folder.path()).filePath(QStringLiteral("fehlt.bmp")), garbage}) {
        SCOPED_TRACE(path.toStdString());
        boxes.clear();
        answerOpenWith(path);
        const std::uint8_t* bits = form.CurrentDib.get().Bits;
        // The record count must not change: a failed load has to give back what it had already
        // allocated.
        const long live = LiveDibCount();
        form.ffnen1->trigger();
        ASSERT_EQ(boxes.requests().size(), 1u);
        const MessageBoxRequest& box = boxes.requests()[0];
        EXPECT_EQ(box.text, "Das Bild konnte nicht geladen werden!");
        EXPECT_FALSE(box.caption.has_value()) << "the default title";
        EXPECT_EQ(box.type, MB_OK | MB_ICONERROR);
        EXPECT_EQ(form.CurrentDib.get().Bits, bits);
        EXPECT_EQ(LiveDibCount(), live);
    }
}

TEST_F(OpenCommand, OpenedImageReplacesTheOldOneAtItsPlaceAndShowsAtOnce) {
    showForm();
    QImage red(40, 20, QImage::Format_RGB888);
    red.fill(QColor(255, 0, 0));
    const QString path = writeBmp(QStringLiteral("rot äö.bmp"), red); // a UTF-8 name
    answerOpenWith(path);
    // The template is switched off so that its lines cannot cover the pixel sampled below.
    form.SchabloneCheck->setChecked(false);
    // The offsets are in millimetres and differ from the start values; the new image has to take
    // over the place of the old one.
    form.State.ImageOffsetX = 2.0;
    form.State.ImageOffsetY = 3.0;
    const long live = LiveDibCount();

    form.ffnen1->trigger();

    EXPECT_TRUE(boxes.requests().empty());
    const TDib& dib = form.CurrentDib.get();
    ASSERT_NE(dib.Bits, nullptr);
    // 40 x 20 pixels tell the new image from the old one and show that width and height are not
    // swapped.
    EXPECT_EQ(dib.Info->bmiHeader.biWidth, 40);
    EXPECT_EQ(dib.Info->bmiHeader.biHeight, 20);
    EXPECT_EQ(LiveDibCount(), live + 1) << "the old image is kept, once, for undo";
    EXPECT_EQ(form.History().HeldImages(), 1);
    EXPECT_EQ(form.State.ImageOffsetX, 2.0);
    EXPECT_EQ(form.State.ImageOffsetY, 3.0);
    EXPECT_EQ(form.State.ImageWidthMm, 35.0);

    // Already in the view: 2 mm right and 3 mm down of the frame's corner is red.
    const QImage view = form.PaintBox1->raster();
    const int fw = form.State.FrameWidthPx;
    // The frame is centred in the view, fw pixels wide for 35 mm. Its height follows from the
    // photo's 45 mm: 350 pixels of width give 450 of height.
    const int left = (view.width() - fw) / 2;
    const int fh = fw * 45 / 35;
    const int top = (view.height() - fh) / 2;
    // The image starts 2 mm right and 3 mm down, so the point 3 mm right and 4 mm down lies 1 mm
    // inside it. With fw = 350 that is 30 and 40 pixels from the corner.
    EXPECT_EQ(view.pixelColor(left + fw * 3 / 35, top + fw * 4 / 35), QColor(255, 0, 0));
    EXPECT_TRUE(form.OpenDialog1.FileName.isEmpty()) << "the name is used once";
}

// --- Editor inputs ---------------------------------------------------------------

void wheel(QWidget* target, int angle) {
    // The position is near the target's corner and is also given in global coordinates, which the
    // event needs when it is passed on to a parent.
    const QPointF at(10, 10);
    // The turn is given as an angle, with 120 for one notch; the pixel delta stays empty, as with
    // an ordinary mouse wheel.
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event); // as from the device: passed on when ignored
    QCoreApplication::instance()->notify(target, &event); // sendEvent would unset it
}

// The windows' end releases what the main window held: its image record and
// every device object of its repaints.
TEST(MainWindowEnd, ReleasesTheImageAndEveryDeviceObject) {
    // Would answer a close question with Cancel. None is expected, since destroying the windows
    // does not go through close().
    const MessageBoxRecorder boxes{IDCANCEL};
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // An image with a colour table, so that drawing it needs palette data as well and its release
    // is counted too.
    QImage picture(60, 80, QImage::Format_Indexed8);
    picture.setColorTable({qRgb(0, 0, 0), qRgb(200, 100, 50)});
    picture.fill(1);
    const QString path = QDir(folder.path()).filePath(QStringLiteral("indiziert.bmp"));
    ASSERT_TRUE(picture.save(path, "BMP"));

    // Both counts are taken before the windows exist; other tests may have left something behind,
    // so the end is compared with these and not with zero.
    const long records = LiveDibCount();
    const long objects = LiveGdiObjectCount();
    {
        // The inner block ends the life of the windows before the counts are compared.
        PixamundWindows windows;
        TMainForm& form = windows.mainForm();
        EXPECT_EQ(LiveDibCount(), records + 1) << "the start-up image";
        form.show();
        // Waits until the window is really shown, so that painting has taken place and device
        // objects have been used.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.OpenDialog1.SetHandler([&path](const FileDialogRequest&) {
            return std::optional<FileDialogChoice>(FileDialogChoice{path, 1});
        });
        form.ffnen1->trigger(); // replaces the image and repaints
        ASSERT_NE(form.CurrentDib.get().Bits, nullptr);
        EXPECT_LE(form.CurrentDib.get().Info->bmiHeader.biBitCount, 8) << "indexed";
        EXPECT_EQ(LiveDibCount(), records + 2) << "the start-up image is kept for undo";
        form.ZoomEd->setValue(150); // one more repaint
    }
    // Both images are gone here, including the one the undo history held.
    EXPECT_EQ(LiveDibCount(), records);
    EXPECT_EQ(LiveGdiObjectCount(), objects);
    EXPECT_TRUE(boxes.requests().empty());
}

// One turn of the wheel and the zoom it has to lead to.
struct WheelCase {
    const char* name;
    bool overView; // else over the editor panel
    int angle;     // +120: one notch up
    int zoomBefore;
    int zoomAfter;
};

class Wheel : public MainWindow, public ::testing::WithParamInterface<WheelCase> {};

// The event goes to the view or to the panel beside it, because the two turn the zoom in opposite
// directions.
TEST_P(Wheel, OneNotchIsOneZoomStep) {
    const WheelCase& c = GetParam();
    showForm();
    form.ZoomEd->setValue(c.zoomBefore);
    // The cast gives both branches of the conditional a common type.
    wheel(c.overView ? static_cast<QWidget*>(form.PaintBox1) : form.Panel2, c.angle);
    EXPECT_EQ(form.ZoomEd->asInteger(), c.zoomAfter);
}

// Over the view, turning down zooms in; over the panel, turning up does. Two notches (-240) make
// two steps, 100 to 102, and half a notch (-60) none so far. At the limits 10 and 1000 a further
// notch has no effect.
const WheelCase wheelCases[] = {
    {"ViewDownZoomsIn", true, -120, 100, 101},     {"ViewUpZoomsOut", true, 120, 100, 99},
    {"PanelDownZoomsOut", false, -120, 100, 99},   {"PanelUpZoomsIn", false, 120, 100, 101},
    {"ViewTwoNotches", true, -240, 100, 102},      {"HalfNotchDoesNothingYet", true, -60, 100, 100},
    {"ViewDownAtMaximum", true, -120, 1000, 1000}, {"PanelUpAtMaximum", false, 120, 1000, 1000},
    {"ViewUpAtMinimum", true, 120, 10, 10},        {"PanelDownAtMinimum", false, -120, 10, 10},
};

INSTANTIATE_TEST_SUITE_P(MainWindow, Wheel, ::testing::ValuesIn(wheelCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The edit must not add a step of its own to the window's: 101 is right, 102 would mean that both
// had handled the notch.
TEST_F(MainWindow, WheelOverASpinEditStepsLikeTheWindow) {
    showForm();
    wheel(form.ZoomEd, 120);
    EXPECT_EQ(form.ZoomEd->asInteger(), 101);
}

TEST_F(MainWindow, DragOfOneFrameWidthMovesTheImageByThePhotoWidth) {
    showForm();
    // One pixel per millimetre at the photo's size of 35 x 45; CurrentDib takes ownership of the
    // new bitmap.
    form.CurrentDib.reset(newdib(35, 45, 24, nullptr, 0)); // black, so that moving it shows
    // Replacing the bitmap directly does not redraw the view, and the raster taken below has to
    // show the new image.
    form.PaintBox1Paint();
    const int fw = form.State.FrameWidthPx;
    ASSERT_GT(fw, 0);
    // Any button drags: left moves the image right and up, right brings it back.
    struct Drag {
        Qt::MouseButton button;
        int sign;
    };
    // The second drag undoes the first: the sign reverses both directions, so the image ends where
    // it started.
    for (const Drag& d : {Drag{Qt::LeftButton, 1}, Drag{Qt::RightButton, -1}}) {
        SCOPED_TRACE(d.button);
        const QPoint start(fw / 2 + 10, fw / 2 + 10);
        const double x0 = form.State.ImageOffsetX;
        const double y0 = form.State.ImageOffsetY;
        const QImage before = form.PaintBox1->raster();
        QTest::mousePress(form.PaintBox1, d.button, {}, start);
        EXPECT_TRUE(form.State.Dragging);
        // fw pixels stand for 35 mm. The halving is an integer division, so the expected value
        // uses the same fw / 2: with fw = 301 it is 150 pixels, or 17.44 mm.
        QTest::mouseMove(form.PaintBox1, start + QPoint(d.sign * (fw / 2), 0));
        EXPECT_DOUBLE_EQ(form.State.ImageOffsetX, x0 + d.sign * 35.0 * (fw / 2) / fw);
        EXPECT_NE(form.PaintBox1->raster(), before) << "repainted during the drag";
        // The release lies elsewhere than the last move and must count as well. The distance runs
        // from the press, so the total is a full frame width, 35 mm, and not the sum of both
        // events.
        QTest::mouseRelease(form.PaintBox1, d.button, {}, start + d.sign * QPoint(fw, -fw / 2));
        EXPECT_FALSE(form.State.Dragging);
        EXPECT_DOUBLE_EQ(form.State.ImageOffsetX, x0 + d.sign * 35.0);
        // Dragging upwards makes the offset smaller, hence the opposite sign.
        EXPECT_DOUBLE_EQ(form.State.ImageOffsetY, y0 - d.sign * 35.0 * (fw / 2) / fw)
            << "vertical steps by BreitEd too";
    }
    // A release without a press changes nothing.
    const double x = form.State.ImageOffsetX;
    QTest::mouseRelease(form.PaintBox1, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(form.State.ImageOffsetX, x);
}

TEST_F(MainWindow, SpinEditsDriveTheState) {
    showForm();
    // The image grows about the centre of the frame: 35 mm at 200 % are 70 mm, so (70 - 35) / 2 =
    // 17.5 mm stick out on the left. The height goes from 45 to 90 mm, which puts 22.5 mm above.
    form.ZoomEd->setValue(200);
    EXPECT_DOUBLE_EQ(form.State.ImageWidthMm, 70.0);
    EXPECT_DOUBLE_EQ(form.State.ImageOffsetX, -17.5);
    EXPECT_DOUBLE_EQ(form.State.ImageOffsetY, -22.5);

    // The photo's height has no influence on the image's width or its horizontal place.
    form.HochEd->setValue(50);
    EXPECT_DOUBLE_EQ(form.State.ImageWidthMm, 70.0);
    EXPECT_DOUBLE_EQ(form.State.ImageOffsetX, -17.5);

    // Zoom goes back to 100 % first, so that the 70 mm can come from the photo width alone: 70 mm
    // * 100 %.
    form.ZoomEd->setValue(100);
    form.BreitEd->setValue(70);
    EXPECT_DOUBLE_EQ(form.State.ImageWidthMm, 70.0);

    // Typed values reach the handler before the edit clamps them.
    form.BreitEd->setFocus();
    form.BreitEd->selectAll();
    QTest::keyClicks(form.BreitEd, QStringLiteral("250"));
    EXPECT_DOUBLE_EQ(form.State.ImageWidthMm, 250.0);
    // Moving the focus away makes the edit clamp 250 to its maximum of 210, and the state has to
    // follow the corrected value.
    form.SchabloneCheck->setFocus();
    EXPECT_EQ(form.BreitEd->asInteger(), 210);
    EXPECT_DOUBLE_EQ(form.State.ImageWidthMm, 210.0);
}

// While typing, an edit may hold a value outside its range. The window must cope with a negative
// width, height or zoom until the focus leaves the edit.
TEST_F(MainWindow, TypedNegativeSizesAndZoomAreShownUntilTheEditClampsThem) {
    showForm();
    for (TRxSpinEdit* edit : {form.BreitEd, form.HochEd, form.ZoomEd}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        edit->setFocus();
        edit->selectAll();
        // The characters arrive one by one, so the handler also sees the unfinished input on the
        // way to -35.
        QTest::keyClicks(edit, QStringLiteral("-35"));
        EXPECT_EQ(edit->asInteger(), -35) << "read as typed";
        // Draws at once with the negative value, before the clamping below can hide a problem.
        form.PaintBox1->repaint(); // the view draws the typed state
        form.SchabloneCheck->setFocus();
        EXPECT_EQ(edit->asInteger(), int(edit->minValue())) << "clamped on leaving";
    }
    // A division by zero along the way would have left an infinite or undefined width behind,
    // which later valid input need not repair.
    EXPECT_TRUE(std::isfinite(form.State.ImageWidthMm));
    EXPECT_TRUE(boxes.requests().empty());
}

} // namespace
} // namespace pix::test
