// The scan commands of the main window end to end, through the scanner
// library's three functions over the real SANE test backend: the source
// dialog, the options step, scans in colour and grey, two in a row, a cancel,
// a device fault, a stale handle, and an image arriving in a nested loop.
#include "SaneTestBackend.h"
#include "app/Norvix2.h"
#include "editor/MainUnit.h"
#include "platform/gdi/MessageBoxRecorder.h"
#include "platform/scan/core/ScanReadyEvent.h"
#include "platform/scan/core/ScannedImageStore.h"
#include "platform/scan/ui/ScanOptionsDialog.h"
#include "platform/scan/ui/ScanProgressDialog.h"
#include "platform/scan/ui/ScannerFrontend.h"
#include "platform/scan/ui/ScannerSourceDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

namespace pix::scan {
namespace {

class ScanFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        library = testing::TestBackendLibrary(); // SANE_CONFIG_DIR before sane_init
        ASSERT_NE(library, nullptr);
        form.SetScanner({TWAIN_SelectScanner, TWAIN_ScanImage, GetScanedDib});
        frontend().setDevicePreparer(
            [](SaneDevice& device) { device.setOption("test-picture", "Grid"); });
        startImage = form.CurrentDib.get().Bits;
        dibsBefore = LiveDibCount();
    }
    void TearDown() override {
        frontend().setDevicePreparer({});
        EXPECT_FALSE(frontend().scanning());
        EXPECT_EQ(ScannedImageStore::instance().pending(), 0u);
    }

    static ScannerFrontend& frontend() { return ScannerFrontend::instance(); }

    // Runs act on the source dialog once it is up (the device search before
    // it runs its own event loop).
    static void whenSourceDialogShows(std::function<void(ScannerSourceDialog*)> act) {
        auto* poll = new QTimer;
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, [poll, act] {
            if (auto* dialog =
                    qobject_cast<ScannerSourceDialog*>(QApplication::activeModalWidget())) {
                poll->stop();
                poll->deleteLater();
                act(dialog);
            }
        });
        poll->start();
    }

    // Clicks "Abbrechen" of the modal step named dialogName once it is up.
    static void cancelWhenStepShows(const QString& dialogName) {
        auto* poll = new QTimer;
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, [poll, dialogName] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal->objectName() != dialogName)
                return;
            poll->stop();
            poll->deleteLater();
            for (QPushButton* button : modal->findChildren<QPushButton*>())
                if (button->text() == "Abbrechen")
                    QTest::mouseClick(button, Qt::LeftButton);
        });
        poll->start();
    }

    // "Foto scannen...": the options step comes up (the command has returned);
    // adjust lets a test change it before OK.
    ScanOptionsDialog* startScan() {
        form.Fotoscannen1Click();
        ScanOptionsDialog* options = frontend().optionsDialog();
        EXPECT_NE(options, nullptr) << ::testing::PrintToString(boxes.texts());
        return options;
    }

    // OK on the options, then the event loop runs until the scan has ended
    // and its posted image, if any, has been handled.
    ScanOutcome acceptAndWait(ScanOptionsDialog* options) {
        QSignalSpy ended(&frontend(), &ScannerFrontend::scanEnded);
        options->accept();
        EXPECT_TRUE(ended.wait(20000));
        QCoreApplication::processEvents(); // the posted image
        return ended.isEmpty() ? ScanOutcome::Failed : ended.front().front().value<ScanOutcome>();
    }

    static void setResolution(ScanOptionsDialog* options, int dpi) {
        ASSERT_NE(options->ResolutionEd, nullptr);
        options->ResolutionEd->setValue(dpi);
    }

    MessageBoxRecorder boxes;
    TMainForm form;
    std::shared_ptr<SaneLibrary> library;
    const std::uint8_t* startImage = nullptr;
    long dibsBefore = 0;
};

