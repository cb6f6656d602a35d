// Undo and redo in the main window: every change of the framing is one step
// that comes back exactly (state, edits, the view pixel for pixel), image
// replacements swap the records, and the held records are released once.
#include "editor/MainUnit.h"
#include "editor/PaintBoxWidget.h"
#include "platform/gdi/MessageBoxRecorder.h"
#include "platform/pelmora/Pelmora2.h"
#include "platform/rx/TRxSpinEdit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pix {

// Stands in pix, not in the unnamed namespace below, so that GoogleTest finds it by
// argument-dependent lookup and a failed comparison of two snapshots prints readable values, not
// raw bytes.
void PrintTo(const FramingSnapshot& f, std::ostream* os) {
    *os << "{" << f.BreitEd << " x " << f.HochEd << " mm, " << f.ZoomEd << " %, offsets "
        << f.ImageOffsetX << ", " << f.ImageOffsetY << ", width " << f.ImageWidthMm << "}";
}

namespace {

// What the user sees and what decides the photo.
struct Shot {
    FramingSnapshot framing;
    QImage view;
    // Only the address is compared, the pixels behind it are not read here. An equal address means
    // that the very same record is shown again, not a copy with equal content.
    const std::uint8_t* bits = nullptr;
};

// Writes a width x height BMP of one colour into folder; its path.
QString WriteBmp(const QTemporaryDir& folder, const QString& name, QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB888);
    image.fill(colour);
    const QString path = QDir(folder.path()).filePath(name);
    // EXPECT, since the ASSERT macros return without a value and so do not compile in a function
    // that returns a QString.
    EXPECT_TRUE(image.save(path, "BMP"));
    return path;
}

