// Under the English translation the only messages DrawDib shows, from its
// last way to draw on a device that refuses every transfer, speak English.
#include "imaging/Pelmora.h"
#include "platform/gdi/FakeDevices.h"
#include "platform/gdi/MessageBoxRecorder.h"
#include "platform/pelmora/DibOwner.h"
#include "tests/text/CoreEnglish.h"

#include <gtest/gtest.h>

namespace pix {
namespace {

class EnglishDrawMessages : public ::testing::TestWithParam<int> {};

TEST_P(EnglishDrawMessages, NameTheMissingFunctionInEnglish) {
    const test::CoreEnglish english;
    ASSERT_TRUE(english.Installed()) << "the English translation was not found at "
                                     << test::CoreEnglish::FilePath().toStdString();
    MessageBoxRecorder recorder;
    FakeDeviceOptions options = FakeDeviceOptions::printer(40, 30, 300);
    options.failStretchDIBits = true;
    options.dibToDevice = false;
    options.failCompatibleBitmap = GetParam() == 0;
    options.failSetDIBits = GetParam() == 1;
    options.failStretchBlt = GetParam() == 2;
    FakeDevice printer(options);
    const DibOwner image(newdib(6, 5, 24, nullptr, 0));
    ASSERT_TRUE(image);
    DrawDib(printer.dc(), 4, 7, 3, 2, image.get(), 1, 1, 3, 2, false, SRCCOPY, false, nullptr);
    const std::vector<std::string> texts = recorder.texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_FALSE(test::HasGerman(texts[0])) << texts[0];
    EXPECT_EQ(texts[0].rfind(GetParam() == 0 ? "Could not" : "The device does not support", 0), 0u)
        << texts[0];
}

// No compatible bitmap, no SetDIBits, no StretchBlt.
INSTANTIATE_TEST_SUITE_P(Devices, EnglishDrawMessages, ::testing::Values(0, 1, 2));

} // namespace
} // namespace pix