TEST_F(ScanFlowTest, MenuItemsAreEnabledAndBound) {
    EXPECT_TRUE(form.Fotoscannen1->isEnabled());
    EXPECT_TRUE(form.Scannerauswhlen1->isEnabled());
    form.Fotoscannen1->trigger(); // runs Fotoscannen1Click: the options step is up
    ASSERT_NE(frontend().optionsDialog(), nullptr);
    frontend().optionsDialog()->reject();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.CurrentDib.get().Bits, startImage);
}

TEST_F(ScanFlowTest, SourceDialogListsDevicesAndKeepsTheChoice) {
    QStringList rows;
    whenSourceDialogShows([&](ScannerSourceDialog* dialog) {
        for (int i = 0; i < dialog->DeviceList->count(); ++i)
            rows << dialog->DeviceList->item(i)->text();
        dialog->DeviceList->setCurrentRow(1);
        dialog->accept();
    });
    form.Scannerauswhlen1Click();
    // Two of one model, told apart by their names.
    EXPECT_EQ(rows, QStringList({"Noname frontend-tester (virtual device, test:0)",
                                 "Noname frontend-tester (virtual device, test:1)"}));
    EXPECT_EQ(frontend().chosenDevice(), "test:1");
    EXPECT_EQ(form.CurrentDib.get().Bits, startImage); // choosing changes nothing

    // Cancelling keeps the earlier choice.
    whenSourceDialogShows([](ScannerSourceDialog* dialog) {
        EXPECT_EQ(dialog->DeviceList->currentRow(), 1);
        dialog->DeviceList->setCurrentRow(0);
        dialog->reject();
    });
    form.Scannerauswhlen1Click();
    EXPECT_EQ(frontend().chosenDevice(), "test:1");
}

TEST_F(ScanFlowTest, OptionsDefaultToColourAt300Dpi) {
    ScanOptionsDialog* options = startScan();
    ASSERT_NE(options, nullptr);
    const ScanSettings s = options->settings();
    EXPECT_EQ(s.mode, ScanMode::Color);
    EXPECT_EQ(s.dpi, 300);
    ASSERT_TRUE(s.area.has_value()); // the test device has one: 0..200 mm
    EXPECT_DOUBLE_EQ(s.area->right, 200.0);
    EXPECT_EQ(options->ModeBox->count(), 3);
    // The device by maker and model, and its name to tell two alike apart.
    QStringList labels;
    for (const QLabel* label : options->findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains("Noname frontend-tester (test:0)") ||
                labels.contains("Noname frontend-tester (test:1)"))
        << labels.join(" | ").toStdString();
    options->reject();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.CurrentDib.get().Bits, startImage);
    EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(ScanFlowTest, ColourThenGreyScanReplaceTheImageAndReleaseTheFirst) {
    ScanOptionsDialog* options = startScan();
    ASSERT_NE(options, nullptr);
    setResolution(options, 127); // 20 x 10 mm at 127 dpi: 100 x 50 pixels
    options->WidthEd->setValue(20);
    options->HeightEd->setValue(10);
    ASSERT_EQ(acceptAndWait(options), ScanOutcome::Image);
    const TDib colour = form.CurrentDib.get();
    ASSERT_NE(colour.Bits, startImage);
    EXPECT_EQ(colour.Info->bmiHeader.biWidth, 100);
    EXPECT_EQ(colour.Info->bmiHeader.biHeight, 50);
    EXPECT_EQ(colour.Info->bmiHeader.biBitCount, 24);
    EXPECT_EQ(colour.Info->bmiHeader.biXPelsPerMeter, 5000); // 127 dpi
    EXPECT_EQ(getpixel(colour, 5, 49), 0xFFFFFFu);           // top-left grid square is white
    EXPECT_EQ(getpixel(colour, 55, 49), 0u);                 // the next one black
    EXPECT_EQ(LiveDibCount(), dibsBefore + 1);               // the start image kept for undo

    options = startScan();
    ASSERT_NE(options, nullptr);
    setResolution(options, 127);
    options->ModeBox->setCurrentIndex(options->ModeBox->findText("Graustufen"));
    options->WidthEd->setValue(10);
    options->HeightEd->setValue(10);
    ASSERT_EQ(acceptAndWait(options), ScanOutcome::Image);
    const TDib grey = form.CurrentDib.get();
    EXPECT_EQ(grey.Info->bmiHeader.biWidth, 50);
    EXPECT_EQ(grey.Info->bmiHeader.biBitCount, 8);
    EXPECT_EQ(grey.Info->bmiColors[200].rgbRed, 200);
    EXPECT_EQ(getpixel(grey, 5, 49), 255u);
    EXPECT_EQ(LiveDibCount(), dibsBefore + 2); // the start and colour images kept for undo
    EXPECT_TRUE(boxes.texts().empty());

    // The options of the last scan are offered again.
    options = startScan();
    ASSERT_NE(options, nullptr);
    const ScanSettings offered = options->settings();
    EXPECT_EQ(offered.mode, ScanMode::Gray);
    EXPECT_EQ(offered.dpi, 127);
    ASSERT_TRUE(offered.area.has_value());
    EXPECT_DOUBLE_EQ(offered.area->right - offered.area->left, 10.0);
    EXPECT_DOUBLE_EQ(offered.area->bottom - offered.area->top, 10.0);
    options->reject();
    QCoreApplication::processEvents();
}

