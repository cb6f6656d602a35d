// The sheet dialog on real widgets: design, the preview at the paint box's
// resolution, the sheet bitmap, the sheet save through the shared save flow
// and the print hook.
#include "editor/core/PassBit.h"
#include "output/BlattSpeichernFUnit.h"
#include "output/DPIFUnit.h"
#include "output/SheetPaintBox.h"
#include "output/core/SheetRender.h"
#include "platform/gdi/MessageBoxRecorder.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"
#include "platform/rx/TRxSpinEdit.h"
#include "tests/output/SavedFile.h"
#include "tests/support/ModalCheck.h"
#include "tests/widgets/CaptionFit.h"
#include "widgets/ButtonsXP.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <deque>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pix {
namespace {

// The alpha byte is FF because QImage::pixel() reports RGB32 pixels as opaque. The fixture paints
// with the same colours without alpha, 0x0000FF and 0xFF0000.
constexpr QRgb Blue = 0xFF0000FF;
constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb White = 0xFFFFFFFF;

// The horizontal resolution of the desktop. Tests with fixed pixel figures skip themselves when it
// is not 96; the others compute their layout from it.
int DisplayDpi() {
    const WindowDC display(GetDesktopWindow());
    return GetDeviceCaps(display.get(), LOGPIXELSX);
}

// Runs the real form with its surroundings replaced: photos come from two DIBs in memory, file
// dialogs are answered from a queue, message boxes are recorded and answered with IDOK, and files
// go to a temporary directory. A test that saves queues its answer first and then clicks.
class SheetDialog : public testing::Test {
protected:
    SheetDialog() {
        // A blue image covering the whole 35 x 45 mm photo.
        // A red one to frame instead.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 70; ++x) {
                // A single colour per image makes the expected pixel independent of how the photo
                // is scaled into each copy.
                setpixel(image_.get(), x, y, 0x0000FF);
                setpixel(redImage_.get(), x, y, 0xFF0000);
            }
        // framed_ is read at each call and not when the source is set, so a test can change the
        // photo later by pointing framed_ at the other image.
        form_.SetPhotoSource([this] {
            EditorPicture photo;
            photo.CurrentDib = framed_->get();
            return photo;
        });
        form_.SetResolutionDialog(&dpiForm_);
        // An empty queue gives std::nullopt, the same answer as a cancelled dialog. A save dialog
        // that a test did not plan for therefore ends the save instead of waiting for input.
        form_.SaveDialog1.SetHandler([this](const FileDialogRequest&) {
            std::optional<FileDialogChoice> answer;
            if (!answers_.empty()) {
                answer = answers_.front();
                answers_.pop_front();
            }
            return answer;
        });
    }

    // A failed ASSERT in here returns from this helper only. The calling test runs on, although it
    // is already marked as failed.
    void Show() {
        form_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
    }
    // Replaces the whole text as a user would, keystroke by keystroke. The edit keeps the focus
    // afterwards, so a value out of range stays as typed until something else takes the focus, and
    // that includes a Type() into another edit. An empty text needs its own branch because
    // keyClicks() with no characters would leave the old value in place.
    static void Type(TRxSpinEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
    }
    // The preview's pixel at paint-box point (x, y).
    QRgb Preview(int x, int y) const {
        // The raster holds only a part of the paint box, so the point is shifted by the raster's
        // origin. The point must lie inside that part: QImage::pixel() gives no usable colour
        // outside the image. PaintedWith() checks this first; direct callers have to know it.
        const QPoint at = QPoint(x, y) - form_.PaintBox1->rasterOrigin();
        return form_.PaintBox1->raster().pixel(at);
    }
    // Hidden files are listed too, so a leftover under a dotted name also counts as something
    // written.
    QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

    // The sheet in paint-box pixels at the display's resolution.
    static SheetPixels DefaultLayout() {
        // The lower limit of 1 keeps the layout usable on a display that reports no resolution.
        return SheetPixelsAt(SheetMm{}, 35, 45, std::max(1, DisplayDpi()));
    }
    // Waits (up to 5 s) until the paint box is painted with colour at (x, y).
    bool PaintedWith(int x, int y, QRgb colour) {
        // Qt's event loop runs between the polls, so paint events still pending can be delivered.
        // The valid() test comes first because the raster may not reach the point yet.
        return QTest::qWaitFor(
            [&] {
                const QPoint at = QPoint(x, y) - form_.PaintBox1->rasterOrigin();
                return form_.PaintBox1->raster().valid(at) && Preview(x, y) == colour;
            },
            5000);
    }

