// Printing through a real print queue: a private print scheduler with a queue
// whose device is a file (600 dpi, A4, the job passed on unchanged). The queue
// is chosen by the printer's name, as the printer dialog sets it; the job's
// file is measured as the PDF output is (tolerance 0.1 mm). Failures come
// from the real queue too: none at all, one that refuses jobs, one deleted.
#include "output/PhotoPrinting.h"
#include "output/PrinterSetupDialog.h"
#include "output/SheetPrinting.h"
#include "platform/gdi/MessageBoxRecorder.h"
#include "tests/output/PrintExpectations.h"
#include "tests/output/PrintMeasure.h"
#include "tests/output/PrintTestPhoto.h"
#include "tests/output/PrivateCupsd.h"
#include "tests/support/ModalCheck.h"
#include "tests/widgets/CaptionFit.h"
#include "widgets/ButtonsXP.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pix {
namespace {

// Each test drives PrintPhoto, PrintSheet or the printer dialog against a scheduler that the
// PrintQueue fixture holds for the length of the test. The usual path is to add a queue, take a
// QPrinter set to it, print, wait for the queue's file and then measure the dark areas in that
// file. Tests of refusals change the scheduler's state with its command-line tools first, then
// check the return value and the recorded message box. The order matters: queues must exist before
// a QPrinter is pointed at them, and the file may only be read after the wait, because the
// scheduler works in its own process.
const QString Queue = QStringLiteral("PixamundTest");
using test::ExpectDefaultSheetCopies;
using test::ExpectSpan;

// Demands exactly one message, so a second box, or none, fails the test even when the wording
// matches.
bool Contains(const std::vector<std::string>& texts, const char* part) {
    return texts.size() == 1 && texts[0].find(part) != std::string::npos;
}

// The scheduler is a member, so it is up before SetUp and before any QPrinter in a test body asks
// for printers. Members go in reverse order, which stops the scheduler last.
class PrintQueue : public testing::Test {
protected:
    // GTEST_SKIP here keeps the test body from running, so a machine without a scheduler or the
    // measuring tools reports a skip and not a failure.
    void SetUp() override {
        if (!cupsd_.failure().isEmpty())
            GTEST_SKIP() << "no private print scheduler: " << cupsd_.failure().toStdString();
        if (const QString missing = test::PopplerMissing(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << "; the printed page cannot be measured";
    }
    // Called by the tests and not by SetUp, because some of them need a scheduler without any
    // queue.
    void AddQueue() {
        ASSERT_TRUE(cupsd_.AddFileQueue(Queue, QStringLiteral(PIXAMUND_TEST_PPD)))
            << cupsd_.Log().toStdString();
    }
    // The queue chosen by name, as the printer dialog does.
    std::unique_ptr<QPrinter> ChosenQueue() const {
        // HighResolution lets the printer's resolution be used; the pixel sizes expected in these
        // tests rely on its 600 dpi.
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setPrinterName(Queue);
        return printer;
    }
    QString Output() const { return cupsd_.QueueOutput(Queue); }

    test::PrivateCupsd cupsd_;
    test::DarkPhoto photo_;
    MessageBoxRecorder boxes_;
};

TEST_F(PrintQueue, PhotoAtTheMarginsAtTrueSize) {
    AddQueue();
    const auto printer = ChosenQueue();
    // NativeFormat means the job goes to the print system. With PdfFormat Qt would write a file
    // itself and the queue would not be tested.
    ASSERT_EQ(printer->outputFormat(), QPrinter::NativeFormat);
    ASSERT_EQ(printer->printerName(), Queue);
    ASSERT_TRUE(PrintPhoto(*printer, photo_.picture(), 15.0, 15.0)) << boxes_.texts()[0];
    EXPECT_EQ(printer->resolution(), 600) << "the queue's own resolution";
    // PrintPhoto returns once the job is handed over, while the scheduler filters and writes it
    // afterwards; reading the file without this wait would be a race.
    ASSERT_TRUE(cupsd_.WaitForOutput(Queue)) << cupsd_.Log().toStdString();
    EXPECT_TRUE(boxes_.texts().empty());

    const auto images = test::ListPdfImages(Output());
    ASSERT_EQ(images.size(), 1u);
    // 35 mm is 826.77 pixels and 45 mm is 1062.99, so the expected sizes are cut down to whole
    // pixels, not rounded.
    EXPECT_EQ(images[0].Width, 826); // 35 x 45 mm at 600 dpi
    EXPECT_EQ(images[0].Height, 1062);
    EXPECT_EQ(images[0].XPpi, 600);
    EXPECT_EQ(images[0].YPpi, 600);
    const auto page = test::MeasureDarkAreas(Output(), 80.0, 80.0);
    ASSERT_TRUE(page.has_value());
    // The photo is dark all over, so it must appear as a single span each way; a second span would
    // mean something else was printed.
    ASSERT_EQ(page->Columns.size(), 1u);
    ASSERT_EQ(page->Rows.size(), 1u);
    // 826 pixels are 34.97 mm, so the far edge lies a little short of 50 mm but well within the
    // tolerance.
    ExpectSpan(page->Columns[0], 15.0, 50.0, "photo across");
    ExpectSpan(page->Rows[0], 15.0, 60.0, "photo down");
}

TEST_F(PrintQueue, DefaultSheetAtTrueSize) {
    AddQueue();
    const auto printer = ChosenQueue();
    ASSERT_TRUE(PrintSheet(*printer, photo_.picture(), SheetMm{})) << boxes_.texts()[0];
    ASSERT_TRUE(cupsd_.WaitForOutput(Queue)) << cupsd_.Log().toStdString();
    EXPECT_TRUE(boxes_.texts().empty());

    const auto images = test::ListPdfImages(Output());
    // Four columns by two rows give eight placements. The shared object id below shows that they
    // all draw the same embedded image.
    ASSERT_EQ(images.size(), 8u);
    for (const auto& image : images) {
        EXPECT_EQ(image.ObjectId, images[0].ObjectId) << "the photo is embedded once";
        EXPECT_EQ(image.Width, 826);
        EXPECT_EQ(image.XPpi, 600);
    }
    const auto page = test::MeasureDarkAreas(Output(), 160.0, 110.0);
    ASSERT_TRUE(page.has_value());
    // At 600 dpi: copies at x 47, 920, 1793, 2666 and y 47, 1156 pixels.
    const double xs[] = {1.990, 38.947, 75.904, 112.861};
    const double ys[] = {1.990, 48.937};
    ExpectDefaultSheetCopies(*page, xs, ys);
}

TEST_F(PrintQueue, PhotoPaperWithCutMarksAtTrueSize) {
    AddQueue();
    const auto printer = ChosenQueue();
    // A6 upright with best use and cut marks: at 600 dpi the 2 x 3 copies
    // are centred from (390, 108); marks 2 pixels thin, 11 clear of the photos.
    ASSERT_TRUE(PrintSheet(*printer, photo_.picture(), {105, 148, 2, 2}, SheetOptions{true, true}))
        << boxes_.texts()[0];
    ASSERT_TRUE(cupsd_.WaitForOutput(Queue)) << cupsd_.Log().toStdString();
    EXPECT_TRUE(boxes_.texts().empty());
    EXPECT_EQ(test::ListPdfImages(Output()).size(), 6u);

    const auto page = test::MeasureDarkAreas(Output(), 120.0, 160.0);
    ASSERT_TRUE(page.has_value());
    // Marks above and below the photos share the photos' columns, so only the side marks add
    // columns of their own: 2 + 2. Rows work the same way: 3 + 2.
    ASSERT_EQ(page->Columns.size(), 4u);
    // The photo starts at pixel 390, so the mark ends at 390 - 11 = 379, which is 16.044 mm. It
    // begins at pixel 261, making it 118 pixels or 5 mm long.
    ExpectSpan(page->Columns[0], 11.049, 16.044, "left marks");
    ExpectSpan(page->Columns[1], 16.510, 51.477, "first column");
    ExpectSpan(page->Columns[2], 53.467, 88.434, "second column");
    ExpectSpan(page->Columns[3], 88.900, 93.895, "right marks");
    ASSERT_EQ(page->Rows.size(), 5u);
    // The photos start at pixel 108, so the mark ends at 97. A full 118 pixels would begin at -21,
    // so the paper's edge cuts the mark at 0.
    ExpectSpan(page->Rows[0], 0.0, 4.106, "top marks");
    ExpectSpan(page->Rows[1], 4.572, 49.530, "first row");
    ExpectSpan(page->Rows[2], 51.520, 96.477, "second row");
    ExpectSpan(page->Rows[3], 98.467, 143.425, "third row");
    // The last row ends at pixel 3388 and the mark starts at 3399. Its full length would reach
    // 3517, but the paper ends at 3496, which is 147.997 mm.
    ExpectSpan(page->Rows[4], 143.891, 147.997, "bottom marks");
    // The point is in line with the photo's left edge, between the end of the top mark at 4.106 mm
    // and the photo at 4.572 mm.
    EXPECT_FALSE(page->DarkAt(16.51, 4.35)) << "the clearance above the photo stays white";
}

TEST_F(PrintQueue, SystemDefaultQueueIsUsedUntilAnotherIsChosen) {
    AddQueue();
    // The default has to be set before the QPrinter is constructed, because no name is given to it
    // and it takes the default at that moment.
    ASSERT_TRUE(cupsd_.Tool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), Queue}));
    QPrinter printer(QPrinter::HighResolution);
    EXPECT_EQ(printer.printerName(), Queue);
    ASSERT_TRUE(PrintPhoto(printer, photo_.picture(), 0.0, 0.0));
    EXPECT_TRUE(cupsd_.WaitForOutput(Queue)) << cupsd_.Log().toStdString();
}

