// Under the English translation the scanner's messages speak English, also
// those the scan helper process words: the helper sends its German texts,
// the editor translates them on receipt. Against the real SANE test backend.
#include "SaneTestBackend.h"
#include "platform/scan/core/HelperTexts.h"
#include "tests/text/CoreEnglish.h"

#include <gtest/gtest.h>

namespace pix::scan {
namespace {

// Checks that messages reach the caller in English while the translation is installed and stay
// German without it. The fixture's translation object lives as long as the test, and SetUp then
// acquires the test backend. The device tests provoke an error and look at the message that comes
// back, while the text tests call TranslateHelperText directly. The last test does without the
// fixture, so that no translation is installed.
class ScanEnglish : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(english_.Installed()) << "the English translation was not found at "
                                          << pix::test::CoreEnglish::FilePath().toStdString();
        library_ = testing::TestBackendLibrary();
        ASSERT_NE(library_, nullptr);
    }

    static void ExpectEnglish(const std::string& message) {
        // An empty message contains no German either and would pass the next check.
        EXPECT_FALSE(message.empty());
        EXPECT_FALSE(pix::test::HasGerman(message)) << message;
    }

    // Declared before library_, so it is destroyed after it and the translation outlasts the
    // library.
    pix::test::CoreEnglish english_;
    std::shared_ptr<SaneLibrary> library_;
};

TEST_F(ScanEnglish, AnUnknownDeviceIsNamedInEnglish) {
    std::string error;
    // The fourth argument is the name shown to the user; it appears in the message in place of
    // test:9.
    EXPECT_EQ(SaneDevice::open(library_, "test:9", &error, "Office scanner"), nullptr);
    // rfind from position 0 tests for a prefix: a reason may follow the sentence, and the next
    // line checks that it is English as well.
    EXPECT_EQ(error.rfind("The scanner “Office scanner” cannot be opened. ", 0), 0u) << error;
    ExpectEnglish(error);
}

// The backend's failure statuses come from the helper's table.
class ScanEnglishFault : public ScanEnglish, public ::testing::WithParamInterface<const char*> {};

TEST_P(ScanEnglishFault, TheHelpersReasonArrivesInEnglish) {
    auto device = testing::OpenTestDevice(library_, "Grid", 30, 20);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->apply(ScanSettings{}, nullptr));
    // Without a name generator gtest numbers these tests, from 0 for the first status to 5 for the
    // last.
    ASSERT_TRUE(device->setOption("read-return-value", GetParam()));
    ScanProgress progress;
    const ScanResult result = device->scan(progress);
    EXPECT_EQ(result.outcome, ScanOutcome::Failed);
    ExpectEnglish(result.message);
}

INSTANTIATE_TEST_SUITE_P(TestBackend, ScanEnglishFault,
                         ::testing::Values("SANE_STATUS_IO_ERROR", "SANE_STATUS_DEVICE_BUSY",
                                           "SANE_STATUS_JAMMED", "SANE_STATUS_COVER_OPEN",
                                           "SANE_STATUS_NO_DOCS", "SANE_STATUS_ACCESS_DENIED"));

TEST_F(ScanEnglish, EveryHelperTextHasItsEnglishAndOthersStayAsTheyCame) {
    using namespace helper_text;
    for (const char* text : {DeviceBusy, PaperJammed, CoverOpen, ConnectionFault, NoSheet,
                             MemoryShortForScan, AccessDenied, SettingsRefused, Unsupported,
                             SettingsNotTaken, UnreadableFormat, NoData, OutOfMemory}) {
        const std::string english = TranslateHelperText(text);
        // Compares characters, not pointers, as one side is a std::string.
        EXPECT_NE(english, text);
        ExpectEnglish(english);
    }
    // The translation has to recognise the German sentence around the filled-in reason and carry
    // that reason over unchanged.
    EXPECT_EQ(TranslateHelperText(FillIn(ScanFailed, {"Operation not supported"})),
              "The scan failed: Operation not supported");
    EXPECT_EQ(TranslateHelperText(FillIn(SaneNotStarted, {"Out of memory"})),
              "The scanner interface (SANE) could not be started: Out of memory");
    // A text that matches no helper text comes back as it is, not empty.
    EXPECT_EQ(TranslateHelperText("something else"), "something else");
}

TEST(ScanHelperTexts, WithoutATranslationEveryTextStaysGerman) {
    using namespace helper_text;
    for (const char* text : {DeviceBusy, ConnectionFault, NoData, OutOfMemory})
        EXPECT_EQ(TranslateHelperText(text), text);
    // The filled sentence is checked first, so the last line compares against known German
    // wording.
    const std::string failed = FillIn(ScanFailed, {"Invalid argument"});
    EXPECT_EQ(failed, "Der Scan ist fehlgeschlagen: Invalid argument");
    EXPECT_EQ(TranslateHelperText(failed), failed);
}

} // namespace
} // namespace pix::scan