    // Members are destroyed in reverse order, so the form goes before the resolution dialog and
    // the images it was given. Keep form_ below them.
    DibOwner image_{newdib(70, 100, 24, nullptr, 0)};
    DibOwner redImage_{newdib(70, 100, 24, nullptr, 0)};
    const DibOwner* framed_ = &image_;
    TDPIForm dpiForm_;
    TBlattSpeichernForm form_;
    MessageBoxRecorder boxes_{IDOK};
    QTemporaryDir dir_;
    std::deque<std::optional<FileDialogChoice>> answers_;
};

TEST_F(SheetDialog, DesignAsLaidOut) {
    // The global pointer has to refer to the form under test.
    EXPECT_EQ(BlattSpeichernForm, &form_);
    EXPECT_EQ(form_.windowTitle(), QStringLiteral("Blatt speichern/drucken"));
    EXPECT_EQ(form_.size(), QSize(780, 580));
    EXPECT_NE(form_.minimumSize(), form_.maximumSize()) << "sizeable";
    EXPECT_EQ(form_.Panel1->height(), 89);
    EXPECT_EQ(form_.Panel1->geometry().topLeft(), QPoint(0, 0));

    EXPECT_EQ(form_.BitBtn1->text(), QStringLiteral("Zurück zum Hauptprogramm..."));
    EXPECT_EQ(form_.BitBtn1->kind(), TBitBtnXP::Kind::OK);
    EXPECT_TRUE(form_.BitBtn1->isDefault());
    EXPECT_EQ(form_.BitBtn2->text(), QStringLiteral("Blatt Speichern..."));
    EXPECT_EQ(form_.DruckBtn->text(), QStringLiteral("Blatt drucken"));
    for (TBitBtnXP* button : {form_.BitBtn1, form_.BitBtn2, form_.DruckBtn}) {
        EXPECT_EQ(button->parentWidget(), form_.Panel1);
        EXPECT_FALSE(button->icon().isNull()) << "with a picture";
    }

    // One row per edit with the widgets that belong to it, so the same checks run over the four
    // rows and SCOPED_TRACE names the failing one.
    struct Edit {
        TRxSpinEdit* edit;
        QLabel* label;
        const char* caption;
        QLabel* unit;
        double value;
    };
    const Edit edits[] = {{form_.BreitEd, form_.Label1, "Blatt Breite:", form_.Label5, 150},
                          {form_.HochEd, form_.Label2, "Blatt Höhe:", form_.Label6, 100},
                          {form_.RandEd, form_.Label3, "Rand:", form_.Label7, 2},
                          {form_.AbstandEd, form_.Label4, "Abstand:", form_.Label8, 2}};
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.caption);
        EXPECT_EQ(e.edit->valueType(), TRxSpinEdit::ValueType::Float);
        // Compared exactly, which is sound because these whole numbers have exact floating-point
        // forms.
        EXPECT_EQ(e.edit->value(), e.value);
        EXPECT_EQ(e.edit->minValue(), 1);
        EXPECT_EQ(e.edit->maxValue(), 1000);
        EXPECT_EQ(e.label->text(), QString::fromUtf8(e.caption));
        EXPECT_EQ(e.unit->text(), QStringLiteral("mm"));
        // Label before the edit, "mm" after it, all in the panel right of the buttons.
        EXPECT_LT(e.label->geometry().right(), e.edit->geometry().left());
        EXPECT_LT(e.edit->geometry().right(), e.unit->geometry().left());
        EXPECT_GT(e.label->geometry().left(), form_.BitBtn1->geometry().right());
    }
    // Two columns: width and height, margin and gap.
    EXPECT_EQ(form_.BreitEd->x(), form_.HochEd->x());
    EXPECT_EQ(form_.RandEd->x(), form_.AbstandEd->x());
    EXPECT_GT(form_.RandEd->x(), form_.Label5->geometry().right());

    // This has to be checked before Show(), because the first opening brings the box to the size
    // of the sheet.
    EXPECT_EQ(form_.PaintBox1->size(), QSize(105, 105)) << "until the first preview";
    EXPECT_EQ(form_.ScrollBox1->widget(), form_.PaintBox1);
    EXPECT_EQ(form_.ScrollBox1->viewport()->palette().color(QPalette::Window),
              form_.palette().color(QPalette::Dark))
        << "workspace colour";
    EXPECT_TRUE(form_.StatusBar1->currentMessage().isEmpty());

    Show();
    // QRect::bottom() is the last row inside the rectangle, hence the height minus one.
    EXPECT_EQ(form_.StatusBar1->geometry().bottom(), form_.height() - 1) << "along the bottom";
    EXPECT_THAT(test::ClippedCaptions(form_), testing::IsEmpty());
}