void SendMouse(QWidget* target, QEvent::Type type, QPoint at) {
    // A Qt mouse event names the button that caused it and, separately, those still down. On
    // release the left button is the cause but no longer held.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// One wheel notch over target; angle +120 is a turn up, -120 down. Sent to
// the window when target leaves it, as the application passes it on.
void WheelOver(TMainForm& form, QWidget* target, int angle) {
    const QPointF at(10, 10);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // The second event goes out only when target did not accept the first, so a notch that target
    // used up is not sent on to the window as well. Its local position is mapped to the form, the
    // global one stays the same.
    if (!QApplication::sendEvent(target, &event) || !event.isAccepted()) {
        QWheelEvent passed(target->mapTo(&form, at), target->mapToGlobal(at), QPoint(),
                           QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                           false);
        QApplication::sendEvent(&form, &passed);
    }
}

void WheelOverView(TMainForm& form, int angle) {
    WheelOver(form, form.ScrollBox1->viewport(), angle);
}

// Each test gets a fresh window with an empty history. Tests take a shot before and after a change
// and hand both to expectRoundTrip, so the step under test must be the newest one on the stack.
class FramingUndo : public ::testing::Test {
protected:
    void SetUp() override {
        // One fixed instant: runs of one kind never see a pause.
        form.History().SetClock([] { return std::chrono::steady_clock::time_point(); });
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // Paints directly, not waiting for a paint event, so that the first shot finds a raster.
        // The next check stops the test before its body if the frame still has no width.
        form.PaintBox1Paint();
        ASSERT_GT(form.State.FrameWidthPx, 0);
        ASSERT_TRUE(folder.isValid());
    }

    Shot shot() const {
        return Shot{form.CurrentFraming(), form.PaintBox1->raster(), form.CurrentDib.get().Bits};
    }
    // Checks the width edit and State separately from the snapshot and demands exact equality,
    // doubles included: a restore must put the old numbers back, not work them out again.
    void expectShows(const Shot& expected, const char* when) const {
        SCOPED_TRACE(when);
        const Shot now = shot();
        EXPECT_EQ(now.framing, expected.framing);
        EXPECT_EQ(form.BreitEd->asInteger(), expected.framing.BreitEd);
        EXPECT_EQ(form.State.ImageWidthMm, expected.framing.ImageWidthMm);
        EXPECT_EQ(now.bits, expected.bits);
        // Compared inside EXPECT_TRUE so that a failure prints the short message and not the two
        // images.
        EXPECT_TRUE(now.view == expected.view) << "the view, pixel for pixel";
    }
    // Undo, then redo: each shows exactly what it shows before and after the
    // change, and neither adds a step.
    void expectRoundTrip(const Shot& before, const Shot& after) {
        // Taken after the change and compared again after undo and redo. A restore that was itself
        // recorded as a change, for instance through the handlers of the edits, would raise the
        // count.
        const int steps = form.History().Stack().count();
        form.Rueckgaengig1->trigger();
        expectShows(before, "after undo");
        EXPECT_TRUE(form.Wiederholen1->isEnabled());
        form.Wiederholen1->trigger();
        expectShows(after, "after redo");
        EXPECT_EQ(form.History().Stack().count(), steps);
        // Holds only if the last step was the one undone, so callers must not leave other undone
        // steps behind.
        EXPECT_FALSE(form.Wiederholen1->isEnabled());
    }

    // Declared before form and therefore built first and destroyed last, so it is in place during
    // the whole life of the window, its constructor and destructor included.
    MessageBoxRecorder boxes{IDNO};
    QTemporaryDir folder;
    TMainForm form;
};

TEST_F(FramingUndo, ADragFromPressToReleaseIsOneStep) {
    // A red image, so that the frame shows where it no longer covers it.
    ASSERT_TRUE(form.OpenImageFile(WriteBmp(folder, QStringLiteral("rot.bmp"), {35, 45}, Qt::red)));
    const Shot before = shot();
    const QPoint start = form.PaintBox1->rect().center();
    SendMouse(form.PaintBox1, QEvent::MouseButtonPress, start);
    // The points are offsets from start, not from one another: the pointer ends its moves at (30,
    // 21) and is released at (33, 24). However many moves arrive, one step must result.
    for (const QPoint step : {QPoint(5, 2), QPoint(17, 9), QPoint(30, 21)})
        SendMouse(form.PaintBox1, QEvent::MouseMove, start + step);
    SendMouse(form.PaintBox1, QEvent::MouseButtonRelease, start + QPoint(33, 24));
    const Shot after = shot();

    EXPECT_NE(after.framing.ImageOffsetX, before.framing.ImageOffsetX);
    EXPECT_NE(after.framing.ImageOffsetY, before.framing.ImageOffsetY);
    EXPECT_FALSE(after.view == before.view);
    EXPECT_EQ(form.History().ReachableSteps(), 2) << "the opening and the drag";
    expectRoundTrip(before, after);
}

struct RunCase {
    const char* name;
    std::function<void(TMainForm&)> step; // one notch or one spin step
    // The zoom starts at 100 and each step changes it by 1, so three steps give 103 or 97.
    int zoomAfterThree;
};

class ARun : public FramingUndo, public ::testing::WithParamInterface<RunCase> {};

TEST_P(ARun, OfThreeZoomStepsIsOneStep) {
    // Puts another step right before the run. The clock stands still, so no pause separates the
    // two, and the count of 2 below shows that the run did not merge into the preparation.
    form.ChangeFraming(QStringLiteral("Vorbereitung"), [this] { form.State.ImageOffsetX = 6.5; });
    const Shot before = shot();
    for (int i = 0; i < 3; ++i)
        GetParam().step(form);
    const Shot after = shot();

    EXPECT_EQ(after.framing.ZoomEd, GetParam().zoomAfterThree);
    // The image width follows the frame width of 35 mm and the zoom: at 103 % it is 35 * 103 / 100
    // = 36.05 mm, at 97 % it is 33.95 mm.
    EXPECT_EQ(after.framing.ImageWidthMm, 35.0 * GetParam().zoomAfterThree / 100);
    EXPECT_EQ(form.History().ReachableSteps(), 2) << "the preparation and the run";
    expectRoundTrip(before, after);
}

// The wheel works in opposite directions by place: a turn down raises the zoom over the view,
// while over the rest of the window a turn up raises it.
INSTANTIATE_TEST_SUITE_P(
    Zoom, ARun,
    ::testing::Values(
        RunCase{"WheelDownOverTheView", [](TMainForm& f) { WheelOverView(f, -120); }, 103},
        RunCase{"WheelUpOverTheView", [](TMainForm& f) { WheelOverView(f, 120); }, 97},
        RunCase{"WheelUpOverTheWindow", [](TMainForm& f) { WheelOver(f, f.Panel2, 120); }, 103},
        RunCase{"SpinButtonUp", [](TMainForm& f) { QTest::keyClick(f.ZoomEd, Qt::Key_Up); }, 103},
        RunCase{"SpinButtonDown", [](TMainForm& f) { QTest::keyClick(f.ZoomEd, Qt::Key_Down); },
                97}),
    [](const auto& param) { return std::string(param.param.name); });

struct TypedCase {
    const char* name;
    // A pointer to member, because the cases are created before any window exists. The test
    // applies it to its own form.
    TRxSpinEdit* TMainForm::*edit;
    const char* text;
};

class TypedValue : public FramingUndo, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedValue, IsOneStepWhoseUndoDoesNotRescale) {
    // Moved and zoomed first, so that a rescale on restore would show.
    form.ChangeFraming(QStringLiteral("Vorbereitung"), [this] {
        // The zoom goes first because its handler rescales the image, here to 35 * 140 / 100 = 49
        // mm. The offsets set after it then hold whatever the rescale did.
        form.ZoomEd->setValue(140);
        form.State.ImageOffsetX = -3.25;
        form.State.ImageOffsetY = 1.5;
    });
    const Shot before = shot();
    TRxSpinEdit* edit = form.*GetParam().edit;
    edit->setFocus();
    // With everything selected, the first key typed replaces the old number; otherwise the digits
    // would be added to it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier); // select all
    // The keys arrive one at a time, so 250 passes through 2 and 25 on its way. The count below
    // demands a single step for the whole entry.
    QTest::keyClicks(edit, QString::fromLatin1(GetParam().text));
    const Shot after = shot();

