// Resampling by hand, nearest neighbour with the corners aligned, for devices
// whose StretchDIBits fails.
#include "DrawTestSupport.h"
#include "imaging/DrawPaths.h"
#include "platform/gdi/FakeDevices.h"
#include "platform/gdi/MessageBoxRecorder.h"

#include <gtest/gtest.h>

namespace pix {
namespace {

using HandResamplingTest = test::NoLeakedRecords;

std::uint32_t wideValue(int x, int y) {
    // Each pixel of the small images here gets its own value, never 0. From column 7 on the column
    // part passes 255, as in 9 * 40 + 1 = 361, but the row part is even, so the carry lands on a
    // bit that is still clear.
    return std::uint32_t((x * 40 + 1) | ((y * 30 + 2) << 8));
}

int expectedIndex(int first, int size, int count, int i) {
    // Truncating division maps the first index to first and the last to first + size - 1. With
    // first 2, size 5 and count 9, index 3 gives 2 + 12 / 8 = 3 and index 8 gives 6. A count of 1
    // would divide by zero, so it takes first.
    return count > 1 ? first + ((size - 1) * i) / (count - 1) : first;
}

TEST_F(HandResamplingTest, CornersLandOnCorners) {
    struct Case {
        int destWidth, destHeight;
    };
    // 10 x 8 image, source rectangle columns 2..6 and stored rows 1..4.
    const DibOwner image = test::makeValueImage(10, 8, 24, wideValue);
    // The sizes cover enlarging, one to one (5 x 4), shrinking and single columns or rows.
    // Shrinking to 3 x 2 picks columns 2, 4 and 6 and rows 1 and 4.
    for (const Case c :
         {Case{9, 7}, Case{5, 4}, Case{3, 2}, Case{12, 11}, Case{1, 7}, Case{9, 1}, Case{1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.destWidth << " x " << c.destHeight);
        const DibDrawRect r{0, 0, c.destWidth, c.destHeight, 2, 1, 5, 4};
        const DibOwner out = ResampleByHand(image.get(), r);
        ASSERT_TRUE(out);
        EXPECT_EQ(DibWidth(out.get()), c.destWidth);
        EXPECT_EQ(DibHeight(out.get()), c.destHeight);
        for (int y = 0; y < c.destHeight; ++y)
            for (int x = 0; x < c.destWidth; ++x) {
                const int sx = expectedIndex(2, 5, c.destWidth, x);
                const int sy = expectedIndex(1, 4, c.destHeight, y);
                // Both sides use stored rows, so no flip between top and bottom is needed.
                ASSERT_EQ(getpixel(out.get(), x, y), getpixel(image.get(), sx, sy))
                    << "at " << x << ", " << y;
            }
        // First column and row on XSrc and YSrc; the last ones, when there are
        // more than one, on XSrc + SrcWidth - 1 and YSrc + SrcHeight - 1.
        EXPECT_EQ(getpixel(out.get(), 0, 0), getpixel(image.get(), 2, 1));
        // With a single column or row the far edge is also the near one and shows the first source
        // index, not the last.
        if (c.destWidth > 1 && c.destHeight > 1) {
            EXPECT_EQ(getpixel(out.get(), c.destWidth - 1, c.destHeight - 1),
                      getpixel(image.get(), 6, 4));
        }
    }
}

std::uint32_t oneBit(int x, int y) {
    // This pattern and the next two stay within the range of 1, 4 and 8 bits, so no value depends
    // on how setpixel treats excess bits.
    return std::uint32_t((x + y) % 3 == 0);
}
std::uint32_t fourBit(int x, int y) {
    return std::uint32_t((x * 3 + y * 5) % 16);
}
std::uint32_t eightBit(int x, int y) {
    return std::uint32_t((x * 29 + y * 7) % 256);
}

TEST_F(HandResamplingTest, CopiesOneFourEightAndTwentyFourBitsOnly) {
    struct Case {
        int bitCount;
        std::uint32_t (*value)(int, int);
        bool copied;
    };
    for (const Case c :
         {Case{1, oneBit, true}, Case{4, fourBit, true}, Case{8, eightBit, true},
          Case{24, wideValue, true}, Case{16, eightBit, false}, Case{32, wideValue, false}}) {
        SCOPED_TRACE(c.bitCount);
        const DibOwner image = test::makeValueImage(9, 7, c.bitCount, c.value);
        // The source starts at column 1, so at 1 and 4 bits the first pixel read lies inside a
        // byte and not at its start.
        const DibDrawRect r{0, 0, 13, 5, 1, 2, 7, 4};
        const DibOwner out = ResampleByHand(image.get(), r);
        ASSERT_TRUE(out);
        EXPECT_EQ(DibBitCount(out.get()), c.bitCount);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 13; ++x) {
                // At 16 and 32 bits the result still has the requested size and depth, but every
                // pixel is 0.
                const std::uint32_t want = c.copied
                                               ? getpixel(image.get(), expectedIndex(1, 7, 13, x),
                                                          expectedIndex(2, 4, 5, y))
                                               : 0u;
                ASSERT_EQ(getpixel(out.get(), x, y), want) << "at " << x << ", " << y;
            }
    }
}

TEST_F(HandResamplingTest, FourBitNibblesKeepTheirPlace) {
    const DibOwner image(newdib(2, 1, 4, nullptr, 0));
    // The byte is written directly, which checks the nibble order without relying on setpixel. The
    // left pixel is the high nibble, so column 0 holds 0xA and column 1 holds 0xB.
    image.get().Bits[0] = 0xAB;
    const DibOwner out = ResampleByHand(image.get(), DibDrawRect{0, 0, 2, 1, 0, 0, 2, 1});
    ASSERT_TRUE(out);
    EXPECT_EQ(out.get().Bits[0], 0xAB);

    // Swapped: source column 1 (low nibble) to destination column 0 (high).
    const DibOwner one = ResampleByHand(image.get(), DibDrawRect{0, 0, 1, 1, 1, 0, 1, 1});
    // Only the high nibble belongs to the one-pixel image; the unused low nibble is expected to
    // stay 0.
    EXPECT_EQ(one.get().Bits[0], 0xB0);
}

TEST_F(HandResamplingTest, KeepsTheColourTable) {
    const DibOwner image = test::makeIndexedImage(4, 4);
    const DibOwner out = ResampleByHand(image.get(), DibDrawRect{0, 0, 6, 6, 0, 0, 4, 4});
    ASSERT_TRUE(out);
    // The reserved byte is left out of the comparison because it carries no colour.
    for (int k = 0; k < 256; ++k) {
        const RGBQUAD& a = out.get().Info->bmiColors[k];
        const RGBQUAD& b = image.get().Info->bmiColors[k];
        ASSERT_EQ(std::tie(a.rgbRed, a.rgbGreen, a.rgbBlue),
                  std::tie(b.rgbRed, b.rgbGreen, b.rgbBlue))
            << "entry " << k;
    }
}

TEST_F(HandResamplingTest, DrawDibResamplesByHandWhenStretchDIBitsFails) {
    MessageBoxRecorder messages;
    FakeDeviceOptions options = FakeDeviceOptions::printer(60, 40, 300);
    // With the stretch refused, the picture has to be resampled to 11 x 7 and sent one to one.
    options.failStretchDIBits = true;
    FakeDevice printer(options);
    const DibOwner image = test::makeIndexedImage(5, 4);
    // An 8-bit image on a printer goes the direct way.
    DrawDib(printer.dc(), 2, 3, 11, 7, image.get(), 0, 0, 5, 4, false, SRCCOPY, false, nullptr);

    EXPECT_TRUE(messages.texts().empty());
    // One call for the whole picture marks the resampled copy; a line copier would have sent
    // seven, one per row.
    ASSERT_EQ(printer.count(DeviceCallKind::SetDIBitsToDevice), 1);
    const DeviceCall call = printer.callsOf(DeviceCallKind::SetDIBitsToDevice)[0];
    EXPECT_EQ(std::tie(call.xDest, call.yDest, call.destWidth, call.destHeight),
              std::make_tuple(2, 3, 11, 7));
    EXPECT_EQ(printer.count(DeviceCallKind::StretchBlt), 0);

    QImage expected(60, 40, QImage::Format_RGB32);
    expected.fill(0xFFFFFFFFu);
    // Rows count from the bottom on both sides: destination row r from the
    // top is stored row 6 - r, and stored source row sy is row 3 - sy from the top.
    for (int r = 0; r < 7; ++r)
        for (int i = 0; i < 11; ++i) {
            // Counting from the bottom changes which row is chosen. For r = 1 the stored row is 5
            // and sy = 3 * 5 / 6 = 2, which is row 1 from the top; counting from the top would
            // give 3 * 1 / 6 = 0.
            const int sy = expectedIndex(0, 4, 7, 6 - r);
            expected.setPixel(
                2 + i, 3 + r,
                test::tableColour(test::indexPattern(expectedIndex(0, 5, 11, i), 3 - sy)));
        }
    EXPECT_TRUE(test::sameRaster(printer.page(), expected));
}

} // namespace
} // namespace pix