TEST_F(SheetDialog, PreviewAtTheScreensResolutionAndRedrawnOnEveryChange) {
    if (DisplayDpi() != 96)
        GTEST_SKIP() << "the figures are for a 96-dpi display, this one has " << DisplayDpi();
    Show();
    // Called by hand because no value has been typed yet. The checks below read the raster
    // straight after it, without waiting for a paint event.
    form_.BreitEdChange();
    // 566 x 377 sheet, 132 x 170 photos at x 7, 146, 285, 424 and y 7, 184.
    EXPECT_EQ(form_.PaintBox1->size(), QSize(566, 377));
    // The points come mostly as neighbours on either side of an edge: the first copy ends at 7 +
    // 132 - 1 = 138, so 139 is already white, and the last one ends at 424 + 132 - 1 = 555 and 184
    // + 170 - 1 = 353.
    for (const auto& [x, y, colour] : {std::tuple{7, 7, Blue},
                                       {138, 176, Blue},
                                       {139, 7, White},
                                       {145, 100, White},
                                       {146, 7, Blue},
                                       {424, 184, Blue},
                                       {555, 353, Blue},
                                       {556, 353, White},
                                       {555, 354, White},
                                       {6, 6, White},
                                       {565, 376, White}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        EXPECT_EQ(Preview(x, y), colour);
    }

    // Each keystroke resizes and redraws at once; a narrower sheet uncovers
    // the workspace.
    Type(form_.BreitEd, QStringLiteral("100"));
    // 100 mm at 96 dpi is 377.95, cut to 377 pixels.
    EXPECT_EQ(form_.PaintBox1->width(), 377);
    EXPECT_EQ(Preview(146, 7), Blue);
    EXPECT_EQ(Preview(285, 7), White) << "no third column: 285 + 132 > 377 - 7";
    Type(form_.AbstandEd, QStringLiteral("20"));
    EXPECT_EQ(Preview(146, 7), White) << "the gap is now 75 pixels";
    // The 20 mm gap is 75.59 pixels, cut to 75, so the second column moves to 7 + 132 + 75 = 214.
    // It still fits, since 214 + 132 = 346 stays below 377 - 7.
    EXPECT_EQ(Preview(214, 7), Blue);
    // An emptied edit reads 1 mm: a sheet 3 pixels high, no copy.
    Type(form_.HochEd, QString());
    EXPECT_EQ(form_.PaintBox1->height(), 3);
    EXPECT_EQ(Preview(7, 1), White);
}

TEST_F(SheetDialog, TheFirstOpeningShowsTheWholeSheetAtOnce) {
    const SheetPixels layout = DefaultLayout();
    Show(); // no value changed: only Qt's own paint events
    // Waits for the size first, because the visible part read below depends on it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form_.PaintBox1->size() == QSize(int(layout.W), int(layout.H)); }, 5000))
        << "the paint box stays " << form_.PaintBox1->width() << " x " << form_.PaintBox1->height();
    const QRect shown = form_.PaintBox1->visiblePart();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The raster may be smaller than the sheet but has to cover what the scroll box shows,
            // otherwise a part of the view would stay blank.
            return QRect(form_.PaintBox1->rasterOrigin(), form_.PaintBox1->raster().size())
                .contains(shown);
        },
        5000))
        << "the part in view is not painted";
    // The first copy and, where in view, the last one's bottom-right corner.
    EXPECT_EQ(Preview(int(layout.m), int(layout.m)), Blue);
    // Fourth column, second row: at 96 dpi this is 7 + 3 * 139 + 132 - 1 = 555 and 7 + 7 + 2 * 170
    // - 1 = 353. On a display with a higher resolution the corner can lie outside the view, where
    // the raster need not reach, hence the condition below.
    const QPoint lastCorner(int(layout.m + 3 * (layout.w + layout.g) + layout.w - 1),
                            int(layout.m + layout.g + 2 * layout.h - 1));
    if (shown.contains(lastCorner)) {
        EXPECT_EQ(Preview(lastCorner.x(), lastCorner.y()), Blue);
    }
}

