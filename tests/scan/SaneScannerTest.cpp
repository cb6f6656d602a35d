// The SANE wrapper against the real library's test backend: device list,
// colour, grey and line-art scans of known size and content, hand-scanner
// and three-pass frames, a cancel midway and the device's failure statuses.
#include "SaneTestBackend.h"
#include "platform/scan/core/ScanWorker.h"
#include "platform/scan/core/ScannedImageStore.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <sane/sane.h>
#include <thread>

namespace pix::scan {
namespace {

using testing::OpenTestDevice;
using testing::TestBackendLibrary;

// Opens simulated scanners, sets their options and checks the outcome, message, pixels and
// progress counts that come back. The fixture acquires the library before a test and compares the
// number of live DIBs after it, so a scanned image has to be gone when the test body ends. The
// parameterised suites derive from the fixture and run one body over a table of pictures or
// faults. A scanning test opens the device, applies the settings, then sets the special backend
// options, and scans last. The ScannedImageStore test at the end stands apart and needs no device.
class SaneScannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        library = TestBackendLibrary();
        // A fatal failure here makes gtest skip the test body, so the tests use library without
        // checking it again.
        ASSERT_NE(library, nullptr);
        dibsBefore = LiveDibCount();
    }
    // Runs after the locals of the test body are destroyed, so images held by a ScanResult no
    // longer count. A higher number than before means that a DIB outlived its owner.
    void TearDown() override { EXPECT_EQ(LiveDibCount(), dibsBefore); }

    // Top-down pixel.
    static std::uint32_t pixel(const DibOwner& dib, int x, int y) {
        // getpixel counts rows from the bottom: in an image 200 high, top-down row 0 is row 199
        // there.
        return getpixel(dib.get(), x, dib.get().Info->bmiHeader.biHeight - 1 - y);
    }

    std::shared_ptr<SaneLibrary> library;
    long dibsBefore = 0;
};

TEST_F(SaneScannerTest, ListsTheTestBackendsDevices) {
    const std::vector<ScannerInfo> devices = library->devices();
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].name, "test:0");
    EXPECT_EQ(devices[1].name, "test:1");
    EXPECT_EQ(devices[0].vendor, "Noname");
    EXPECT_EQ(devices[0].model, "frontend-tester");
    EXPECT_EQ(devices[0].type, "virtual device");
}

TEST_F(SaneScannerTest, UnknownDeviceGivesGermanMessage) {
    std::string error;
    EXPECT_EQ(SaneDevice::open(library, "test:9", &error), nullptr);
    // Matches only a fragment, so the rest of the sentence may vary; the whole text is printed on
    // failure.
    EXPECT_NE(error.find("kann nicht geöffnet werden"), std::string::npos) << error;
}

TEST_F(SaneScannerTest, CapabilitiesOfferModesResolutionsAndArea) {
    auto device = SaneDevice::open(library, "test:0", nullptr);
    ASSERT_NE(device, nullptr);
    const DeviceCapabilities caps = device->capabilities();
    EXPECT_TRUE(caps.color);
    EXPECT_TRUE(caps.gray);
    EXPECT_TRUE(caps.lineArt); // grey at 1 bit
    EXPECT_EQ(caps.minDpi, 1);
    EXPECT_EQ(caps.maxDpi, 1200);
    // Has to stop the test when there is no area, since the next lines dereference the optional.
    ASSERT_TRUE(caps.area.has_value());
    EXPECT_DOUBLE_EQ(caps.area->right, 200.0);
    EXPECT_DOUBLE_EQ(caps.area->bottom, 200.0);
}

struct KnownScan {
    // Becomes the last part of the gtest name, so it must be unique within the suite and hold only
    // letters, digits and underscores.
    const char* name;
    ScanMode mode;
    const char* picture;
    int bitCount;
    // Top-down probes: x, y, value (palette index or 0xRRGGBB).
    std::vector<std::array<std::uint32_t, 3>> probes;
};

