// Printing at true size, proved on paper: the single photo and the sheet go
// through QPrinter's PDF output at the printer's resolution (1200 dpi), and
// poppler's tools measure the file: the embedded photo's pixels and
// resolution, and where the dark photo lies on the page, to 0.1 mm.
#include "editor/MainUnit.h"
#include "output/CurrentPrinter.h"
#include "output/DruckFUnit.h"
#include "output/PhotoPrintCommands.h"
#include "output/PhotoPrinting.h"
#include "output/PrinterSetupDialog.h"
#include "output/SheetPrinting.h"
#include "platform/gdi/MessageBoxRecorder.h"
#include "platform/rx/TRxSpinEdit.h"
#include "tests/output/PrintExpectations.h"
#include "tests/output/PrintMeasure.h"
#include "tests/output/PrintTestPhoto.h"
#include "tests/support/ModalCheck.h"
#include "widgets/ButtonsXP.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

namespace pix {
namespace {

using test::ExpectDefaultSheetCopies;
using test::ExpectSpan;
using test::ToleranceMm;

// Each test gets a fresh fixture and so its own temporary folder, removed with its files
// afterwards. A skip in SetUp keeps the test body from running.
class PdfPrint : public testing::Test {
protected:
    void SetUp() override {
        if (const QString missing = test::PopplerMissing(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << "; the printed page cannot be measured";
        ASSERT_TRUE(dir_.isValid());
    }
    // A PDF printer on A4 at the printer's own resolution.
    std::unique_ptr<QPrinter> PdfPrinter(const QString& name) const {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(dir_.filePath(name));
        // Set explicitly, since the default paper can depend on the system's settings.
        printer->setPageSize(QPageSize(QPageSize::A4));
        return printer;
    }

    QTemporaryDir dir_;
    test::DarkPhoto photo_;
    MessageBoxRecorder boxes_;
};

// The asked margins place the photo's top-left corner; the expected area is what remains of its 35
// x 45 mm on the paper.
struct MarginCase {
    double Left, Top;      // asked, mm
    double X0, X1, Y0, Y1; // the dark area on the paper, mm
};

// Found by GoogleTest through the argument's type, so a failing case is shown by its margins
// instead of raw bytes.
void PrintTo(const MarginCase& c, std::ostream* os) {
    *os << "margins " << c.Left << " / " << c.Top << " mm";
}

class PdfPhotoMargins : public PdfPrint, public testing::WithParamInterface<MarginCase> {};

TEST_P(PdfPhotoMargins, PhotoLiesAtTheMarginsAtTrueSize) {
    const MarginCase c = GetParam();
    const auto printer = PdfPrinter(QStringLiteral("photo.pdf"));
    // The pixel counts below hold for this resolution only.
    ASSERT_EQ(printer->resolution(), 1200);
    ASSERT_TRUE(PrintPhoto(*printer, photo_.picture(), c.Left, c.Top));
    EXPECT_TRUE(boxes_.texts().empty());

    // The printer object still exists here, so the file has to be complete as soon as PrintPhoto
    // returns.
    const auto images = test::ListPdfImages(printer->outputFileName());
    ASSERT_EQ(images.size(), 1u);
    // The fraction is dropped, not rounded: 35 / 25.4 * 1200 = 1653.54 gives 1653, and 45 / 25.4 *
    // 1200 = 2125.98 gives 2125.
    EXPECT_EQ(images[0].Width, 1653); // 35 mm at 1200 dpi, one pixel per printer dot
    EXPECT_EQ(images[0].Height, 2125);
    EXPECT_EQ(images[0].XPpi, 1200);
    EXPECT_EQ(images[0].YPpi, 1200);

    // The measured square must reach past the photo, or its own edge would pass for the photo's.
    // The farthest edge among the cases lies at 60 mm.
    const auto page = test::MeasureDarkAreas(printer->outputFileName(), 80.0, 80.0);
    ASSERT_TRUE(page.has_value());
    ASSERT_EQ(page->Columns.size(), 1u);
    ASSERT_EQ(page->Rows.size(), 1u);
    ExpectSpan(page->Columns[0], c.X0, c.X1, "photo across");
    ExpectSpan(page->Rows[0], c.Y0, c.Y1, "photo down");
}

// A negative margin shortens the visible part: -5 + 35 leaves 0 to 30 mm across, and -12.5 + 45
// leaves 0 to 32.5 mm down.
INSTANTIATE_TEST_SUITE_P(Margins, PdfPhotoMargins,
                         testing::Values(MarginCase{15, 15, 15, 50, 15, 60},
                                         MarginCase{0, 0, 0, 35, 0, 45},
                                         // The paper's edge cuts what lies beyond it.
                                         MarginCase{-5, 10, 0, 30, 10, 55},
                                         MarginCase{20, -12.5, 20, 55, 0, 32.5}));

TEST_F(PdfPrint, DefaultSheetPlacesEightCopiesOfOneEmbeddedPhoto) {
    const auto printer = PdfPrinter(QStringLiteral("sheet.pdf"));
    ASSERT_TRUE(PrintSheet(*printer, photo_.picture(), SheetMm{}));
    EXPECT_TRUE(boxes_.texts().empty());

    const auto images = test::ListPdfImages(printer->outputFileName());
    ASSERT_EQ(images.size(), 8u);
    for (const auto& image : images) {
        // Eight placements with one object number mean the pixels are stored once and drawn eight
        // times.
        EXPECT_EQ(image.ObjectId, images[0].ObjectId) << "the photo is embedded once";
        EXPECT_EQ(image.Width, 1653);
        EXPECT_EQ(image.Height, 2125);
        EXPECT_EQ(image.XPpi, 1200);
    }

    // Large enough for the whole sheet, whose last copy ends near 147.9 mm across and 94.0 mm
    // down.
    const auto page = test::MeasureDarkAreas(printer->outputFileName(), 160.0, 110.0);
    ASSERT_TRUE(page.has_value());
    // At 1200 dpi: margin and gap 94 pixels, copies at x 94, 1841, 3588, 5335
    // and y 94, 2313 (in mm below), each 35 x 45 mm.
    const double xs[] = {1.990, 38.968, 75.946, 112.924};
    // A step is one copy plus one gap: 1653 + 94 = 1747 pixels across, 2125 + 94 = 2219 down. The
    // second row thus starts at 94 + 2219 = 2313 pixels, and 2313 * 25.4 / 1200 = 48.959 mm.
    const double ys[] = {1.990, 48.959};
    ExpectDefaultSheetCopies(*page, xs, ys);
    EXPECT_NEAR(xs[3] + 35.0, 147.9, ToleranceMm) << "the sheet's right margin stays free";
}

TEST_F(PdfPrint, FractionalDocumentSizeIsPrintedExactly) {
    // 2 x 2 in, as a document of inch sizes asks: 50.8 mm, not 51.
    EditorPicture picture = photo_.picture();
    picture.BreitEd = picture.HochEd = 51;
    picture.BreitHundredths = picture.HochHundredths = 5080;
    picture.State.ImageWidthMm = 50.8;
    const auto printer = PdfPrinter(QStringLiteral("inch-sheet.pdf"));
    ASSERT_TRUE(PrintSheet(*printer, picture, SheetMm{}));
    EXPECT_TRUE(boxes_.texts().empty());

    const auto images = test::ListPdfImages(printer->outputFileName());
    ASSERT_EQ(images.size(), 2u) << "two copies across, one row";
    for (const auto& image : images) {
        EXPECT_EQ(image.Width, 2400); // 50.8 mm at 1200 dpi
        EXPECT_EQ(image.Height, 2400);
    }
    const auto page = test::MeasureDarkAreas(printer->outputFileName(), 150.0, 100.0);
    ASSERT_TRUE(page.has_value());
    ASSERT_EQ(page->Columns.size(), 2u);
    ASSERT_EQ(page->Rows.size(), 1u);
    // Margin and gap 94 dots: copies at x 94 and 2588, y 94, each 2400 dots.
    ExpectSpan(page->Columns[0], 1.990, 52.790, "first copy across");
    ExpectSpan(page->Columns[1], 54.780, 105.580, "second copy across");
    ExpectSpan(page->Rows[0], 1.990, 52.790, "copies down");
}

TEST_F(PdfPrint, PhotoPaperWithCutMarksAndBestUseLiesAtTrueSizeFromTheCorner) {
    // A6 upright (105 x 148 mm) holds 2 x 3 copies either way; best use
    // centres the block: at 1200 dpi the sheet is 4960 x 6992 pixels, the
    // block 3400 x 6563 from (780, 214). Marks 4 pixels thin, 23 pixels clear
    // of the photos, at most 236 long.
    const auto printer = PdfPrinter(QStringLiteral("a6.pdf"));
    ASSERT_TRUE(PrintSheet(*printer, photo_.picture(), {105, 148, 2, 2}, SheetOptions{true, true}));
    EXPECT_TRUE(boxes_.texts().empty());
    const auto images = test::ListPdfImages(printer->outputFileName());
    ASSERT_EQ(images.size(), 6u);
    for (const auto& image : images)
        EXPECT_EQ(image.ObjectId, images[0].ObjectId) << "the photo is embedded once";

    const auto page = test::MeasureDarkAreas(printer->outputFileName(), 120.0, 160.0);
    ASSERT_TRUE(page.has_value());
    // Across: the marks left of the block, two photo columns (their edges'
    // marks above and below lie within them), the marks right of it.
    ASSERT_EQ(page->Columns.size(), 4u);
    ExpectSpan(page->Columns[0], 11.028, 16.023, "left marks");
    ExpectSpan(page->Columns[1], 16.510, 51.498, "first column");
    ExpectSpan(page->Columns[2], 53.488, 88.476, "second column");
    ExpectSpan(page->Columns[3], 88.963, 93.959, "right marks");
    // Down: marks from the paper's top edge, three rows, marks to the sheet's bottom edge.
    ASSERT_EQ(page->Rows.size(), 5u);
    ExpectSpan(page->Rows[0], 0.0, 4.043, "top marks");
    ExpectSpan(page->Rows[1], 4.530, 49.509, "first row");
    ExpectSpan(page->Rows[2], 51.498, 96.477, "second row");
    ExpectSpan(page->Rows[3], 98.467, 143.446, "third row");
    ExpectSpan(page->Rows[4], 143.933, 147.996, "bottom marks");
    // A mark on the first column's left edge, clear of the photo below it.
    EXPECT_TRUE(page->DarkAt(16.51, 2.0));
    EXPECT_FALSE(page->DarkAt(16.51, 4.3)) << "the clearance above the photo stays white";
    EXPECT_FALSE(page->DarkAt(17.5, 2.0)) << "a thin mark, not a bar";
    EXPECT_TRUE(page->DarkAt(34.0, 27.0)) << "a copy";
}

TEST_F(PdfPrint, BestUseTurnsThePageForTheJobAndGivesTheOrientationBack) {
    // 10 x 15 cm paper upright holds six; turned, eight: the job's page is
    // landscape, 7086 x 4724 pixels at 1200 dpi, the block of 4 x 2 copies
    // centred from (96, 190).
    auto printer = PdfPrinter(QStringLiteral("postcard.pdf"));
    printer->setPageSize(QPageSize(QSizeF(100, 150), QPageSize::Millimeter));
    printer->setPageOrientation(QPageLayout::Portrait);
    ASSERT_TRUE(
        PrintSheet(*printer, photo_.picture(), {100, 150, 2, 2}, SheetOptions{false, true}));
    EXPECT_TRUE(boxes_.texts().empty());
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Portrait)
        << "the printer's own orientation is given back";
    EXPECT_EQ(test::ListPdfImages(printer->outputFileName()).size(), 8u);

    const auto page = test::MeasureDarkAreas(printer->outputFileName(), 150.0, 100.0);
    ASSERT_TRUE(page.has_value());
    const double xs[] = {2.032, 39.010, 75.988, 112.966};
    const double ys[] = {4.022, 50.990};
    ExpectDefaultSheetCopies(*page, xs, ys);
}

TEST_F(PdfPrint, UnwritableOutputIsReportedAndLeavesNoFile) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The folder "missing" is not created in the fresh temporary folder, so the file cannot be
    // opened for writing.
    const QString path = dir_.filePath(QStringLiteral("missing/photo.pdf"));
    printer.setOutputFileName(path);
    EXPECT_FALSE(PrintPhoto(printer, photo_.picture(), 15, 15));
    // Exactly one box is required before its fields are read; a second report of the same failure
    // would also fail here.
    ASSERT_EQ(boxes_.requests().size(), 1u);
    EXPECT_NE(boxes_.requests()[0].text.find("konnte nicht angelegt werden"), std::string::npos)
        << boxes_.requests()[0].text;
    EXPECT_EQ(boxes_.requests()[0].caption, std::optional<std::string>("Pixamund"));
    EXPECT_EQ(boxes_.requests()[0].type, UINT(MB_OK | MB_ICONERROR));
    EXPECT_FALSE(QFile::exists(path));
}

// "Drucken einzeln" on the real main window and print-margin dialog, the
// current printer pointed at a PDF file.
class PrintSingleCommand : public PdfPrint {
protected:
    // The constructor body runs after both members exist, so the commands can take druckForm_
    // although it is declared after form_. It is the same dialog that AnswerMargins fills in.
    PrintSingleCommand() { form_.SetPrintCommands(MakePrintCommands(druckForm_)); }
    void SetUp() override {
        // A skip in the base SetUp returns from that function only; the lines below still run, the
        // test body does not.
        PdfPrint::SetUp();
        CurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
        // The current printer does not belong to the fixture, so each test points it at its own
        // folder again.
        CurrentPrinter().setOutputFileName(dir_.filePath(QStringLiteral("command.pdf")));
        // The command prints the window's own picture, not photo_. At 35 mm wide these 35 x 46
        // pixels are 46 mm tall, enough to cover the photo's 45 mm.
        form_.CurrentDib.reset(newdib(35, 46, 24, nullptr, 0));
        for (int y = 0; y < 46; ++y)
            for (int x = 0; x < 35; ++x)
                setpixel(form_.CurrentDib.get(), x, y, 0x202020u);
    }
    // Answers the next modal dialog with keys typed into the margins, then key.
    void AnswerMargins(const QString& left, const QString& top, Qt::Key key) {
        // Call this before triggering the command: trigger() blocks while the modal dialog is
        // open, and the timer fires inside that dialog's event loop.
        QTimer::singleShot(0, &druckForm_, [this, left, top, key] {
            EXPECT_TRUE(druckForm_.isVisible()) << "the print-margin dialog is shown";
            for (auto [edit, text] :
                 {std::pair{druckForm_.RandXEd, left}, {druckForm_.RandYED, top}}) {
                // Selecting first makes the typed text replace the margin already there instead of
                // being added to it.
                edit->selectAll();
                QTest::keyClicks(edit, text);
            }
            QTest::keyClick(druckForm_.RandYED, key);
            // If the key did not close the dialog, it is closed here, so that a failing test ends
            // instead of waiting for input.
            if (druckForm_.isVisible())
                druckForm_.done(QDialog::Rejected);
        });
    }

