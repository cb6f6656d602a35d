// The windows of fixed geometry in the design font: every caption fits its
// control; the main window's smallest size keeps the tool bar and the editor
// panel whole; its outer size includes the frame.
#include "app/AboutBoxUnit.h"
#include "editor/MainUnit.h"
#include "output/DPIFUnit.h"
#include "output/DruckFUnit.h"
#include "platform/gdi/MessageBoxRecorder.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/widgets/CaptionFit.h"
#include "widgets/ButtonsXP.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QMenuBar>
#include <gmock/gmock.h>
#include <vector>

namespace pix {
namespace {

using test::MainWindow;
using ::testing::IsEmpty;

// DPIForm and DruckForm are read from their own pointers and not from the windows argument, at the
// moment of the call, so call this only while the program's windows exist. The order is the order
// in which the tests show them.
std::vector<QWidget*> FixedGeometryWindows(PixamundWindows& windows) {
    return {&windows.mainForm(), DPIForm, DruckForm, &windows.aboutBox()};
}

// Each window is shown alone and hidden again before the next, so its captions are measured at the
// size it really gets on screen. QFontInfo reports the font actually chosen and not the one asked
// for: without Liberation Sans installed the family check fails, and captions are not silently
// measured in a substitute.
TEST_F(MainWindow, EveryCaptionFitsItsControlInTheDesignFont) {
    for (QWidget* window : FixedGeometryWindows(windows)) {
        SCOPED_TRACE(window->objectName().toStdString());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        const QFontInfo font(window->font());
        EXPECT_EQ(font.family().toStdString(), "Liberation Sans");
        EXPECT_EQ(font.pixelSize(), 11);
        EXPECT_THAT(test::ClippedCaptions(*window), IsEmpty());
        window->hide();
    }
}

// No window is shown here; the fonts must already be right once the windows are built. A control
// may change the weight, as the bold Label1 of the about box does, but must keep the family and
// the 11 pixels. The menu bar is instead compared with the font the application holds for that
// kind of widget.
TEST_F(MainWindow, ControlsTakeTheWindowsFontMenusTheDesktops) {
    for (const QWidget* control : std::initializer_list<const QWidget*>{
             form.BitBtnXP2, form.BitBtnXP3, form.Label3, form.SchabloneCheck, DPIForm->Label1,
             DruckForm->Label2, DruckForm->BitBtn2, windows.aboutBox().Label1,
             windows.aboutBox().BitBtn1}) {
        SCOPED_TRACE(control->objectName().toStdString());
        const QFontInfo font(control->font());
        EXPECT_EQ(font.family().toStdString(), "Liberation Sans");
        EXPECT_EQ(font.pixelSize(), 11);
    }
    EXPECT_TRUE(QFontInfo(windows.aboutBox().Label1->font()).bold());
    EXPECT_EQ(form.MainMenu1->font(), QApplication::font(form.MainMenu1));
}

// A desktop theme may give buttons, labels and check boxes fonts of their
// own; the window's design font still wins.
TEST(WindowDesign, DesktopFontsForControlKindsDoNotReplaceTheDesignFont) {
    // Fonts set by class name also reach subclasses, and they apply to the whole process, hence
    // the loop at the end that puts the default font back for the same four names.
    const char* const kinds[] = {"QPushButton", "QAbstractButton", "QCheckBox", "QLabel"};
    QFont large(QStringLiteral("DejaVu Serif"));
    large.setPixelSize(16);
    for (const char* kind : kinds)
        QApplication::setFont(large, kind);
    {
        // The windows are built here and not by the fixture, because the fixture would create them
        // before the fonts above are set. The inner block destroys them before the fonts change
        // back.
        MessageBoxRecorder boxes{IDCANCEL};
        PixamundWindows windows;
        for (QWidget* window : FixedGeometryWindows(windows)) {
            SCOPED_TRACE(window->objectName().toStdString());
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            // Push buttons and check boxes both derive from QAbstractButton, so one search at
            // every depth finds them.
            for (const QWidget* control : window->findChildren<QAbstractButton*>()) {
                if (!control->isVisibleTo(window))
                    continue; // e.g. the menu bar's overflow button
                const QFontInfo font(control->font());
                EXPECT_EQ(font.family().toStdString(), "Liberation Sans")
                    << control->objectName().toStdString();
                EXPECT_EQ(font.pixelSize(), 11) << control->objectName().toStdString();
            }
            EXPECT_THAT(test::ClippedCaptions(*window), IsEmpty());
            window->hide();
        }
    }
    for (const char* kind : kinds)
        QApplication::setFont(QApplication::font(), kind);
}

// Rectangles of the panel's controls in the coordinates of the window.
std::vector<std::pair<QString, QRect>> ControlsInWindow(const QWidget* panel) {
    // Only direct children count: a control's own inner widgets lie inside it and would be
    // reported as overlapping it. Hidden children are included. All rectangles share the window's
    // origin, so those of different panels can be compared with the client area.
    std::vector<std::pair<QString, QRect>> controls;
    for (const QWidget* control : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        controls.emplace_back(control->objectName(),
                              QRect(control->mapTo(panel->window(), QPoint()), control->size()));
    return controls;
}

TEST_F(MainWindow, AtItsSmallestSizeToolBarAndEditorPanelStayWhole) {
    showForm();
    // Qt raises a requested size to the widget's minimum, so asking for 1 by 1 yields the smallest
    // size the window permits.
    form.resize(1, 1);
    QApplication::processEvents();
    const QSize smallest = form.size();
    EXPECT_EQ(smallest, form.minimumSize());
    EXPECT_GT(smallest.width(), 1);
    EXPECT_LE(smallest.width(), 780) << "the design size is allowed";
    EXPECT_LE(smallest.height(), 580);

    const QWidget* client = form.centralWidget();
    const QRect clientArea(client->mapTo(&form, QPoint()), client->size());
    for (const QWidget* panel : {form.Panel1, form.Panel2}) {
        const auto controls = ControlsInWindow(panel);
        // Guards against an empty pass: with no children found, the loop below would check
        // nothing.
        ASSERT_GE(controls.size(), 5U);
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const auto& [name, rect] = controls[i];
            SCOPED_TRACE(name.toStdString());
            // A control may touch the border: QRect::contains accepts a rectangle that shares an
            // edge with the outer one.
            EXPECT_TRUE(clientArea.contains(rect)) << "outside the client area";
            EXPECT_TRUE(QRect(panel->mapTo(&form, QPoint()), panel->size()).contains(rect))
                << "outside its panel";
            // Starting at i + 1 compares each pair once, so five controls give ten comparisons.
            // Neighbours that merely adjoin pass, since covering x 0 to 9 and x 10 to 19 shares no
            // pixel.
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(rect.intersects(controls[j].second))
                    << "overlaps " << controls[j].first.toStdString();
        }
    }
    // One pixel narrower or lower is refused.
    form.resize(smallest.width() - 1, smallest.height() - 1);
    QApplication::processEvents();
    EXPECT_EQ(form.size(), smallest);
}

TEST_F(MainWindow, OuterSizeIncludesTheFrame) {
    showForm();
    QApplication::processEvents();
    // The position and the 780 by 580 belong to the outer rectangle, frame included. If the size
    // were applied to the client area, the frame would come on top and this would fail.
    EXPECT_EQ(form.frameGeometry(), QRect(192, 122, 780, 580));
    // The offscreen platform draws a frame of its own: the client area gives
    // way to it.
    const QRect outer = form.frameGeometry();
    const QRect client = form.geometry();
    EXPECT_TRUE(outer.contains(client));
    // Strictly smaller, so a window without any frame fails here too.
    EXPECT_LT(client.width(), 780);
    EXPECT_LT(client.height(), 580);
}

} // namespace
} // namespace pix
