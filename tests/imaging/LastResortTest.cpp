// The fallbacks behind a failing StretchDIBits, and the only messages DrawDib
// shows.
#include "DrawTestSupport.h"
#include "platform/gdi/FakeDevices.h"
#include "platform/gdi/MessageBoxRecorder.h"

#include <gtest/gtest.h>

namespace pix {
namespace {

struct FallbackCase {
    const char* name;
    bool dibToDevice;
    bool failSetDIBitsToDevice;
    bool failCompatibleBitmap;
    bool failSetDIBits;
    bool failStretchBlt;
    std::vector<std::string> messages;
    bool drawn; // the picture reaches the page
};

const char* const kNoBitmap = "Konnte Bitmap nicht erzeugen!";
const char* const kNoSetDIBits = "Das Gerät unterstützt die Funtkion setdibits nicht!";
const char* const kNoStretchBlt = "Das Gerät unterstützt die Funktion StretchBlt nicht!";

class FallbackTest : public test::NoLeakedRecords,
                     public testing::WithParamInterface<FallbackCase> {};

TEST_P(FallbackTest, ShowsOnlyItsMessageAndDrawsNothingAfterIt) {
    const FallbackCase& c = GetParam();
    MessageBoxRecorder recorder;
    FakeDeviceOptions options = FakeDeviceOptions::printer(40, 30, 300);
    options.failStretchDIBits = true;
    options.dibToDevice = c.dibToDevice;
    options.failSetDIBitsToDevice = c.failSetDIBitsToDevice;
    options.failCompatibleBitmap = c.failCompatibleBitmap;
    options.failSetDIBits = c.failSetDIBits;
    options.failStretchBlt = c.failStretchBlt;
    FakeDevice printer(options);

    // Source columns 1..3 and rows 1..2 from the bottom of a 6 x 5 image, one
    // to one: rows 2..3 from the top.
    const DibOwner image = test::makeRgbImage(6, 5);
    DrawDib(printer.dc(), 4, 7, 3, 2, image.get(), 1, 1, 3, 2, false, SRCCOPY, false, nullptr);

    EXPECT_EQ(recorder.texts(), c.messages);
    for (const MessageBoxRequest& request : recorder.requests()) {
        EXPECT_EQ(request.owner, nullptr);
        EXPECT_FALSE(request.caption.has_value()) << "the system's default title";
        EXPECT_EQ(request.type, MB_OK) << "only an OK button, no icon";
    }

    QImage expected(40, 30, QImage::Format_RGB32);
    expected.fill(0xFFFFFFFFu);
    if (c.drawn)
        for (int r = 0; r < 2; ++r)
            for (int i = 0; i < 3; ++i)
                expected.setPixel(4 + i, 7 + r, test::rgbPatternColour(1 + i, 2 + r));
    EXPECT_TRUE(test::sameRaster(printer.page(), expected));

    // Nothing after a message: no further transfer once a step has failed.
    if (c.failCompatibleBitmap) {
        EXPECT_EQ(printer.count(DeviceCallKind::SetDIBits), 0);
        EXPECT_EQ(printer.count(DeviceCallKind::StretchBlt), 0);
    }
    if (c.failSetDIBits) {
        EXPECT_EQ(printer.count(DeviceCallKind::StretchBlt), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, FallbackTest,
    testing::Values(
        FallbackCase{"NoDibsNoBitmap", false, false, true, false, false, {kNoBitmap}, false},
        FallbackCase{"NoDibsNoSetDIBits", false, false, false, true, false, {kNoSetDIBits}, false},
        FallbackCase{
            "NoDibsNoStretchBlt", false, false, false, false, true, {kNoStretchBlt}, false},
        FallbackCase{"NoDibsBitmapWorks", false, false, false, false, false, {}, true},
        // A device that takes DIBs is drawn by hand first; only when that
        // fails too does the last resort run.
        FallbackCase{"ByHand", true, false, true, true, true, {}, true},
        FallbackCase{"ByHandFailsNoBitmap", true, true, true, false, false, {kNoBitmap}, false},
        FallbackCase{"ByHandFailsBitmapWorks", true, true, false, false, false, {}, true}),
    [](const testing::TestParamInfo<FallbackCase>& param) { return param.param.name; });

} // namespace
} // namespace pix