    TMainForm form_;
    TDruckForm druckForm_;
};

TEST_F(PrintSingleCommand, OkPrintsAtTheTypedMargins) {
    AnswerMargins(QStringLiteral("0"), QStringLiteral("-7"), Qt::Key_Return);
    form_.Drucken1->trigger();
    const QString pdf = CurrentPrinter().outputFileName();
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(boxes_.texts().empty());
    const auto page = test::MeasureDarkAreas(pdf, 60.0, 60.0);
    ASSERT_TRUE(page.has_value());
    ASSERT_EQ(page->Columns.size(), 1u);
    ASSERT_EQ(page->Rows.size(), 1u);
    ExpectSpan(page->Columns[0], 0.0, 35.0, "photo across");
    // The margin of -7 mm puts the top 7 mm off the paper, leaving 45 - 7 = 38 mm.
    ExpectSpan(page->Rows[0], 0.0, 38.0, "photo down");
}

TEST_F(PrintSingleCommand, CancelPrintsNothing) {
    // Both margins are ordinary values, so it is the Escape key alone that keeps the file from
    // being made.
    AnswerMargins(QStringLiteral("10"), QStringLiteral("10"), Qt::Key_Escape);
    form_.Drucken1->trigger();
    EXPECT_FALSE(QFile::exists(CurrentPrinter().outputFileName()));
    EXPECT_TRUE(boxes_.texts().empty());
}

TEST_F(PrintSingleCommand, PrinterSetUpOffersPrinterAndPaperForTheCurrentPrinter) {
    for (const auto& start :
         std::vector<std::function<void()>>{[this] { form_.Druckereinrichten1->trigger(); },
                                            [this] {
                                                form_.BitBtnXP3->click();
                                            }}) {
        const QPrinter* shownFor = nullptr;
        QStringList buttons;
        const test::OnNextModal answer([&](QWidget& modal) {
            auto* dialog = qobject_cast<PrinterSetupDialog*>(&modal);
            ASSERT_NE(dialog, nullptr) << "another dialog: " << modal.metaObject()->className();
            shownFor = dialog->printer();
            for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
                if (button->isVisibleTo(dialog))
                    buttons << button->text();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        start();
        EXPECT_EQ(shownFor, &CurrentPrinter());
        EXPECT_THAT(buttons, testing::UnorderedElementsAre(QStringLiteral("OK"),
                                                           QStringLiteral("Abbrechen")));
    }
    EXPECT_TRUE(boxes_.texts().empty());
    EXPECT_EQ(CurrentPrinter().outputFormat(), QPrinter::PdfFormat) << "cancelled: unchanged";
}

// Uses no fixture, so it runs without poppler too, and shows the items enabled on a window that
// was given no print commands here.
TEST(PrintMenu, PrintItemsAndPrinterButtonAreEnabled) {
    TMainForm form;
    EXPECT_TRUE(form.Drucken1->isEnabled());
    EXPECT_TRUE(form.Druckereinrichten1->isEnabled());
    EXPECT_TRUE(form.BitBtnXP3->isEnabled());
}

} // namespace
} // namespace pix