TEST_F(ScanFlowTest, CancelMidwayChangesNothing) {
    frontend().setDevicePreparer([](SaneDevice& device) {
        device.setOption("test-picture", "Grid");
        device.setOption("read-limit", 1.0);
        device.setOption("read-limit-size", 2000.0);
        device.setOption("read-delay", 1.0);
        device.setOption("read-delay-duration", 100000.0); // the scan lasts seconds
    });
    ScanOptionsDialog* options = startScan();
    ASSERT_NE(options, nullptr);
    setResolution(options, 100);
    options->ModeBox->setCurrentIndex(options->ModeBox->findText("Farbe"));
    options->LeftEd->setValue(0);
    options->TopEd->setValue(0);
    options->WidthEd->setValue(200);
    options->HeightEd->setValue(200);
    QSignalSpy ended(&frontend(), &ScannerFrontend::scanEnded);
    options->accept();
    ASSERT_TRUE(frontend().scanning());
    QPointer<ScanProgressDialog> progress = frontend().progressDialog();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    // Not modal: the window stays usable while the scan runs.
    EXPECT_FALSE(progress->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QTest::qWait(150); // some rows arrive
    ASSERT_TRUE(progress) << "the scan ended before it could be cancelled";
    QTest::mouseClick(progress->CancelButton, Qt::LeftButton);
    ASSERT_TRUE(ended.wait(20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(ended.front().front().value<ScanOutcome>(), ScanOutcome::Cancelled);
    EXPECT_EQ(form.CurrentDib.get().Bits, startImage);
    EXPECT_EQ(LiveDibCount(), dibsBefore);
    EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(ScanFlowTest, DeviceFaultShowsTheCauseAndKeepsTheImage) {
    // The box runs a nested loop like the real one: whatever of the ended
    // scan is still alive (the progress dialog's timer) runs meanwhile.
    boxes.setNestedLoop(std::chrono::milliseconds(400));
    frontend().setDevicePreparer(
        [](SaneDevice& device) { device.setOption("read-return-value", "SANE_STATUS_IO_ERROR"); });
    ScanOptionsDialog* options = startScan();
    ASSERT_NE(options, nullptr);
    setResolution(options, 50);
    EXPECT_EQ(acceptAndWait(options), ScanOutcome::Failed);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_NE(boxes.requests()[0].text.find("Ein-/Ausgabefehler"), std::string::npos);
    EXPECT_EQ(boxes.requests()[0].type, UINT(MB_OK | MB_ICONERROR));
    EXPECT_EQ(form.CurrentDib.get().Bits, startImage);
    EXPECT_EQ(LiveDibCount(), dibsBefore);
}

// The FAKE backend hangs in its read and ignores the cancel: the helper is
// ended within 2 s of "Abbrechen", the user is told, the image stays, and the
// next scan runs in a fresh helper with the test backend.
TEST_F(ScanFlowTest, HangingBackendIsEndedOnCancelAndTheNextScanWorks) {
    const std::string searchPath = PIXAMUND_FAKE_BACKEND_DIR;
    ::setenv("LD_LIBRARY_PATH", searchPath.c_str(), 1);
    testing::UseTestHelper(PIXAMUND_SANE_HANG_CONFIG);
    library.reset();
    frontend().releaseScanner(); // the next command starts a helper with the fake
    frontend().setDevicePreparer({});
    const auto chooseFirst = [this] {
        whenSourceDialogShows([](ScannerSourceDialog* dialog) {
            dialog->DeviceList->setCurrentRow(0);
            dialog->accept();
        });
        form.Scannerauswhlen1Click();
    };
    chooseFirst();
    ASSERT_EQ(frontend().chosenDevice(), "pixfakehang:0");

    ScanOptionsDialog* options = startScan();
    ASSERT_NE(options, nullptr);
    options->ModeBox->setCurrentIndex(options->ModeBox->findText("Graustufen"));
    QSignalSpy ended(&frontend(), &ScannerFrontend::scanEnded);
    options->accept();
    ASSERT_TRUE(frontend().scanning());
    const auto hung = SaneLibrary::acquire(nullptr); // the running helper
    ASSERT_NE(hung, nullptr);
    const pid_t helperPid = hung->helperPid();
    QTest::qWait(300); // the read has begun and hangs
    ScanProgressDialog* progress = frontend().progressDialog();
    ASSERT_NE(progress, nullptr);
    QTest::mouseClick(progress->CancelButton, Qt::LeftButton);
    ASSERT_TRUE(ended.wait(2000)) << "the hanging scan was not ended within 2 s of the cancel";
    EXPECT_EQ(ended.front().front().value<ScanOutcome>(), ScanOutcome::Cancelled);
    EXPECT_FALSE(hung->alive());
    EXPECT_EQ(::kill(helperPid, 0), -1); // ended and reaped
    EXPECT_EQ(errno, ESRCH);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_NE(boxes.requests()[0].text.find("nicht reagiert"), std::string::npos);
    EXPECT_EQ(form.CurrentDib.get().Bits, startImage);
    EXPECT_EQ(LiveDibCount(), dibsBefore);

    // The test backend again: a fresh helper, and the scan gives an image.
    testing::UseTestHelper();
    ::unsetenv("LD_LIBRARY_PATH");
    chooseFirst();
    ASSERT_EQ(frontend().chosenDevice(), "test:0");
    options = startScan();
    ASSERT_NE(options, nullptr);
    setResolution(options, 50);
    EXPECT_EQ(acceptAndWait(options), ScanOutcome::Image);
    EXPECT_NE(form.CurrentDib.get().Bits, startImage);
    EXPECT_EQ(boxes.requests().size(), 1u);
}

// A device that never answers the search or the connection (the FAKE
// backend hangs there): "Abbrechen" of the busy step ends the helper, the
// command ends silently and nothing changes.
TEST_F(ScanFlowTest, BusyStepsAreCancelledWhenTheDeviceNeverAnswers) {
    const std::string searchPath = PIXAMUND_FAKE_BACKEND_DIR;
    ::setenv("LD_LIBRARY_PATH", searchPath.c_str(), 1);
    testing::UseTestHelper(PIXAMUND_SANE_HANG_CONFIG);
    library.reset();
    frontend().releaseScanner();
    frontend().setDevicePreparer({});

    ::setenv("PIXFAKEHANG_AT", "devices", 1);
    cancelWhenStepShows("ScannerSearchProgress");
    form.Scannerauswhlen1Click(); // returns once cancelled
    EXPECT_TRUE(boxes.texts().empty());
    EXPECT_NE(frontend().chosenDevice(), "pixfakehang:0");

    ::setenv("PIXFAKEHANG_AT", "open", 1); // a fresh helper lists, then hangs in the open
    whenSourceDialogShows([](ScannerSourceDialog* dialog) {
        dialog->DeviceList->setCurrentRow(0);
        dialog->accept();
    });
    form.Scannerauswhlen1Click();
    ASSERT_EQ(frontend().chosenDevice(), "pixfakehang:0");
    const auto hung = SaneLibrary::acquire(nullptr);
    ASSERT_NE(hung, nullptr);
    cancelWhenStepShows("ScannerOpenProgress");
    form.Fotoscannen1Click();
    EXPECT_EQ(frontend().optionsDialog(), nullptr);
    EXPECT_FALSE(hung->alive()); // ended, and reaped
    EXPECT_EQ(::kill(hung->helperPid(), 0), -1);
    EXPECT_TRUE(boxes.texts().empty());
    EXPECT_EQ(form.CurrentDib.get().Bits, startImage);

    ::unsetenv("PIXFAKEHANG_AT");
    ::unsetenv("LD_LIBRARY_PATH");
    testing::UseTestHelper();
}

// While a scan runs the window stays usable: a modal dialog (like the about
// box) opens over it, and the scanned image arrives inside its loop.
TEST_F(ScanFlowTest, WindowStaysUsableWhileScanningAndTheImageArrivesInADialog) {
    frontend().setDevicePreparer([](SaneDevice& device) {
        device.setOption("test-picture", "Grid");
        device.setOption("read-limit", 1.0);
        device.setOption("read-limit-size", 20000.0);
        device.setOption("read-delay", 1.0);
        device.setOption("read-delay-duration", 50000.0);
    });
    ScanOptionsDialog* options = startScan();
    ASSERT_NE(options, nullptr);
    setResolution(options, 100);
    options->accept();
    ASSERT_TRUE(frontend().scanning());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    QDialog modal(&form);
    bool arrivedInside = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &modal, [&] {
        if (form.CurrentDib.get().Bits != startImage) {
            arrivedInside = true;
            modal.accept();
        }
    });
    poll.start(5);
    QTimer::singleShot(20000, &modal, &QDialog::reject); // bound: fails below
    modal.exec();
    EXPECT_TRUE(arrivedInside) << "no image within 20 s";
    EXPECT_FALSE(frontend().scanning());
    EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(ScanFlowTest, StaleOrUnknownHandleChangesNothing) {
    const std::uint32_t handle =
        ScannedImageStore::instance().deposit(DibOwner(newdib(4, 3, 24, nullptr, 0)));
    QCoreApplication::postEvent(&form, new ScanReadyEvent(handle));
    QCoreApplication::processEvents();
    ASSERT_NE(form.CurrentDib.get().Bits, startImage);
    const std::uint8_t* scanned = form.CurrentDib.get().Bits;
    // The same handle again, and one never given: nothing happens.
    QCoreApplication::postEvent(&form, new ScanReadyEvent(handle));
    QCoreApplication::postEvent(&form, new ScanReadyEvent(0xDEADBEEF));
    QCoreApplication::processEvents();
    EXPECT_EQ(form.CurrentDib.get().Bits, scanned);
    EXPECT_EQ(GetScanedDib(handle).Bits, nullptr);
    EXPECT_EQ(LiveDibCount(), dibsBefore + 1); // the start image kept for undo
    EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(ScanFlowTest, ImageArrivesWhileAModalDialogRuns) {
    const std::uint32_t handle =
        ScannedImageStore::instance().deposit(DibOwner(newdib(7, 5, 24, nullptr, 0)));
    QDialog modal(&form);
    std::int32_t widthSeenInside = 0;
    QTimer::singleShot(0, &modal, [&] {
        QCoreApplication::postEvent(&form, new ScanReadyEvent(handle));
        QTimer::singleShot(0, &modal, [&] {
            widthSeenInside = form.CurrentDib.get().Info->bmiHeader.biWidth;
            modal.accept();
        });
    });
    modal.exec();
    EXPECT_EQ(widthSeenInside, 7);
    EXPECT_EQ(LiveDibCount(), dibsBefore + 1); // the start image kept for undo
}

} // namespace
} // namespace pix::scan