    EXPECT_EQ(edit->asInteger(), QString::fromLatin1(GetParam().text).toInt());
    EXPECT_NE(after.framing, before.framing);
    EXPECT_EQ(form.History().ReachableSteps(), 2) << "the preparation and the typed value";
    expectRoundTrip(before, after);
}

INSTANTIATE_TEST_SUITE_P(Edits, TypedValue,
                         ::testing::Values(TypedCase{"Width", &TMainForm::BreitEd, "70"},
                                           TypedCase{"Height", &TMainForm::HochEd, "60"},
                                           TypedCase{"Zoom", &TMainForm::ZoomEd, "250"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(FramingUndo, AnOpenedImageIsOneStepThatSwapsTheRecords) {
    form.ChangeFraming(QStringLiteral("Vorbereitung"), [this] { form.State.ImageOffsetX = 4.0; });
    const Shot before = shot();
    // Counted after the preparation and before the opening, so the difference is exactly what the
    // opening adds.
    const long live = LiveDibCount();
    ASSERT_TRUE(form.OpenImageFile(WriteBmp(folder, QStringLiteral("rot.bmp"), {40, 20}, Qt::red)));
    const Shot after = shot();

    // The old record is still alive when the shots are compared, so the new one cannot have been
    // given the same address.
    EXPECT_NE(after.bits, before.bits);
    EXPECT_EQ(after.framing, before.framing) << "a new image keeps offsets and width";
    EXPECT_FALSE(after.view == before.view);
    EXPECT_EQ(LiveDibCount(), live + 1) << "the previous record kept for undo";
    expectRoundTrip(before, after);
    // Undo and redo only exchange the shown and the held record: none is created, copied or freed
    // on the way.
    EXPECT_EQ(LiveDibCount(), live + 1);
}

TEST_F(FramingUndo, ACommandsChangesAreOneStep) {
    const Shot before = shot();
    form.ChangeFraming(QStringLiteral("Ausrichten"), [this] {
        form.ZoomEd->setValue(180); // rescales through its handler
        form.State.ImageOffsetX += 2.5;
        // The new frame width rescales the image once more: 35 * 180 / 100 = 63 mm after the zoom,
        // 40 * 180 / 100 = 72 mm now. Both handlers run inside ChangeFraming and must not leave
        // steps of their own.
        form.BreitEd->setValue(40);
    });
    const Shot after = shot();
    EXPECT_EQ(form.History().ReachableSteps(), 1);
    EXPECT_EQ(after.framing.ZoomEd, 180);
    EXPECT_EQ(after.framing.ImageWidthMm, 40 * 180 / 100.0);
    expectRoundTrip(before, after);

    form.ChangeFraming(QStringLiteral("Ausrichten"), [] {}); // nothing changed: no step
    EXPECT_EQ(form.History().ReachableSteps(), 1);
    EXPECT_FALSE(form.Wiederholen1->isEnabled());
}

TEST_F(FramingUndo, ShortcutsUndoAndRedoAndTheItemsFollowTheHistory) {
    EXPECT_FALSE(form.Rueckgaengig1->isEnabled());
    EXPECT_FALSE(form.Wiederholen1->isEnabled());
    form.ChangeFraming(QStringLiteral("Zoom"), [this] { form.ZoomEd->setValue(150); });
    EXPECT_TRUE(form.Rueckgaengig1->isEnabled());
    EXPECT_FALSE(form.Wiederholen1->isEnabled());
    // Qt delivers shortcuts only to the active window, so without this wait the keys below might
    // do nothing.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    struct Key {
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        int zoomAfter;
        bool canUndo;
        bool canRedo;
    };
    // Undo is pressed twice so that both redo shortcuts, Ctrl+Shift+Z and Ctrl+Y, get a step to
    // bring back. Each row builds on the state the row before left, so their order matters.
    const std::vector<Key> keys = {
        {Qt::ControlModifier, Qt::Key_Z, 100, false, true},
        {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z, 150, true, false},
        {Qt::ControlModifier, Qt::Key_Z, 100, false, true},
        {Qt::ControlModifier, Qt::Key_Y, 150, true, false},
    };
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        QTest::keyClick(&form, keys[i].key, keys[i].modifiers);
        EXPECT_EQ(form.ZoomEd->asInteger(), keys[i].zoomAfter);
        EXPECT_EQ(form.State.ImageWidthMm, 35.0 * keys[i].zoomAfter / 100);
        EXPECT_EQ(form.Rueckgaengig1->isEnabled(), keys[i].canUndo);
        EXPECT_EQ(form.Wiederholen1->isEnabled(), keys[i].canRedo);
    }
}

TEST_F(FramingUndo, ShortcutsReachTheWindowWithTheFocusInAnEdit) {
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const Shot before = shot();
    form.ZoomEd->setFocus();
    QTest::keyClick(form.ZoomEd, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form.ZoomEd, QStringLiteral("150"));
    const Shot after = shot();
    ASSERT_EQ(after.framing.ZoomEd, 150);
    // The focus may lie on the spin edit or on a child widget inside it. Keys must go to the
    // widget that really has it, as they do when a user types.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    ASSERT_TRUE(focus == form.ZoomEd || focus->parentWidget() == form.ZoomEd);

    // Qt's text edits have an undo of their own on this key. Comparing the whole shot shows that
    // the window's history answered and not just the text of the edit.
    QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
    expectShows(before, "after Ctrl+Z in the edit");
    QTest::keyClick(focus, Qt::Key_Y, Qt::ControlModifier);
    expectShows(after, "after Ctrl+Y in the edit");
    QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    // After Ctrl+Y nothing is left to redo, so the shortcut must leave everything as it is.
    expectShows(after, "Ctrl+Shift+Z with nothing to redo");
    EXPECT_EQ(form.History().ReachableSteps(), 1);
}

struct ReleaseCase {
    const char* name;
    int replacements;
    int undos;
    // Records the history holds on both sides, for undo and for redo, without the one shown.
    int heldImages;
};

// Not built on FramingUndo, because there the window lives until after the test body, and this
// test must count the records once it is gone.
class HeldImages : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(HeldImages, AreReleasedOnceWhenTheWindowGoes) {
    const MessageBoxRecorder boxes{IDNO};
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Taken before the window exists, since the window brings a start image of its own, the 1 in
    // the sum below.
    const long live = LiveDibCount();
    {
        TMainForm form;
        for (int i = 0; i < GetParam().replacements; ++i) {
            const QString name = QStringLiteral("bild%1.bmp").arg(i);
            ASSERT_TRUE(form.OpenImageFile(WriteBmp(folder, name, {8 + i, 6}, Qt::blue)));
        }
        // Calls the handler itself, so clicks beyond the last step are tried too: with ImageLimit
        // + 3 undos and only ImageLimit steps kept, the last three find nothing to undo.
        for (int i = 0; i < GetParam().undos; ++i)
            form.Rueckgaengig1Click();
        EXPECT_EQ(form.History().HeldImages(), GetParam().heldImages);
        EXPECT_EQ(LiveDibCount(), live + 1 + GetParam().heldImages) << "shown and held";
        EXPECT_TRUE(boxes.requests().empty());
    }
    // A record never released would leave the count above live, one released twice could push it
    // below.
    EXPECT_EQ(LiveDibCount(), live);
}

// With 3 openings and 2 undos, one older record waits for undo and two newer ones for redo: 3
// held. Past the limit the count stays at ImageLimit, whether or not the steps are undone.
INSTANTIATE_TEST_SUITE_P(
    Stack, HeldImages,
    ::testing::Values(ReleaseCase{"SomeUndone", 3, 2, 3},
                      ReleaseCase{"BeyondTheLimit", FramingHistory::ImageLimit + 3, 0,
                                  FramingHistory::ImageLimit},
                      ReleaseCase{"BeyondTheLimitAllUndone", FramingHistory::ImageLimit + 3,
                                  FramingHistory::ImageLimit + 3, FramingHistory::ImageLimit}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(HeldImagesLimit, UndoStopsAtTheOldestKeptImage) {
    const MessageBoxRecorder boxes{IDNO};
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TMainForm form;
    // Two more than the limit, so the two oldest records are dropped: the start image and the one
    // 10 pixels wide. The widths 10 + i tell the images apart, and undo ends at 11.
    constexpr int Replacements = FramingHistory::ImageLimit + 2;
    for (int i = 0; i < Replacements; ++i) {
        const QString name = QStringLiteral("bild%1.bmp").arg(i);
        ASSERT_TRUE(form.OpenImageFile(WriteBmp(folder, name, {10 + i, 6}, Qt::green)));
    }
    int undos = 0;
    // Follows the state of the menu item, so it also checks that the item is disabled once the
    // kept steps run out; otherwise the loop would not end.
    while (form.Rueckgaengig1->isEnabled()) {
        form.Rueckgaengig1->trigger();
        ++undos;
    }
    EXPECT_EQ(undos, FramingHistory::ImageLimit);
    // The oldest image still held is the one the third opening replaced.
    EXPECT_EQ(form.CurrentDib.get().Info->bmiHeader.biWidth, 10 + 1);
}

} // namespace
} // namespace pix
