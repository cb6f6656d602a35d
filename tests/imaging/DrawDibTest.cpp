// DrawDib as its callers see it: the accessors, the picture with clipping,
// what it leaves in the device context, and calls that draw nothing.
#include "DrawTestSupport.h"
#include "platform/gdi/FakeDevices.h"
#include "platform/gdi/GdiHandles.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace pix {
namespace {

// The test body's locals are destroyed before TearDown runs, so the images a test owns are already
// released when the base class compares record counts. The base TearDown must be called by hand
// because this override replaces it. The reset stops a display depth set by one test from choosing
// the drawing path in the next.
class DrawDibTest : public test::NoLeakedRecords {
protected:
    void TearDown() override {
        ResetDisplayBitsPerPixelForTesting();
        NoLeakedRecords::TearDown();
    }
};

TEST_F(DrawDibTest, AccessorsReadTheHeader) {
    const DibOwner rgb = test::makeRgbImage(7, 5);
    EXPECT_EQ(DibWidth(rgb.get()), 7);
    EXPECT_EQ(DibHeight(rgb.get()), 5);
    EXPECT_EQ(DibBitCount(rgb.get()), 24);
    EXPECT_EQ(DibColorCount(rgb.get()), 16777216);
    const DibOwner indexed = test::makeIndexedImage(3, 2);
    EXPECT_EQ(DibBitCount(indexed.get()), 8);
    EXPECT_EQ(DibColorCount(indexed.get()), 256);

    // Exponents of zero or less give 1, and 32 gives 4294967296, which is why the expected values
    // are held in 64 bits.
    const std::pair<std::int32_t, std::int64_t> powers[] = {
        {-3, 1}, {0, 1}, {1, 2}, {4, 16}, {8, 256}, {24, 16777216}, {32, 4294967296LL}};
    for (const auto& [n, power] : powers)
        EXPECT_EQ(PowerOfTwo(n), power) << n;
}

TEST_F(DrawDibTest, ScreenBitsPerPixelIsTheDisplayDepth) {
    for (int bits : {8, 16, 24, 32}) {
        SetDisplayBitsPerPixelForTesting(bits);
        EXPECT_EQ(ScreenBitsPerPixel(), bits);
    }
}

TEST_F(DrawDibTest, ClipsTheSourceToTheImageAndScalesTheDestination) {
    FakeDevice device;
    const DibOwner image = test::makeRgbImage(40, 30);
    // Source 60 x 45 from (-10, -5): 10 columns left, 10 right, 5 rows below
    // and 10 above the image, drawn at twice the size.
    DrawDib(device.dc(), 10, 10, 120, 90, image.get(), -10, -5, 60, 45, false, SRCCOPY, false,
            nullptr);
    QImage expected(640, 480, QImage::Format_RGB32);
    expected.fill(0xFFFFFFFFu);
    // The scale is 120 / 60 = 2. Ten missing columns on the left and ten missing rows on top move
    // the picture 20 pixels in from the destination corner (10, 10), so the 40 x 30 image covers
    // 80 x 60 from (30, 30). Halving i and r leads back to the source pixel.
    for (int r = 0; r < 60; ++r)
        for (int i = 0; i < 80; ++i)
            expected.setPixel(30 + i, 30 + r, test::rgbPatternColour(i / 2, r / 2));
    EXPECT_TRUE(test::sameRaster(device.page(), expected));
}

TEST_F(DrawDibTest, EightBitImagesShowTheirColourTable) {
    FakeDevice device;
    const DibOwner image = test::makeIndexedImage(16, 16);
    DrawDib(device.dc(), 0, 0, 16, 16, image.get(), 0, 0, 16, 16, false, SRCCOPY, false, nullptr);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(device.page().pixel(x, y), test::tableColour(test::indexPattern(x, y)));
}

// --- What the device context keeps ------------------------------------------

struct DeviceStateCase {
    // The name becomes the test's suffix, so it must be unique and hold only characters GoogleTest
    // accepts. The other fields pick the drawing path through device, depth, halftone option and
    // display depth, and the last is handed on to DrawDib.
    const char* name;
    bool printer;
    int bitCount;
    bool halftone;
    int screenBits;
    bool useOwnPalette;
};

class DeviceStateTest : public DrawDibTest, public testing::WithParamInterface<DeviceStateCase> {};

TEST_P(DeviceStateTest, StretchModeStaysColorOnColorAndPaletteComesBack) {
    const DeviceStateCase& c = GetParam();
    SetDisplayBitsPerPixelForTesting(c.screenBits);
    FakeDevice device(c.printer ? FakeDeviceOptions::printer(100, 100, 300) : FakeDeviceOptions{});
    LOGPALETTE entries;
    entries.palNumEntries = 2;
    const UniquePalette own(CreatePalette(&entries));
    const UniquePalette given(CreatePalette(&entries));
    const UniquePalette callers(CreatePalette(&entries));
    // This palette differs from the image's own and from the one passed to DrawDib, so finding it
    // selected afterwards shows that the draw put it back.
    SelectPalette(device.dc(), callers.get(), 0);
    // Starting from HALFTONE makes the later COLORONCOLOR a result of the draw. The mode is left
    // changed, unlike the palette.
    SetStretchBltMode(device.dc(), HALFTONE);

    const DibOwner image =
        c.bitCount == 24 ? test::makeRgbImage(20, 10) : test::makeIndexedImage(20, 10);
    TDib withPalette = image.get(); // a copy: the palette stays ours
    // These fields are set on the copy only, so the record that DibOwner releases never refers to
    // a palette that UniquePalette deletes. The copy still uses the image's pixels, so the image
    // has to outlive it.
    withPalette.UsesPalette = 1;
    withPalette.Palette = own.get();
    // Shrinking and enlarging, for the halftone path's two ways.
    for (int destWidth : {10, 40}) {
        SCOPED_TRACE(destWidth);
        // Half the width as height keeps the shape of the 20 x 10 source: 10 x 5 when shrinking,
        // 40 x 20 when enlarging.
        DrawDib(device.dc(), 5, 5, destWidth, destWidth / 2, withPalette, 0, 0, 20, 10, c.halftone,
                SRCCOPY, c.useOwnPalette, given.get());
        EXPECT_EQ(GetStretchBltMode(device.dc()), COLORONCOLOR);
        EXPECT_EQ(CurrentPalette(device.dc()), callers.get());
    }
    // The palettes are declared after the device and so are deleted before it. GDI does not allow
    // deleting a palette that is still selected, so the default one takes its place first.
    SelectPalette(device.dc(), GetDefaultPalette(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DeviceStateTest,
    testing::Values(DeviceStateCase{"Lines24OwnPalette", false, 24, false, 32, true},
                    DeviceStateCase{"Lines8GivenPalette", false, 8, false, 32, false},
                    DeviceStateCase{"DirectOnPrinter", true, 8, false, 32, true},
                    DeviceStateCase{"HalftoneOwnPalette", false, 24, true, 8, true},
                    DeviceStateCase{"HalftoneGivenPalette", true, 24, true, 8, false}),
    [](const testing::TestParamInfo<DeviceStateCase>& param) { return param.param.name; });

// --- Calls that draw nothing ------------------------------------------------

// Depths without a line copier go to the device's StretchDIBits, which takes
// 32-bit coordinates. A destination billions of pixels wide must still show
// the device's nearest-neighbour pixels where it is visible.
std::uint32_t valuePattern(int x, int yTop) {
    // On the 37 x 23 image the values run up to 36 * 5 + 22 * 3 = 246, beyond what 1 or 4 bits
    // hold. The test takes its expected colours from a one-to-one draw, so it does not depend on
    // what setpixel keeps of them.
    return std::uint32_t(x * 5 + yTop * 3);
}

TEST_F(DrawDibTest, DirectPathAtHugeZoomShowsTheVisiblePartExactly) {
    constexpr int w = 37, h = 23;
    struct Case {
        const char* name;
        std::int64_t XDest, YDest, DestWidth, DestHeight;
    };
    // The cases put the middle, a corner or a column boundary of the image into the clip box. In
    // the last one XDest is 30 - 486486486486. Page column 30 gives 37 * 486486486486 / 10^12 = 17
    // after truncation and column 31 gives 18, so an error of one destination pixel shows.
    const Case cases[] = {
        {"centre", -2'500'000'000, -1'554'054'054, 5'000'000'000, 3'108'108'108},
        {"top left corner", 20, 12, 7'344'394'072, 4'565'163'072},
        {"bottom right corner", 30 - 7'344'394'072, 25 - 4'565'163'072, 7'344'394'072,
         4'565'163'072},
        {"column boundary", -(1'000'000'000'000LL * 18 / 37) + 30, -17, 1'000'000'000'000LL,
         1'000'000'000},
    };
    const RECT clip{10, 5, 50, 40};
    for (int bits : {1, 4, 32}) {
        const DibOwner image = test::makeValueImage(w, h, bits, valuePattern);
        // The colour the device shows for each source pixel, from a one-to-one draw.
        FakeDevice oneToOne;
        DrawDib(oneToOne.dc(), 0, 0, w, h, image.get(), 0, 0, w, h, false, SRCCOPY, true, nullptr);
        // The draw went to (0, 0) at scale 1, so this cut-out is indexed directly by source column
        // and row from the top.
        const QImage source = oneToOne.page().copy(0, 0, w, h);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << c.name);
            FakeDevice device;
            const UniqueRegion region(CreateRectRgn(clip.left, clip.top, clip.right, clip.bottom));
            SelectClipRgn(device.dc(), region.get());
            DrawDibWide(device.dc(), c.XDest, c.YDest, c.DestWidth, c.DestHeight, image.get(), 0, 0,
                        w, h, false, SRCCOPY, true, nullptr);

            // The __extension__ keyword keeps pedantic builds from complaining about the
            // non-standard type. Multiplying before dividing keeps the index exact, and 128 bits
            // leave the product room for any 64-bit distance.
            __extension__ using Int128 = __int128;
            QImage expected = device.page().copy();
            expected.fill(0xFFFFFFFFu);
            for (int py = clip.top; py < clip.bottom; ++py)
                for (int px = clip.left; px < clip.right; ++px) {
                    const std::int64_t i = px - c.XDest;
                    const std::int64_t row = py - c.YDest;
                    // Clip box pixels beside the destination stay white. The corner cases reach
                    // this: with XDest 20, page columns 10 to 19 lie left of the picture.
                    if (i < 0 || i >= c.DestWidth || row < 0 || row >= c.DestHeight)
                        continue;
                    expected.setPixel(px, py,
                                      source.pixel(int(Int128{w} * i / c.DestWidth),
                                                   int(Int128{h} * row / c.DestHeight)));
                }
            EXPECT_TRUE(test::sameRaster(device.page(), expected));
            // The clip box is 40 wide and 35 high. The product is formed in 64 bits so that a huge
            // call cannot wrap round to a small area and pass.
            for (const DeviceCall& call : device.calls())
                EXPECT_LE(std::int64_t{call.destWidth} * call.destHeight, 40 * 35)
                    << "no call larger than the clip box";
        }
    }
}

TEST_F(DrawDibTest, NothingToDrawLeavesTheDeviceAlone) {
    FakeDevice device;
    const DibOwner image = test::makeRgbImage(10, 10);
    struct Case {
        const char* name;
        TDib dib;
        int xSrc, ySrc, srcWidth, srcHeight, destWidth, destHeight;
    };
    // Rows are counted from the bottom and the image has rows 0 to 9, so a source starting at row
    // 12 lies wholly above it. Likewise column 10 is the first one past the right edge.
    const Case cases[] = {
        {"no image", TDib{}, 0, 0, 10, 10, 20, 20},
        {"zero source width", image.get(), 0, 0, 0, 10, 20, 20},
        {"negative source height", image.get(), 0, 0, 10, -4, 20, 20},
        {"beside the image", image.get(), 10, 0, 5, 10, 20, 20},
        {"above the image", image.get(), 0, 12, 10, 5, 20, 20},
        {"zero destination width", image.get(), 0, 0, 10, 10, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawDib(device.dc(), 0, 0, c.destWidth, c.destHeight, c.dib, c.xSrc, c.ySrc, c.srcWidth,
                c.srcHeight, false, SRCCOPY, false, nullptr);
        // One device serves all cases and its call list is never cleared here, so a case that
        // draws also makes the later ones fail. The scoped trace of the first failure names the
        // culprit.
        EXPECT_TRUE(device.calls().empty());
        EXPECT_EQ(device.page().pixel(0, 0), qRgb(255, 255, 255));
    }
}

} // namespace
} // namespace pix