TEST_F(PrintQueue, NoQueueAtAllIsReported) {
    // Guards the premise: a printer visible from outside the private scheduler would make the rest
    // of the test meaningless.
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().isEmpty());
    QPrinter printer(QPrinter::HighResolution);
    EXPECT_FALSE(PrintPhoto(printer, photo_.picture(), 15.0, 15.0));
    EXPECT_TRUE(Contains(boxes_.texts(), "Es ist kein Drucker eingerichtet"))
        << ::testing::PrintToString(boxes_.texts());
    ASSERT_EQ(boxes_.requests().size(), 1u);
    EXPECT_EQ(boxes_.requests()[0].type, UINT(MB_OK | MB_ICONERROR));
}

TEST_F(PrintQueue, QueueRefusingJobsIsReported) {
    AddQueue();
    // The queue still exists and can be chosen; it only takes no new jobs, so the failure arises
    // when the job is handed over.
    ASSERT_TRUE(cupsd_.Tool(QStringLiteral("cupsreject"), {Queue}));
    const auto printer = ChosenQueue();
    EXPECT_FALSE(PrintSheet(*printer, photo_.picture(), SheetMm{}));
    EXPECT_TRUE(Contains(boxes_.texts(), "hat den Druckauftrag abgelehnt"))
        << ::testing::PrintToString(boxes_.texts());
    EXPECT_FALSE(QFile::exists(Output()));
}

