// The 24-bit and 8-bit line copiers on a fake display: pixels, rows outside
// the image, and the work limited to the clip box.
#include "DrawTestSupport.h"
#include "platform/gdi/FakeDevices.h"
#include "platform/gdi/GdiHandles.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>

namespace pix {
namespace {

using test::NoLeakedRecords;

struct LineRect {
    int XDest, YDest, DestWidth, DestHeight, XSrc, SrcTop, SrcWidth, SrcHeight;
};

// What the copier must show at every page pixel: the destination rectangle by
// nearest neighbour (source rows and columns outside the image as 0 bytes),
// white elsewhere, nothing outside the clip box.
QImage expectedPage(QSize page, const LineRect& r, int bits, int imageWidth, int imageHeight,
                    const RECT& clip) {
    QImage out(page, QImage::Format_RGB32);
    out.fill(0xFFFFFFFFu);
    const QRgb zero = bits == 24 ? qRgb(0, 0, 0) : test::tableColour(0);
    for (int py = std::max<int>(clip.top, 0); py < std::min<int>(clip.bottom, page.height()); ++py)
        for (int px = std::max<int>(clip.left, 0); px < std::min<int>(clip.right, page.width());
             ++px) {
            const int i = px - r.XDest;
            const int row = py - r.YDest;
            if (i < 0 || i >= r.DestWidth || row < 0 || row >= r.DestHeight)
                continue;
            const int sx = r.XSrc + (r.SrcWidth * i) / r.DestWidth;
            const int sy = r.SrcTop + (r.SrcHeight * row) / r.DestHeight;
            QRgb c = zero;
            if (sx >= 0 && sx < imageWidth && sy >= 0 && sy < imageHeight)
                c = bits == 24 ? test::rgbPatternColour(sx, sy)
                               : test::tableColour(test::indexPattern(sx, sy));
            out.setPixel(px, py, c);
        }
    return out;
}

void drawLines(int bits, HDC dc, const LineRect& r, const TDib& dib) {
    if (bits == 24)
        DrawDibLines24(dc, r.XDest, r.YDest, r.DestWidth, r.DestHeight, dib, r.XSrc, r.SrcTop,
                       r.SrcWidth, r.SrcHeight);
    else
        DrawDibLines8(dc, r.XDest, r.YDest, r.DestWidth, r.DestHeight, dib, r.XSrc, r.SrcTop,
                      r.SrcWidth, r.SrcHeight);
}

using LineCopierTest = NoLeakedRecords;

TEST_F(LineCopierTest, EnlargingTwoToSixDrawsEverySourceRowThreeTimes) {
    FakeDevice device;
    const DibOwner image = test::makeRgbImage(2, 2);
    DrawDib(device.dc(), 10, 20, 6, 6, image.get(), 0, 0, 2, 2, false, SRCCOPY, false, nullptr);

    EXPECT_EQ(device.count(DeviceCallKind::StretchDIBits), 0);
    const std::vector<DeviceCall> rows = device.callsOf(DeviceCallKind::SetDIBitsToDevice);
    ASSERT_EQ(rows.size(), 6u);
    for (int r = 0; r < 6; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(rows[r].xDest, 10);
        EXPECT_EQ(rows[r].yDest, 20 + r);
        EXPECT_EQ(rows[r].destWidth, 6);
        EXPECT_EQ(rows[r].destHeight, 1);
        EXPECT_EQ(rows[r].bits, rows[0].bits) << "one line buffer for the whole call";
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(device.page().pixel(10 + i, 20 + r), test::rgbPatternColour(i / 3, r / 3));
    }
}

TEST_F(LineCopierTest, RowsAndColumnsOutsideTheImageAreZeros) {
    for (int bits : {24, 8}) {
        SCOPED_TRACE(bits);
        FakeDevice device;
        const DibOwner image = bits == 24 ? test::makeRgbImage(3, 4) : test::makeIndexedImage(3, 4);
        // Two rows above and below the image, one column left of it.
        const LineRect r{5, 5, 4, 8, -1, -2, 4, 8};
        drawLines(bits, device.dc(), r, image.get());
        EXPECT_TRUE(test::sameRaster(device.page(), expectedPage(device.page().size(), r, bits, 3,
                                                                 4, RECT{0, 0, 640, 480})));
        const QRgb zero = bits == 24 ? qRgb(0, 0, 0) : test::tableColour(0);
        EXPECT_EQ(device.page().pixel(6, 5), zero);  // above the image
        EXPECT_EQ(device.page().pixel(6, 12), zero); // below it
        EXPECT_EQ(device.page().pixel(5, 8), zero);  // left of it
        EXPECT_EQ(device.count(DeviceCallKind::SetDIBitsToDevice), 8);
    }
}

TEST_F(LineCopierTest, WideRowsMatchNearestNeighbourAtEveryScale) {
    // Wide enough for the copier's vector forms: enlarged, mildly and strongly
    // reduced, and starting inside the image so the row's end is reached.
    const int w = 300;
    const int h = 6;
    const LineRect cases[] = {
        {0, 0, 610, 12, 0, 0, w, h},    // enlarged about twice
        {3, 1, 171, 6, 0, 0, w, h},     // 1.75 times smaller
        {0, 0, 77, 3, 0, 0, w, h},      // 3.9 times smaller
        {2, 2, 17, 6, 0, 0, w, h},      // 17.6 times smaller
        {0, 0, 400, 6, 180, 0, 120, h}, // the right part, enlarged
    };
    for (int bits : {24, 8}) {
        const DibOwner image = bits == 24 ? test::makeRgbImage(w, h) : test::makeIndexedImage(w, h);
        for (const LineRect& r : cases) {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << r.DestWidth << " columns");
            FakeDeviceOptions options;
            options.width = 620;
            options.height = 16;
            FakeDevice device(options);
            drawLines(bits, device.dc(), r, image.get());
            EXPECT_TRUE(test::sameRaster(device.page(),
                                         expectedPage(device.page().size(), r, bits, w, h,
                                                      RECT{0, 0, options.width, options.height})));
        }
    }
}

TEST_F(LineCopierTest, DestinationWithoutColumnsDrawsNothing) {
    FakeDevice device;
    const DibOwner image = test::makeRgbImage(3, 4);
    DrawDibLines24(device.dc(), 0, 0, 0, 5, image.get(), 0, 0, 3, 4);
    DrawDibLines8(device.dc(), 0, 0, 0, 5, image.get(), 0, 0, 3, 4);
    EXPECT_TRUE(device.calls().empty());
}

// --- The clip box limits the work, not the picture -------------------------

struct ClipCase {
    const char* name;
    RECT clip;
};

void PrintTo(const LineRect& r, std::ostream* os) {
    *os << "dest (" << r.XDest << ", " << r.YDest << ", " << r.DestWidth << " x " << r.DestHeight
        << ") src (" << r.XSrc << ", top " << r.SrcTop << ", " << r.SrcWidth << " x " << r.SrcHeight
        << ")";
}
void PrintTo(const ClipCase& c, std::ostream* os) {
    *os << c.name << " clip (" << c.clip.left << ", " << c.clip.top << ") - (" << c.clip.right
        << ", " << c.clip.bottom << ")";
}

class VisibleAreaTest : public testing::TestWithParam<std::tuple<int, LineRect, ClipCase>> {};

TEST_P(VisibleAreaTest, ClippedDrawIsTheFullDrawCut) {
    const auto& [bits, r, clipCase] = GetParam();
    const long live = LiveDibCount();
    {
        const int w = 37;
        const int h = 23;
        const DibOwner image = bits == 24 ? test::makeRgbImage(w, h) : test::makeIndexedImage(w, h);
        FakeDeviceOptions options;
        options.width = 120;
        options.height = 90;

        FakeDevice full(options);
        drawLines(bits, full.dc(), r, image.get());
        const QSize page = full.page().size();
        EXPECT_TRUE(
            test::sameRaster(full.page(), expectedPage(page, r, bits, w, h, RECT{0, 0, 120, 90})));

        FakeDevice clipped(options);
        const UniqueRegion region(CreateRectRgn(clipCase.clip.left, clipCase.clip.top,
                                                clipCase.clip.right, clipCase.clip.bottom));
        SelectClipRgn(clipped.dc(), region.get());
        drawLines(bits, clipped.dc(), r, image.get());
        EXPECT_TRUE(
            test::sameRaster(clipped.page(), expectedPage(page, r, bits, w, h, clipCase.clip)));

        // Rows outside the clip box are not sent to the device at all.
        RECT box;
        GetClipBox(clipped.dc(), &box);
        const int visibleRows = std::max(0, std::min<int>(box.bottom, r.YDest + r.DestHeight) -
                                                std::max<int>(box.top, r.YDest));
        const int visibleCols =
            std::min<int>(box.right, r.XDest + r.DestWidth) - std::max<int>(box.left, r.XDest);
        const std::vector<DeviceCall> calls = clipped.callsOf(DeviceCallKind::SetDIBitsToDevice);
        EXPECT_EQ(int(calls.size()), visibleCols > 0 ? visibleRows : 0);
        for (const DeviceCall& call : calls) {
            EXPECT_GE(call.yDest, box.top);
            EXPECT_LT(call.yDest, box.bottom);
        }
    }
    EXPECT_EQ(LiveDibCount(), live);
}

INSTANTIATE_TEST_SUITE_P(
    ZoomsOffsetsAndClips, VisibleAreaTest,
    testing::Combine(testing::Values(24, 8),
                     testing::Values(LineRect{5, 7, 37, 23, 0, 0, 37, 23},      // one to one
                                     LineRect{-20, -15, 111, 69, 0, 0, 37, 23}, // three times
                                     LineRect{-50, 30, 100, 62, 0, 0, 37, 23},  // 2.7 times
                                     LineRect{60, -3, 13, 8, 0, 0, 37, 23},     // shrunk
                                     LineRect{-30, -10, 150, 75, 5, 4, 20, 10}, // part, enlarged
                                     LineRect{3, 2, 90, 60, -4, -3, 45, 30},    // reaching outside
                                     LineRect{-400, -300, 900, 560, 0, 0, 37, 23}
                                     // far beyond the page
                                     ),
                     testing::Values(ClipCase{"inner", RECT{10, 10, 70, 50}},
                                     ClipCase{"column", RECT{0, 0, 1, 90}},
                                     ClipCase{"row", RECT{-5, 40, 200, 41}},
                                     ClipCase{"overhanging", RECT{100, 80, 130, 100}},
                                     ClipCase{"empty", RECT{30, 30, 30, 40}})),
    [](const testing::TestParamInfo<VisibleAreaTest::ParamType>& param) {
        return std::to_string(std::get<0>(param.param)) + "bit_" + std::to_string(param.index) +
               "_" + std::get<2>(param.param).name;
    });

// --- Destinations beyond the 32-bit range ----------------------------------
//
// DrawDibWide at zooms of millions of percent: the destination is billions of
// pixels wide and starts billions of pixels away. The page shows the
// nearest-neighbour pixels of the exact destination, and every row sent to
// the device is no wider than the clip box.

struct WideCase {
    const char* name;
    std::int64_t XDest, YDest, DestWidth, DestHeight;
    RECT clip;
};

void PrintTo(const WideCase& c, std::ostream* os) {
    *os << c.name;
}

class WideDestinationTest : public testing::TestWithParam<std::tuple<int, WideCase>> {};

TEST_P(WideDestinationTest, PageShowsTheExactMappingAndRowsStayInTheClipBox) {
    const auto& [bits, c] = GetParam();
    constexpr int w = 37, h = 23;
    const long live = LiveDibCount();
    {
        const DibOwner image = bits == 24 ? test::makeRgbImage(w, h) : test::makeIndexedImage(w, h);
        FakeDeviceOptions options;
        options.width = 64;
        options.height = 48;
        FakeDevice device(options);
        const UniqueRegion region(
            CreateRectRgn(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom));
        SelectClipRgn(device.dc(), region.get());
        DrawDibWide(device.dc(), c.XDest, c.YDest, c.DestWidth, c.DestHeight, image.get(), 0, 0, w,
                    h, false, SRCCOPY, false, nullptr);

        // The source pixel of page pixel (px, py), in 128-bit integers.
        __extension__ using Int128 = __int128;
        QImage expected(64, 48, QImage::Format_RGB32);
        expected.fill(0xFFFFFFFFu);
        for (int py = c.clip.top; py < c.clip.bottom; ++py)
            for (int px = c.clip.left; px < c.clip.right; ++px) {
                const std::int64_t i = px - c.XDest;
                const std::int64_t row = py - c.YDest;
                if (i < 0 || i >= c.DestWidth || row < 0 || row >= c.DestHeight)
                    continue;
                const int sx = int(Int128{w} * i / c.DestWidth);
                const int sy = int(Int128{h} * row / c.DestHeight);
                expected.setPixel(px, py,
                                  bits == 24 ? test::rgbPatternColour(sx, sy)
                                             : test::tableColour(test::indexPattern(sx, sy)));
            }
        EXPECT_TRUE(test::sameRaster(device.page(), expected));

        for (const DeviceCall& call : device.callsOf(DeviceCallKind::SetDIBitsToDevice)) {
            EXPECT_GE(call.xDest, c.clip.left);
            EXPECT_LE(call.xDest + call.destWidth, c.clip.right);
            EXPECT_GE(call.yDest, c.clip.top);
            EXPECT_LT(call.yDest, c.clip.bottom);
        }
    }
    EXPECT_EQ(LiveDibCount(), live);
}

// 37 x 23 source pixels; the clip box (10, 5) - (50, 40) unless said otherwise.
INSTANTIATE_TEST_SUITE_P(
    HugeZooms, WideDestinationTest,
    testing::Combine(testing::Values(24, 8),
                     testing::Values(
                         // Centred: the view sees a piece of the image's middle.
                         WideCase{"centre_of_5e9", -2'500'000'000, -1'554'054'054, 5'000'000'000,
                                  3'108'108'108, RECT{10, 5, 50, 40}},
                         // The top-left corner in view, far larger than the 32-bit range.
                         WideCase{"top_left_corner", 20, 12, 7'344'394'072, 4'565'163'072,
                                  RECT{10, 5, 50, 40}},
                         // The bottom-right corner in view.
                         WideCase{"bottom_right_corner", 30 - 7'344'394'072, 25 - 4'565'163'072,
                                  7'344'394'072, 4'565'163'072, RECT{10, 5, 50, 40}},
                         // The boundary between source columns 17 and 18 falls at page column 30.
                         WideCase{"column_boundary", -(1'000'000'000'000LL * 18 / 37) + 30, -17,
                                  1'000'000'000'000LL, 1'000'000'000, RECT{10, 5, 50, 40}},
                         // Far beyond the page: nothing at all.
                         WideCase{"far_away", 4'000'000'000'000LL, -4'000'000'000'000LL,
                                  9'000'000'000, 9'000'000'000, RECT{0, 0, 64, 48}})),
    [](const testing::TestParamInfo<WideDestinationTest::ParamType>& param) {
        return std::to_string(std::get<0>(param.param)) + "bit_" + std::get<1>(param.param).name;
    });

} // namespace
} // namespace pix
