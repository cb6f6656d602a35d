// Without any scanner (SANE configured with no backend): both commands say
// so (in German, or in English under an English locale) and change nothing,
// and SANE never enters the editor's own process (its backends' exit
// routines once crashed the program at exit).
#include "app/Norvix2.h"
#include "editor/MainUnit.h"
#include "platform/gdi/MessageBoxRecorder.h"
#include "platform/scan/ui/ScannerFrontend.h"
#include "tests/support/EnglishProgram.h"
#include "tests/support/GermanText.h"

#include <QApplication>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace pix::scan {
namespace {

TEST(NoScanner, BothCommandsSayNoScannerWasFound) {
    ::setenv("SANE_CONFIG_DIR", PIXAMUND_SANE_EMPTY_CONFIG, 1);
    ::setenv("PIXAMUND_SCAN_HELPER", PIXAMUND_SCAN_HELPER_PATH, 1);
    MessageBoxRecorder boxes;
    TMainForm form;
    form.SetScanner({TWAIN_SelectScanner, TWAIN_ScanImage, GetScanedDib});
    const std::uint8_t* image = form.CurrentDib.get().Bits;
    const long dibs = LiveDibCount();

    form.Scannerauswhlen1Click();
    form.Fotoscannen1Click();
    QCoreApplication::processEvents();

    ASSERT_EQ(boxes.requests().size(), 2u);
    for (const MessageBoxRequest& box : boxes.requests()) {
        EXPECT_EQ(box.text.rfind("Es wurde kein Scanner gefunden.", 0), 0u) << box.text;
        EXPECT_EQ(box.type, UINT(MB_OK | MB_ICONERROR));
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(ScannerFrontend::instance().optionsDialog(), nullptr);
    EXPECT_TRUE(ScannerFrontend::instance().chosenDevice().empty());
    EXPECT_EQ(form.CurrentDib.get().Bits, image);
    EXPECT_EQ(LiveDibCount(), dibs);

    // No SANE library or backend is mapped here: they run in the helper.
    std::ifstream maps("/proc/self/maps");
    ASSERT_TRUE(maps.is_open());
    for (std::string line; std::getline(maps, line);)
        EXPECT_EQ(line.find("libsane"), std::string::npos) << line;
}

TEST(NoScanner, InEnglishBothCommandsSaySoInEnglish) {
    ::setenv("SANE_CONFIG_DIR", PIXAMUND_SANE_EMPTY_CONFIG, 1);
    ::setenv("PIXAMUND_SCAN_HELPER", PIXAMUND_SCAN_HELPER_PATH, 1);
    const test::ScopedEnglishProgram english;
    MessageBoxRecorder boxes;
    TMainForm form;
    form.SetScanner({TWAIN_SelectScanner, TWAIN_ScanImage, GetScanedDib});

    form.Scannerauswhlen1Click();
    form.Fotoscannen1Click();
    QCoreApplication::processEvents();

    ASSERT_EQ(boxes.requests().size(), 2u);
    for (const MessageBoxRequest& box : boxes.requests()) {
        EXPECT_EQ(box.text.rfind("No scanner was found.", 0), 0u) << box.text;
        EXPECT_TRUE(test::GermanWordsIn(QString::fromStdString(box.text)).isEmpty()) << box.text;
    }
}

} // namespace
} // namespace pix::scan