// SaneScannerTest supplies the library and the DIB count, WithParamInterface supplies GetParam().
class SaneKnownScan : public SaneScannerTest, public ::testing::WithParamInterface<KnownScan> {};

TEST_P(SaneKnownScan, HasTheSizeAndPixelsOfThePicture) {
    const KnownScan& c = GetParam();
    auto device = OpenTestDevice(library, c.picture, 30, 20);
    ASSERT_NE(device, nullptr);
    // 254 dpi is 10 pixels per millimetre, so 30 x 20 mm must give the 300 x 200 pixels checked
    // below.
    ASSERT_TRUE(device->apply(ScanSettings{c.mode, 254, ScanAreaMm{0, 0, 30, 20}}, nullptr));
    EXPECT_EQ(device->dpi(), 254);
    ScanProgress progress;
    const ScanResult result = device->scan(progress);
    ASSERT_EQ(result.outcome, ScanOutcome::Image) << result.message;
    const BITMAPINFOHEADER& h = result.image.get().Info->bmiHeader;
    EXPECT_EQ(h.biWidth, 300);
    EXPECT_EQ(h.biHeight, 200);
    EXPECT_EQ(h.biBitCount, c.bitCount);
    EXPECT_EQ(h.biXPelsPerMeter, 10000); // 254 dpi
    // The coordinates share the unsigned element type of the value, hence the casts to int for
    // pixel().
    for (const auto& [x, y, value] : c.probes)
        EXPECT_EQ(pixel(result.image, int(x), int(y)), value) << x << "," << y;
}