TEST_F(PrintQueue, DeletedQueueIsReported) {
    AddQueue();
    const auto printer = ChosenQueue();
    // Deleted between choosing and printing, so the QPrinter still carries the name of a queue
    // that is gone.
    ASSERT_TRUE(cupsd_.Tool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), Queue}));
    EXPECT_FALSE(PrintPhoto(*printer, photo_.picture(), 15.0, 15.0));
    EXPECT_TRUE(Contains(boxes_.texts(), "ist nicht mehr vorhanden"))
        << ::testing::PrintToString(boxes_.texts());
    EXPECT_FALSE(QFile::exists(Output()));
}

// Margins that put the photo wholly off the A4 paper (210 x 297 mm), and one
// that leaves a strip of it on the paper.
struct OffPaperCase {
    // Also becomes the last part of the test's name, where GoogleTest accepts no spaces or
    // punctuation.
    const char* name;
    double Left, Top; // mm
    // The expected result of PrintPhoto, which also selects the checks that follow.
    bool printed;
};

// GoogleTest finds this through the argument's namespace. Without it, a failing case would be
// shown as the raw bytes of the struct.
void PrintTo(const OffPaperCase& c, std::ostream* os) {
    *os << c.name;
}

class PrintQueueMargins : public PrintQueue, public testing::WithParamInterface<OffPaperCase> {
protected:
    // Every job the scheduler has had for the queue, done or not.
    std::string JobsEver() {
        // By default lpstat lists only unfinished jobs, so a job already printed would go
        // unnoticed without "-W all". An empty result means that the queue has had none.
        QString jobs;
        EXPECT_TRUE(cupsd_.Tool(
            QStringLiteral("lpstat"),
            {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), Queue}, &jobs))
            << jobs.toStdString();
        return jobs.trimmed().toStdString();
    }
};