TEST_F(SheetDialog, EachOpeningShowsThePhotoOfThatMoment) {
    const int m = int(DefaultLayout().m);
    Show();
    // The blue photo must have been shown before the form is hidden. Without this wait the red one
    // could pass simply because nothing had been painted earlier.
    ASSERT_TRUE(PaintedWith(m, m, Blue)) << "the first photo never showed";
    form_.hide();
    framed_ = &redImage_; // another photo framed in the main window meanwhile
    Show();
    EXPECT_TRUE(PaintedWith(m, m, Red)) << "the preview still shows the photo of the first opening";
    // The bitmap is made at 96 dpi whatever the display has, so its first copy starts at 7, 7 and
    // the point 10, 10 lies inside it.
    const UniqueBitmap sheet = form_.GetPassBitBlatt(96);
    EXPECT_EQ(test::PixelsOfBitmap(sheet.get()).pixel(10, 10), Red) << "as the sheet is saved";
}

TEST_F(SheetDialog, TypedMinusReachesTheLayoutUntilTheEditLosesTheFocus) {
    Show();
    for (TRxSpinEdit* edit : {form_.RandEd, form_.AbstandEd, form_.BreitEd, form_.HochEd}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        // The minimum of 1 is not enforced while typing; only leaving the edit does that. Both
        // states are checked because the layout has to cope with the value in between.
        Type(edit, QStringLiteral("-35"));
        EXPECT_EQ(edit->text(), QStringLiteral("-35"));
        EXPECT_EQ(edit->value(), -35);
        form_.BitBtn1->setFocus(); // leaving the edit brings it into range
        EXPECT_EQ(edit->value(), 1);
    }
    Type(form_.AbstandEd, QStringLiteral("-35"));
    // Read before the next Type(), which takes the focus away and would bring the gap back to 1.
    EXPECT_EQ(form_.SheetValues().Gap, -35);
    Type(form_.RandEd, QStringLiteral("-0.5"));
    EXPECT_EQ(form_.SheetValues().Margin, -0.5);
}

TEST_F(SheetDialog, ValuesTypedFarBeyondTheRangeKeepThePreviewBounded) {
    Show();
    // Typed, not yet brought into range (the edit keeps the focus).
    Type(form_.BreitEd, QStringLiteral("1e12"));
    // Billions of columns: the box stops at its largest side, the raster holds
    // only what the scroll box shows.
    EXPECT_EQ(form_.PaintBox1->width(), TBlattSpeichernForm::MaxPreviewSide);
    // The limit on the raster is the viewport and not the box, so the memory needed does not grow
    // with the typed width.
    const QSize viewport = form_.ScrollBox1->viewport()->size();
    EXPECT_LE(form_.PaintBox1->raster().width(), viewport.width());
    EXPECT_LE(form_.PaintBox1->raster().height(), viewport.height());
    EXPECT_EQ(Preview(40, 40), Blue);
    // Scrolling far out renders the part that comes into view.
    form_.ScrollBox1->horizontalScrollBar()->setValue(20000);
    // repaint() paints at once, while a scheduled update would leave the old raster in place for
    // the next checks.
    form_.PaintBox1->repaint();
    // The bound lies 1000 pixels below the scroll position, so the raster may begin somewhat
    // before the visible part.
    EXPECT_GE(form_.PaintBox1->rasterOrigin().x(), 19000);
    // At 96 dpi columns repeat every 132 + 7 = 139 pixels. Column 143, counted from zero, starts
    // at 7 + 143 * 139 = 19884 and ends at 20015, so 20010 falls on a photo and not in a gap.
    EXPECT_EQ(Preview(20010, 40), Blue);
}