// A grid square is white when its column plus its row is even. Pixel (105, 5) lies in column 1,
// row 0 and is black; (299, 199) lies in column 2, row 1 and is black too; (299, 0) in column 2,
// row 0 is white.
INSTANTIATE_TEST_SUITE_P(
    TestBackend, SaneKnownScan,
    ::testing::Values(
        // The grid's squares are 10 mm (100 pixels), the top-left one white.
        KnownScan{"GreyGrid",
                  ScanMode::Gray,
                  "Grid",
                  8,
                  {{5, 5, 255}, {105, 5, 0}, {5, 105, 0}, {105, 105, 255}, {205, 5, 255}}},
        KnownScan{"ColourGrid",
                  ScanMode::Color,
                  "Grid",
                  24,
                  {{5, 5, 0xFFFFFF}, {105, 5, 0}, {105, 105, 0xFFFFFF}, {299, 199, 0}}},
        KnownScan{"ColourWhite",
                  ScanMode::Color,
                  "Solid white",
                  24,
                  {{0, 0, 0xFFFFFF}, {299, 199, 0xFFFFFF}}},
        // Line art: index 0 is black, 1 white.
        KnownScan{"LineArtGrid",
                  ScanMode::LineArt,
                  "Grid",
                  1,
                  {{5, 5, 1}, {105, 5, 0}, {105, 105, 1}, {299, 0, 1}, {299, 199, 0}}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SaneScannerTest, HandScannerWithoutLineCountAndThreePassColour) {
    auto device = OpenTestDevice(library, "Solid white", 30, 20);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->apply(ScanSettings{ScanMode::Color, 254, std::nullopt}, nullptr));
    ASSERT_TRUE(device->setOption("three-pass", 1.0));
    ScanProgress progress;
    ScanResult result = device->scan(progress);
    ASSERT_EQ(result.outcome, ScanOutcome::Image) << result.message;
    // Frames count from 0, so 2 is the third pass. This is read before the next scan, which uses
    // the same progress object.
    EXPECT_EQ(progress.frame.load(), 2);
    EXPECT_EQ(result.image.get().Info->bmiHeader.biBitCount, 24);
    EXPECT_EQ(pixel(result.image, 10, 10), 0xFFFFFFu);

    // Switched off again so that the second scan tests the missing line count alone.
    ASSERT_TRUE(device->setOption("three-pass", 0.0));
    ASSERT_TRUE(device->setOption("hand-scanner", 1.0)); // lines = -1, 11 cm wide
    result = device->scan(progress);
    ASSERT_EQ(result.outcome, ScanOutcome::Image) << result.message;
    // 110 mm at 10 pixels per millimetre. The height is not known beforehand, so the next line
    // only asks for some rows.
    EXPECT_EQ(result.image.get().Info->bmiHeader.biWidth, 1100);
    EXPECT_GT(result.image.get().Info->bmiHeader.biHeight, 0);
}

TEST_F(SaneScannerTest, CancelMidwayGivesNoImage) {
    // Shared, not unique, because the worker gets the device as well while the test still holds
    // it.
    std::shared_ptr<SaneDevice> device = OpenTestDevice(library, "Grid", 100, 100);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->apply(ScanSettings{ScanMode::Gray, 100, std::nullopt}, nullptr));
    ASSERT_TRUE(device->setOption("read-limit", 1.0));
    // At 100 dpi a grey row of 100 mm is about 394 bytes, so one read brings roughly one row.
    ASSERT_TRUE(device->setOption("read-limit-size", 400.0));
    ASSERT_TRUE(device->setOption("read-delay", 1.0));
    // 100 ms after each of the backend's buffers: the scan lasts seconds.
    ASSERT_TRUE(device->setOption("read-delay-duration", 100000.0));
    // Declared before the worker and therefore destroyed after it: the callback refers to this
    // promise.
    std::promise<ScanResult> finished;
    std::future<ScanResult> ended = finished.get_future();
    ScanWorker worker(device, [&](ScanResult r) { finished.set_value(std::move(r)); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits for 2000 bytes, about five rows, so that the cancel meets a scan in progress. The
    // deadline ends the loop if the data stops coming.
    while (worker.progress().received.load() < 2000 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(worker.progress().received.load(), 2000) << "no rows arrived within 10 s";
    worker.cancel();
    // A bounded wait, since get() alone would block for good if the callback never came.
    ASSERT_EQ(ended.wait_for(std::chrono::seconds(5)), std::future_status::ready)
        << "the cancelled scan did not end within 5 s";
    const ScanResult result = ended.get();
    EXPECT_EQ(result.outcome, ScanOutcome::Cancelled);
    EXPECT_FALSE(result.image.hasImage());
    // Shows that the cancel came midway and not after the last row.
    EXPECT_LT(worker.progress().received.load(), worker.progress().expected.load());
}

// The status text serves twice: as the value of the backend's option and as the name of the test.
struct DeviceFault {
    const char* status;
    const char* messagePart;
};

class SaneDeviceFault : public SaneScannerTest,
                        public ::testing::WithParamInterface<DeviceFault> {};

TEST_P(SaneDeviceFault, GivesTheGermanCauseAndNoImage) {
    auto device = OpenTestDevice(library, "Grid", 30, 20);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->apply(ScanSettings{}, nullptr));
    ASSERT_TRUE(device->setOption("read-return-value", GetParam().status));
    ScanProgress progress;
    const ScanResult result = device->scan(progress);
    EXPECT_EQ(result.outcome, ScanOutcome::Failed);
    EXPECT_FALSE(result.image.hasImage());
    EXPECT_NE(result.message.find(GetParam().messagePart), std::string::npos) << result.message;
    // The device is usable again afterwards.
    ASSERT_TRUE(device->setOption("read-return-value", "Default"));
    // Reuses the progress object of the failed scan too, so old counts must not disturb a new
    // scan.
    EXPECT_EQ(device->scan(progress).outcome, ScanOutcome::Image);
}

INSTANTIATE_TEST_SUITE_P(TestBackend, SaneDeviceFault,
                         ::testing::Values(DeviceFault{"SANE_STATUS_IO_ERROR",
                                                       "Ein-/Ausgabefehler"},
                                           DeviceFault{"SANE_STATUS_DEVICE_BUSY", "belegt"},
                                           DeviceFault{"SANE_STATUS_JAMMED", "gestaut"},
                                           DeviceFault{"SANE_STATUS_COVER_OPEN", "Deckel"},
                                           DeviceFault{"SANE_STATUS_NO_DOCS", "kein Blatt"}),
                         [](const auto& param) { return std::string(param.param.status); });

// Here the status is a number passed on in a ReadFault, so the test needs a separate name.
struct MidwayFault {
    const char* name;
    int status;
    const char* messagePart;
};

class SaneMidwayFault : public SaneScannerTest,
                        public ::testing::WithParamInterface<MidwayFault> {};

// With the fake fault after the first rows: what arrived is dropped, the
// cause is named, and the device scans again afterwards.
TEST_P(SaneMidwayFault, DropsThePartialImage) {
    auto device = OpenTestDevice(library, "Grid", 30, 20);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->apply(ScanSettings{ScanMode::Color, 254, std::nullopt}, nullptr));
    ASSERT_TRUE(device->setOption("read-limit", 1.0));
    // A colour row is 300 x 3 = 900 bytes, so 9000 bytes are ten rows.
    ASSERT_TRUE(device->setOption("read-limit-size", 9000.0)); // 10 rows a read
    // The whole frame is 900 x 200 = 180000 bytes. The limit of 50000 falls in the 56th row, well
    // after the start and well before the end.
    device->setReadFaultForTesting(testing::FakeFaultMidway(GetParam().status, 50000));
    ScanProgress progress;
    const ScanResult result = device->scan(progress);
    EXPECT_EQ(result.outcome, ScanOutcome::Failed);
    EXPECT_FALSE(result.image.hasImage());
    EXPECT_NE(result.message.find(GetParam().messagePart), std::string::npos) << result.message;
    EXPECT_GE(progress.received.load(), 50000);
    EXPECT_LT(progress.received.load(), progress.expected.load());
    // An empty fault takes the fake away, so the same device can deliver a whole image next.
    device->setReadFaultForTesting({});
    EXPECT_EQ(device->scan(progress).outcome, ScanOutcome::Image);
}

INSTANTIATE_TEST_SUITE_P(
    FakeDevice, SaneMidwayFault,
    ::testing::Values(MidwayFault{"Unplugged", SANE_STATUS_IO_ERROR, "Ein-/Ausgabefehler"},
                      MidwayFault{"Jammed", SANE_STATUS_JAMMED, "gestaut"},
                      MidwayFault{"CoverOpen", SANE_STATUS_COVER_OPEN, "Deckel"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ScannedImageStore, HandleIsConsumedOnceAndStaleOnesGiveNoImage) {
    // Counted outside the inner block, so the check at the end also covers what the store releases
    // when it is destroyed.
    const long before = LiveDibCount();
    {
        ScannedImageStore store;
        // The two images differ in width, 2 and 3, so the width shows which one a handle returns.
        const std::uint32_t a = store.deposit(DibOwner(newdib(2, 2, 24, nullptr, 0)));
        const std::uint32_t b = store.deposit(DibOwner(newdib(3, 3, 24, nullptr, 0)));
        EXPECT_NE(a, b);
        EXPECT_NE(a, 0u);
        // take() hands the image over to the caller, so it is wrapped at once in an owner that
        // will free it.
        DibOwner first(store.take(a));
        EXPECT_TRUE(first.hasImage());
        EXPECT_EQ(first.get().Info->bmiHeader.biWidth, 2);
        EXPECT_EQ(store.take(a).Bits, nullptr);     // used
        EXPECT_EQ(store.take(12345).Bits, nullptr); // unknown
        // Only b is left: the two failed takes removed nothing.
        EXPECT_EQ(store.pending(), 1u);
    } // b, never taken, is released with the store
    EXPECT_EQ(LiveDibCount(), before);
}

} // namespace
} // namespace pix::scan
