// Which way DrawDib draws, by device kind, image depth, halftone option and
// display depth.
#include "DrawTestSupport.h"
#include "imaging/DibDrawPath.h"
#include "platform/gdi/FakeDevices.h"

#include <gtest/gtest.h>

namespace pix {
namespace {

const char* pathName(DibDrawPath p) {
    switch (p) {
    case DibDrawPath::Halftone:
        return "halftone";
    case DibDrawPath::Lines24:
        return "lines24";
    case DibDrawPath::Lines8:
        return "lines8";
    case DibDrawPath::Direct:
        return "direct";
    }
    // Reached only by a value outside the four enumerators. With no default label, compilers can
    // still warn when a new path is not handled above.
    return "?";
}

// Each row serves two tests: one asks ChooseDibDrawPath directly, the other draws and infers the
// path from the device calls. A new row must therefore use a depth that newdib can make.
struct PathCase {
    bool printer;
    int bitCount;
    bool halftone;
    int screenBits;
    DibDrawPath expected;
};

constexpr DibDrawPath HT = DibDrawPath::Halftone;
constexpr DibDrawPath L24 = DibDrawPath::Lines24;
constexpr DibDrawPath L8 = DibDrawPath::Lines8;
constexpr DibDrawPath D = DibDrawPath::Direct;

// The rows follow a fixed precedence. Halftoning comes first and needs a 24-bit image, the option
// and a display depth of 8 or less; 16 is already too deep. Otherwise a printer takes the direct
// path, and a display uses the line copiers for 24 and 8 bits and the direct path for other
// depths.
const PathCase kPathCases[] = {
    // display
    {false, 24, false, 32, L24},
    {false, 24, true, 32, L24}, // deep display: no halftoning
    {false, 24, true, 16, L24},
    {false, 24, true, 8, HT},
    {false, 24, true, 4, HT},
    {false, 24, false, 8, L24},
    {false, 8, false, 32, L8},
    {false, 8, true, 8, L8}, // only 24-bit images are halftoned
    {false, 1, false, 32, D},
    {false, 4, true, 8, D},
    {false, 16, false, 32, D},
    {false, 32, false, 32, D},
    // raster printer
    {true, 24, false, 32, D},
    {true, 24, true, 32, D},
    {true, 24, true, 8, HT}, // halftoned even on a printer
    {true, 8, false, 32, D},
    {true, 8, true, 8, D},
    {true, 1, false, 32, D},
    {true, 4, false, 32, D},
    {true, 16, false, 32, D},
    {true, 32, false, 32, D},
};

// A halftoned printer row reads "printer depth 24 halftone screen 8 -> halftone".
std::string caseName(const PathCase& c) {
    return std::string(c.printer ? "printer" : "display") + " depth " + std::to_string(c.bitCount) +
           (c.halftone ? " halftone" : "") + " screen " + std::to_string(c.screenBits) + " -> " +
           pathName(c.expected);
}

TEST(ChooseDibDrawPath, FirstMatchingRowWins) {
    for (const PathCase& c : kPathCases) {
        SCOPED_TRACE(caseName(c));
        // The initialiser starts with the bit count, whereas PathCase starts with the device kind.
        // One side is turned into a std::string so that the texts are compared; two plain char
        // pointers would be compared by address.
        EXPECT_EQ(pathName(ChooseDibDrawPath({c.bitCount, c.printer, c.halftone, c.screenBits})),
                  std::string(pathName(c.expected)));
    }
}

std::uint32_t anyValue(int x, int y) {
    return std::uint32_t(x * 5 + y * 3 + 1);
}

// The path as the device sees it: the line copiers send one SetDIBitsToDevice
// per row, the direct path one StretchDIBits of the image's own bits, the
// halftone path one StretchDIBits of the halftoned copy.
DibDrawPath observedPath(const FakeDevice& device, const TDib& image, int destHeight) {
    const std::vector<DeviceCall> stretches = device.callsOf(DeviceCallKind::StretchDIBits);
    const int rows = device.count(DeviceCallKind::SetDIBitsToDevice);
    // A single stretch is either direct or halftone. Only the pointer tells them apart, because
    // the halftoned copy has a pixel buffer of its own.
    if (stretches.size() == 1 && rows == 0)
        return stretches[0].bits == image.Bits ? DibDrawPath::Direct : DibDrawPath::Halftone;
    // Both line copiers leave the same trace, one call per destination row, so the image depth
    // decides which name is reported.
    if (stretches.empty() && rows == destHeight)
        return DibBitCount(image) == 24 ? DibDrawPath::Lines24 : DibDrawPath::Lines8;
    // The failure is recorded without stopping the test. The value returned next is only a filler
    // and may happen to equal the expected path.
    ADD_FAILURE() << stretches.size() << " StretchDIBits and " << rows << " SetDIBitsToDevice";
    return DibDrawPath::Direct;
}

class DrawDibPathTest : public test::NoLeakedRecords {
protected:
    void TearDown() override {
        ResetDisplayBitsPerPixelForTesting();
        NoLeakedRecords::TearDown();
    }
};

TEST_F(DrawDibPathTest, DevicesSeeTheChosenPath) {
    for (const PathCase& c : kPathCases) {
        SCOPED_TRACE(caseName(c));
        SetDisplayBitsPerPixelForTesting(c.screenBits);
        FakeDevice device(c.printer ? FakeDeviceOptions::printer(200, 200, 300)
                                    : FakeDeviceOptions{});
        const DibOwner image = test::makeValueImage(8, 6, c.bitCount, anyValue);
        ASSERT_TRUE(image);
        // The 16 x 12 destination lies fully inside both kinds of page, so no row is clipped away
        // and a line copier must send exactly 12.
        DrawDib(device.dc(), 3, 4, 16, 12, image.get(), 0, 0, 8, 6, c.halftone, SRCCOPY, false,
                nullptr);
        EXPECT_EQ(pathName(observedPath(device, image.get(), 12)),
                  std::string(pathName(c.expected)));
    }
}

std::uint32_t pureRed(int, int) {
    return 0xFF0000u;
}

TEST_F(DrawDibPathTest, HalftoningShrinksInTheLibraryAndEnlargesOnTheDevice) {
    // A display depth of 8 is what lets the halftone option take effect; at 32 the same image
    // would go to the 24-bit line copier.
    SetDisplayBitsPerPixelForTesting(8);
    struct Case {
        int destWidth, destHeight;
    };
    // The source is 40 x 30, so these sizes halve and double it. Both must reach the device as one
    // stretch to the full destination.
    for (const Case c : {Case{20, 15}, Case{80, 60}}) {
        SCOPED_TRACE(testing::Message() << c.destWidth << " x " << c.destHeight);
        FakeDevice device;
        // Pure red is a colour of the halftone palette: it stays exact.
        const DibOwner image = test::makeValueImage(40, 30, 24, pureRed);
        DrawDib(device.dc(), 7, 9, c.destWidth, c.destHeight, image.get(), 0, 0, 40, 30, true,
                SRCCOPY, false, nullptr);

        ASSERT_EQ(device.count(DeviceCallKind::StretchDIBits), 1);
        const DeviceCall call = device.callsOf(DeviceCallKind::StretchDIBits)[0];
        EXPECT_NE(call.bits, image.get().Bits) << "the halftoned copy is drawn";
        EXPECT_EQ(std::tie(call.xDest, call.yDest, call.destWidth, call.destHeight),
                  std::make_tuple(7, 9, c.destWidth, c.destHeight));
        QImage expected(640, 480, QImage::Format_RGB32);
        expected.fill(0xFFFFFFFFu);
        // A uniform image looks the same under any sampling, so this checks the extent and the
        // exact colour, not which source pixels were picked.
        for (int y = 0; y < c.destHeight; ++y)
            for (int x = 0; x < c.destWidth; ++x)
                expected.setPixel(7 + x, 9 + y, qRgb(255, 0, 0));
        EXPECT_TRUE(test::sameRaster(device.page(), expected));
    }
}

} // namespace
} // namespace pix