TEST_F(SheetDialog, SheetBitmapAt600Dpi) {
    // The bitmap is made from the values in the edits and the photo source; the form need not be
    // shown. 150 mm at 600 dpi is 3543.3 pixels and 100 mm is 2362.2, both cut to whole pixels.
    const UniqueBitmap sheet = form_.GetPassBitBlatt(600);
    const QImage pixels = test::PixelsOfBitmap(sheet.get());
    ASSERT_EQ(pixels.size(), QSize(3543, 2362));
    // Copies of 826 x 1062 at x 47, 920, 1793, 2666 and y 47, 1156.
    for (const auto& [x, y, colour] : {std::tuple{47, 47, Blue},
                                       {872, 1108, Blue},
                                       {873, 47, White},
                                       {919, 47, White},
                                       {920, 47, Blue},
                                       {3491, 2217, Blue},
                                       {3492, 2217, White},
                                       {3491, 2218, White},
                                       {46, 46, White},
                                       {3542, 2361, White}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        EXPECT_EQ(pixels.pixel(x, y), colour);
    }
}

TEST_F(SheetDialog, ASheetTooLargeForABitmapNamesTheSizeAndTheLargestResolution) {
    // 1000 is the largest value the edits accept, so this sheet can be reached by ordinary input.
    form_.BreitEd->setValue(1000);
    form_.HochEd->setValue(1000);
    // Caught by hand instead of with EXPECT_THROW because the text is checked as well. At 4800 dpi
    // the side is 1000 / 25.4 * 4800 = 188976.4, cut to 188976.
    try {
        (void)form_.GetPassBitBlatt(4800);
        FAIL() << "no error";
    } catch (const SheetBitmapError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("188976 × 188976 Pixel bei 4800 dpi"), std::string::npos) << text;
        EXPECT_NE(text.find("Höchstens 588 dpi"), std::string::npos) << text;
    }
    // The figure in the message and the one from LargestSheetDpi() have to agree. At 588 dpi the
    // side is 23149 pixels.
    EXPECT_EQ(LargestSheetDpi(form_.SheetValues(), 4800), 588);
}