TEST_P(PrintQueueMargins, APhotoWhollyOffThePaperIsRefusedAndNoJobIsSent) {
    const OffPaperCase& c = GetParam();
    AddQueue();
    const auto printer = ChosenQueue();
    EXPECT_EQ(PrintPhoto(*printer, photo_.picture(), c.Left, c.Top), c.printed);
    if (c.printed) {
        EXPECT_TRUE(boxes_.texts().empty()) << ::testing::PrintToString(boxes_.texts());
        EXPECT_TRUE(cupsd_.WaitForOutput(Queue)) << cupsd_.Log().toStdString();
        return;
    }
    // The job list is the firm proof: a missing file alone could also mean that a job had not been
    // processed yet.
    EXPECT_EQ(JobsEver(), "") << "a job reached the queue";
    EXPECT_FALSE(QFile::exists(Output()));
    EXPECT_TRUE(Contains(boxes_.texts(), "ganz außerhalb des Papiers, es wurde nichts gedruckt"))
        << ::testing::PrintToString(boxes_.texts());
    ASSERT_EQ(boxes_.requests().size(), 1u);
    EXPECT_EQ(boxes_.requests()[0].type, UINT(MB_OK | MB_ICONERROR));
}

// With a 35 x 45 mm photo, Left -35 and Top -45 put its far edge exactly on the paper's edge,
// which still counts as off the paper. The huge values lie far outside the range of an int once
// turned into pixels. The last case spans -34 to 1 mm across and starts at 296 of 297 mm down,
// leaving about 1 x 1 mm in the lower left corner.
INSTANTIATE_TEST_SUITE_P(PrintQueue, PrintQueueMargins,
                         testing::Values(OffPaperCase{"LeftOfThePaper", -35.0, 15.0, false},
                                         OffPaperCase{"AboveThePaper", 15.0, -45.0, false},
                                         OffPaperCase{"RightOfThePaper", 211.0, 15.0, false},
                                         OffPaperCase{"BelowThePaper", 15.0, 298.0, false},
                                         OffPaperCase{"FarBeyondAnyPaper", 1e300, -1e300, false},
                                         OffPaperCase{"AStripOnThePaper", -34.0, 296.0, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// "Drucker einrichten..." on the real print service: a second queue that
// also takes A5 paper, chosen with its paper in the dialog.
class PrinterSetUp : public PrintQueue {
protected:
    const QString Second = QStringLiteral("PixamundZwei");

    // Builds the second queue's description by text replacement: each A5 entry goes in front of
    // its A4 counterpart, which the replacement repeats so that A4 stays available.
    void AddQueues() {
        AddQueue();
        // The test printer's description with A5 beside A4.
        QFile a4(QStringLiteral(PIXAMUND_TEST_PPD));
        ASSERT_TRUE(a4.open(QIODevice::ReadOnly));
        // Latin-1 maps every byte to one character and back, so the parts of the description that
        // are not replaced are written out unchanged.
        QString ppd = QString::fromLatin1(a4.readAll());
        // Both keys need the A5 choice. The sizes are in points of 1/72 inch: 148 x 210 mm gives
        // about 420 x 595.
        for (const char* key : {"PageSize", "PageRegion"})
            ppd.replace(QStringLiteral("*%1 A4/A4:").arg(QLatin1String(key)),
                        QStringLiteral("*%1 A5/A5: \"<</PageSize[420 595]/ImagingBBox "
                                       "null>>setpagedevice\"\n*%1 A4/A4:")
                            .arg(QLatin1String(key)));
        // Leaves 12 points, about 4.2 mm, free on each side: 420 - 12 = 408 and 595 - 12 = 583.
        // The photo printed later at 15 mm margins lies inside this area.
        ppd.replace(
            QStringLiteral("*ImageableArea A4/A4:"),
            QStringLiteral("*ImageableArea A5/A5: \"12 12 408 583\"\n*ImageableArea A4/A4:"));
        ppd.replace(QStringLiteral("*PaperDimension A4/A4:"),
                    QStringLiteral("*PaperDimension A5/A5: \"420 595\"\n*PaperDimension A4/A4:"));
        ASSERT_TRUE(dir_.isValid());
        const QString path = dir_.filePath(QStringLiteral("a4-and-a5.ppd"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(ppd.toLatin1()), ppd.toLatin1().size());
        // Closing flushes Qt's buffer, so the whole description is on disk before the queue is
        // created from it.
        file.close();
        ASSERT_TRUE(cupsd_.AddFileQueue(Second, path)) << cupsd_.Log().toStdString();
    }
    // Runs the dialog on printer; answer gets it shown.
    static void RunSetUp(QPrinter& printer,
                         const std::function<void(PrinterSetupDialog&)>& answer) {
        PrinterSetupDialog dialog(printer);
        // Has to be in place before exec, which blocks until the dialog closes; answer therefore
        // runs inside exec's own event loop and ends it by clicking a button.
        const test::OnNextModal check([&](QWidget& modal) {
            ASSERT_EQ(&modal, &dialog);
            answer(dialog);
        });
        dialog.exec();
    }
    static QStringList Items(const QComboBox* combo) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }

    QTemporaryDir dir_;
};

TEST_F(PrinterSetUp, OkSetsTheChosenPrinterAndPaperAndTheNextJobGoesThere) {
    AddQueues();
    const auto printer = ChosenQueue();
    RunSetUp(*printer, [&](PrinterSetupDialog& dialog) {
        EXPECT_THAT(Items(dialog.PrinterCombo), testing::UnorderedElementsAre(Queue, Second));
        EXPECT_EQ(dialog.PrinterCombo->currentText(), Queue) << "starts on the printer set";
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Drucker einrichten"));
        EXPECT_THAT(test::ClippedCaptions(dialog), testing::IsEmpty());
        EXPECT_EQ(Items(dialog.PaperCombo), QStringList{QStringLiteral("A4")});
        // The paper list follows the printer: A5 can be picked only after the second queue is
        // selected, so this must come before the paper is set.
        dialog.PrinterCombo->setCurrentText(Second);
        EXPECT_THAT(Items(dialog.PaperCombo),
                    testing::UnorderedElementsAre(QStringLiteral("A4"), QStringLiteral("A5")));
        EXPECT_EQ(dialog.PaperCombo->currentText(), QStringLiteral("A4")) << "the paper kept";
        dialog.PaperCombo->setCurrentText(QStringLiteral("A5"));
        QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
    });
    EXPECT_EQ(printer->printerName(), Second);
    EXPECT_EQ(printer->pageLayout().pageSize().id(), QPageSize::A5);

    ASSERT_TRUE(PrintPhoto(*printer, photo_.picture(), 15.0, 15.0)) << boxes_.texts()[0];
    ASSERT_TRUE(cupsd_.WaitForOutput(Second)) << cupsd_.Log().toStdString();
    // Nothing in the first queue's file shows that the job went to the newly chosen queue alone.
    EXPECT_FALSE(QFile::exists(Output()));
    const auto page = test::MeasureDarkAreas(cupsd_.QueueOutput(Second), 80.0, 80.0);
    ASSERT_TRUE(page.has_value());
    ASSERT_EQ(page->Columns.size(), 1u);
    ExpectSpan(page->Columns[0], 15.0, 50.0, "photo across on A5");
}

TEST_F(PrinterSetUp, CancelChangesNothing) {
    AddQueues();
    const auto printer = ChosenQueue();
    RunSetUp(*printer, [&](PrinterSetupDialog& dialog) {
        // Both boxes are changed first, so that Cancel really has a choice to discard.
        dialog.PrinterCombo->setCurrentText(Second);
        dialog.PaperCombo->setCurrentText(QStringLiteral("A5"));
        QTest::mouseClick(dialog.CancelBtn, Qt::LeftButton);
    });
    EXPECT_EQ(printer->printerName(), Queue);
    EXPECT_EQ(printer->pageLayout().pageSize().id(), QPageSize::A4);
}

TEST_F(PrinterSetUp, WithoutAnyPrinterItSaysSoAndOkChangesNothing) {
    // No queue is added in this test, so the scheduler has none to offer and the dialog opens with
    // an empty list.
    QPrinter printer(QPrinter::HighResolution);
    const QString before = printer.printerName();
    RunSetUp(printer, [&](PrinterSetupDialog& dialog) {
        EXPECT_EQ(dialog.PrinterCombo->count(), 0);
        EXPECT_FALSE(dialog.PrinterCombo->isEnabled());
        EXPECT_EQ(dialog.NoPrinterLabel->text(),
                  QStringLiteral("Es ist kein Drucker eingerichtet."));
        // OK is clicked and not Cancel, since OK is the path that writes to the QPrinter and must
        // cope with having no selection.
        QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
    });
    EXPECT_EQ(printer.printerName(), before);
}

} // namespace
} // namespace pix