TEST_F(SheetDialog, SaveWritesTheSheetAtTheChosenResolutionThroughItsOwnSaveDialog) {
    answers_.push_back(FileDialogChoice{dir_.filePath(QStringLiteral("blatt")), 13}); // PNG
    // Has to be in place before the click: the modal dialog runs its own event loop inside
    // mouseClick(), which returns only after the keys sent here have closed it.
    const test::OnNextModal resolution([](QWidget& dialog) {
        auto* edit = dialog.findChild<TRxSpinEdit*>(QStringLiteral("DPIED"));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("96"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    QTest::mouseClick(form_.BitBtn2, Qt::LeftButton);
    EXPECT_TRUE(boxes_.requests().empty());
    const QString file = dir_.filePath(QStringLiteral("blatt.png"));
    const QImage saved = test::DecodeWithLibrary(file);
    const UniqueBitmap expected = form_.GetPassBitBlatt(96);
    // Both images are brought to one format first, because QImage treats images of different
    // formats as unequal even when they show the same colours.
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32),
              test::PixelsOfBitmap(expected.get()).convertToFormat(QImage::Format_RGB32));
    const test::StoredResolution stored = test::ReadStoredResolution(test::ReadAll(file));
    // 96 / 0.0254 = 3779.5, rounded up, whereas lengths in the layout are cut.
    EXPECT_EQ(stored.X, 3780) << "96 dpi in pixels per metre";
    // The name is kept as the user gave it, without the .png that the file on disk received.
    EXPECT_EQ(form_.SaveDialog1.FileName, dir_.filePath(QStringLiteral("blatt")))
        << "offered again next time";
    EXPECT_EQ(form_.SaveDialog1.FilterIndex, 13);
}

TEST_F(SheetDialog, ASheetTooLargeToSaveShowsWhyAndWritesNothing) {
    form_.BreitEd->setValue(1000);
    form_.HochEd->setValue(1000);
    answers_.push_back(FileDialogChoice{dir_.filePath(QStringLiteral("riesig.png")), 13});
    const test::OnNextModal resolution([](QWidget& dialog) {
        auto* edit = dialog.findChild<TRxSpinEdit*>(QStringLiteral("DPIED"));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("4800"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    // The handler is called directly and returns after the resolution dialog is closed and the
    // recorded message box has been answered.
    form_.BitBtn2Click();
    ASSERT_EQ(boxes_.requests().size(), 1u);
    EXPECT_EQ(boxes_.requests()[0].caption, "Pixamund");
    EXPECT_EQ(boxes_.requests()[0].type, UINT(MB_OK | MB_ICONERROR));
    EXPECT_NE(boxes_.requests()[0].text.find("Höchstens 588 dpi"), std::string::npos);
    // The size has to be refused before a file is created, so not even an empty or hidden one may
    // remain.
    EXPECT_TRUE(Files().isEmpty());
}

TEST_F(SheetDialog, CancellingTheSaveDialogWritesNothing) {
    // An explicit cancel. The file name is asked for before the resolution, so cancelling here
    // ends the save with no second dialog.
    answers_.push_back(std::nullopt);
    form_.BitBtn2Click(); // no resolution dialog comes (it would wait forever)
    EXPECT_TRUE(Files().isEmpty());
    EXPECT_TRUE(boxes_.requests().empty());
}

TEST_F(SheetDialog, PrintButtonRunsThePrintCommandAtOnce) {
    int printed = 0;
    form_.SetPrintCommand([&](TBlattSpeichernForm& sheet) {
        EXPECT_EQ(&sheet, &form_);
        ++printed;
    });
    Show();
    QTest::mouseClick(form_.DruckBtn, Qt::LeftButton);
    // Checked straight after the click, so the command has to run inside the click handler and not
    // from a later event.
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no dialog first";
}

TEST_F(SheetDialog, ValuesStayFromOneOpeningToTheNext) {
    form_.RandEd->setValue(5);
    // Set up before exec(), which blocks until the form closes. Return reaches the default button,
    // BitBtn1, whose kind is OK.
    const test::OnNextModal close(
        [](QWidget& dialog) { QTest::keyClick(&dialog, Qt::Key_Return); });
    form_.exec();
    EXPECT_EQ(form_.RandEd->value(), 5);
}

TEST_F(SheetDialog, PaperChoiceAndOptionsSitBelowTheTopPanel) {
    Show();
    // QRect::bottom() is the last row inside the panel, so the next panel starts one further down,
    // with neither gap nor overlap.
    EXPECT_EQ(form_.PaperPanel->y(), form_.Panel1->geometry().bottom() + 1);
    EXPECT_LT(form_.PaperPanel->geometry().bottom(), form_.ScrollBox1->y());
    EXPECT_EQ(form_.PapierLabel->text(), QStringLiteral("Papier:"));
    // Order matters as well as content, because the tests choose a paper by its index.
    const QStringList entries = [&] {
        QStringList list;
        for (int i = 0; i < form_.PapierBox->count(); ++i)
            list << form_.PapierBox->itemText(i);
        return list;
    }();
    EXPECT_EQ(entries, QStringList({QStringLiteral("Eigene Größe"), QStringLiteral("10 × 15 cm"),
                                    QStringLiteral("9 × 13 cm"), QStringLiteral("13 × 18 cm"),
                                    QStringLiteral("4 × 6 in"), QStringLiteral("5 × 7 in"),
                                    QStringLiteral("A6"), QStringLiteral("A5"),
                                    QStringLiteral("A4"), QStringLiteral("Papier des Druckers")}));
    EXPECT_EQ(form_.PapierBox->currentIndex(), TBlattSpeichernForm::OwnSheetEntry);
    EXPECT_EQ(form_.SchnittmarkenCheck->text(), QStringLiteral("Schnittmarken"));
    EXPECT_EQ(form_.AusnutzungCheck->text(), QStringLiteral("Beste Ausnutzung"));
    EXPECT_FALSE(form_.SchnittmarkenCheck->isChecked());
    EXPECT_FALSE(form_.AusnutzungCheck->isChecked());
    EXPECT_FALSE(form_.SheetChoices().CutMarks);
    EXPECT_FALSE(form_.SheetChoices().BestUse);
    EXPECT_THAT(test::ClippedCaptions(form_), testing::IsEmpty());
}

TEST_F(SheetDialog, ChoosingAPaperSetsTheSheetAndTypingGoesBackToOwnSize) {
    Show();
    form_.PapierBox->setCurrentIndex(1); // 10 x 15 cm, upright
    EXPECT_EQ(form_.BreitEd->value(), 100);
    EXPECT_EQ(form_.HochEd->value(), 150);
    const int dpi = std::max(1, DisplayDpi());
    // The expected size is computed at the display's own resolution, so this test needs no 96-dpi
    // screen.
    const SheetPixels upright = SheetPixelsAt({100, 150, 2, 2}, 35, 45, dpi);
    EXPECT_EQ(form_.PaintBox1->size(), QSize(int(upright.W), int(upright.H)));

    // Best use turns the paper: the preview is the landscape sheet.
    form_.AusnutzungCheck->setChecked(true);
    // Upright the paper holds 2 x 3 = 6 copies and turned 4 x 2 = 8, so best use exchanges the
    // sides.
    EXPECT_EQ(form_.PaintBox1->size(), QSize(int(upright.H), int(upright.W)));
    // The temporary bitmap lives until the end of this statement. That is enough, because
    // PixelsOfBitmap() returns a copy.
    const QImage sheet = test::PixelsOfBitmap(form_.GetPassBitBlatt(600).get());
    EXPECT_EQ(sheet.size(), QSize(3543, 2362));

    Type(form_.BreitEd, QStringLiteral("120"));
    // A typed size no longer matches the chosen paper, so the list has to stop naming it.
    EXPECT_EQ(form_.PapierBox->currentIndex(), TBlattSpeichernForm::OwnSheetEntry);
    EXPECT_EQ(form_.HochEd->value(), 150) << "the other value stays";

    // The printer's paper, as its source gives it.
    form_.SetPrinterPaperSource([] { return std::optional<QSizeF>(QSizeF(215.9, 279.4)); });
    form_.PapierBox->setCurrentIndex(form_.PrinterPaperEntry());
    EXPECT_DOUBLE_EQ(form_.BreitEd->value(), 215.9);
    EXPECT_DOUBLE_EQ(form_.HochEd->value(), 279.4);
    // None to be had: the edits stay.
    form_.SetPrinterPaperSource([] { return std::optional<QSizeF>(); });
    // The list must leave the printer entry first: QComboBox sends no change signal when the index
    // stays the same, and the new source would not be asked.
    form_.PapierBox->setCurrentIndex(TBlattSpeichernForm::OwnSheetEntry);
    form_.PapierBox->setCurrentIndex(form_.PrinterPaperEntry());
    // The source had no paper to give, so the width from the earlier choice has to survive.
    EXPECT_DOUBLE_EQ(form_.BreitEd->value(), 215.9);
}

TEST_F(SheetDialog, CutMarksShowInThePreviewOutsideThePhotos) {
    if (DisplayDpi() != 96)
        GTEST_SKIP() << "the figures are for a 96-dpi display, this one has " << DisplayDpi();
    Show();
    form_.BreitEdChange();
    // The same point before the marks are switched on, which shows that the black found later
    // comes from the check box.
    EXPECT_EQ(Preview(7, 3), White);
    form_.SchnittmarkenCheck->setChecked(true);
    // The first column's left edge (x 7): a one-pixel mark from the top edge
    // to 1 pixel above the photo (y 7), none on the photo.
    EXPECT_EQ(Preview(7, 3), 0xFF000000u);
    EXPECT_EQ(Preview(7, 5), 0xFF000000u);
    EXPECT_EQ(Preview(7, 6), White);
    EXPECT_EQ(Preview(7, 7), Blue);
    EXPECT_EQ(Preview(8, 3), White) << "one pixel thin";
    EXPECT_EQ(form_.PaintBox1->size(), QSize(566, 377)) << "the sheet keeps its size";
}

} // namespace
} // namespace pix
