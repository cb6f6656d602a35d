// Image records: allocation, pixel access per depth, colour tables,
// ownership and the size limit.
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace pix {
namespace {

struct PixelCase {
    int bits;
    int lineBytes;                      // for a 13-pixel row
    std::uint32_t value;                // written at (5, 2)
    std::uint32_t readBack;             // what getpixel returns
    int byteOffset;                     // first byte touched within row 2
    std::vector<std::uint8_t> rawBytes; // the bytes found there
};

void PrintTo(const PixelCase& c, std::ostream* os) {
    *os << c.bits << " bits";
}

class PixelAccess : public ::testing::TestWithParam<PixelCase> {};

TEST_P(PixelAccess, StoresValueAtItsBitPositionCountingRowsFromTheBottom) {
    const PixelCase& c = GetParam();
    const long live = LiveDibCount();
    {
        DibOwner dib(newdib(13, 4, c.bits, nullptr, 0));
        ASSERT_TRUE(dib);
        const TDib& d = dib.get();
        EXPECT_EQ(d.LineBytes, c.lineBytes);
        EXPECT_EQ(d.Info->bmiHeader.biWidth, 13);
        EXPECT_EQ(d.Info->bmiHeader.biHeight, 4);
        EXPECT_EQ(d.Info->bmiHeader.biBitCount, c.bits);
        const std::size_t size = std::size_t(d.LineBytes) * 4;
        EXPECT_TRUE(std::all_of(d.Bits, d.Bits + size, [](std::uint8_t b) { return b == 0; }));

        setpixel(d, 5, 2, c.value);
        EXPECT_EQ(getpixel(d, 5, 2), c.readBack);
        const std::uint8_t* at = d.Bits + 2 * d.LineBytes + c.byteOffset;
        EXPECT_EQ(std::vector<std::uint8_t>(at, at + c.rawBytes.size()), c.rawBytes);
        const auto touched = std::count_if(d.Bits, d.Bits + size, [](std::uint8_t b) { return b; });
        EXPECT_EQ(std::size_t(touched),
                  std::size_t(std::count_if(c.rawBytes.begin(), c.rawBytes.end(),
                                            [](std::uint8_t b) { return b; })));

        // Neighbours and other rows stay 0; outside the image reads 0, writes nothing.
        EXPECT_EQ(getpixel(d, 4, 2), 0u);
        EXPECT_EQ(getpixel(d, 5, 1), 0u);
        setpixel(d, 13, 0, c.value);
        setpixel(d, -1, 0, c.value);
        setpixel(d, 0, 4, c.value);
        EXPECT_EQ(getpixel(d, 13, 2), 0u);
        EXPECT_EQ(getpixel(d, 5, -1), 0u);
        EXPECT_EQ(std::count_if(d.Bits, d.Bits + size, [](std::uint8_t b) { return b; }), touched);
        EXPECT_EQ(LiveDibCount(), live + 1);
    }
    EXPECT_EQ(LiveDibCount(), live);
}

INSTANTIATE_TEST_SUITE_P(EveryDepth, PixelAccess,
                         ::testing::Values(
                             // 1 bit: pixel 5 is bit 2 of byte 0 (most significant bit first).
                             PixelCase{1, 4, 0xFF, 1, 0, {0x04}},
                             // 4 bits: pixel 5 is the low nibble of byte 2.
                             PixelCase{4, 8, 0xAB, 0x0B, 2, {0x0B}},
                             PixelCase{8, 16, 0x1C7, 0xC7, 5, {0xC7}},
                             PixelCase{16, 28, 0x7C1F, 0x7C1F, 10, {0x1F, 0x7C}},
                             // 24 and 32 bits: bytes B, G, R.
                             PixelCase{24, 40, 0x123456, 0x123456, 15, {0x56, 0x34, 0x12}},
                             PixelCase{32, 52, 0xFF123456, 0x123456, 20, {0x56, 0x34, 0x12, 0x00}}),
                         [](const auto& testInfo) {
                             return std::to_string(testInfo.param.bits) + "bits";
                         });

TEST(DibRecord, CopiesTheFirstColorCountEntriesOfTheColourSource) {
    BITMAPINFO source;
    for (int i = 0; i < 256; ++i)
        source.bmiColors[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};

    DibOwner eight(newdib(2, 2, 8, &source, 3));
    ASSERT_TRUE(eight);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(eight.get().Info->bmiColors[i].rgbBlue, i);
        EXPECT_EQ(eight.get().Info->bmiColors[i].rgbGreen, 255 - i);
    }
    EXPECT_EQ(eight.get().Info->bmiColors[3].rgbGreen, 0) << "entries beyond the count stay 0";

    // A 1-bit image takes at most its two entries, whatever the count says.
    DibOwner one(newdib(2, 2, 1, &source, 256));
    ASSERT_TRUE(one);
    EXPECT_EQ(one.get().Info->bmiColors[1].rgbGreen, 254);
    EXPECT_EQ(one.get().Info->bmiColors[2].rgbGreen, 0);

    // Without a source the table is zero.
    DibOwner plain(newdib(2, 2, 8, nullptr, 256));
    EXPECT_EQ(plain.get().Info->bmiColors[7].rgbBlue, 0);
}

TEST(DibRecord, RefusesImpossibleImagesWithoutAllocating) {
    const long live = LiveDibCount();
    struct Bad {
        int width, height, bits;
    };
    for (const Bad& b :
         {Bad{0, 5, 24}, Bad{5, 0, 24}, Bad{-3, 5, 8}, Bad{5, -3, 8}, Bad{5, 5, 2}, Bad{5, 5, 7},
          Bad{5, 5, 0}, Bad{5, 5, 64}, Bad{0x7FFFFFFF, 1, 32}}) { // row longer than 2 GiB
        SCOPED_TRACE(testing::Message() << b.width << "x" << b.height << "x" << b.bits);
        const TDib dib = newdib(b.width, b.height, b.bits, nullptr, 0);
        EXPECT_EQ(dib.Bits, nullptr);
        EXPECT_EQ(dib.Info, nullptr);
    }
    EXPECT_EQ(LiveDibCount(), live);
}

class SizeLimit : public ::testing::Test {
protected:
    void TearDown() override { SetMaxImageBytes(std::size_t{1} << 30); }
};

TEST_F(SizeLimit, RefusesImagesAboveTheLimitAndTakesThoseAtIt) {
    EXPECT_EQ(MaxImageBytes(), std::size_t{1} << 30) << "default is 1 GiB";
    const long live = LiveDibCount();
    // 65536 x 65536 at 32 bits is 16 GiB: refused by the default limit.
    EXPECT_EQ(newdib(65536, 65536, 32, nullptr, 0).Bits, nullptr);

    SetMaxImageBytes(100 * 10);
    EXPECT_EQ(newdib(100, 11, 8, nullptr, 0).Bits, nullptr);
    DibOwner atLimit(newdib(100, 10, 8, nullptr, 0)); // exactly 1000 bytes
    EXPECT_TRUE(atLimit);
    atLimit.reset();
    EXPECT_EQ(LiveDibCount(), live);
}

TEST(DibOwnerTest, ReleasesExactlyOnceThroughMovesAndResets) {
    const long start = LiveDibCount();
    {
        DibOwner a(newdib(4, 4, 24, nullptr, 0));
        ASSERT_TRUE(a);
        EXPECT_EQ(LiveDibCount(), start + 1);

        DibOwner b(std::move(a));
        EXPECT_FALSE(a.hasImage()); // NOLINT(bugprone-use-after-move): moved-from is empty
        EXPECT_TRUE(b);
        EXPECT_EQ(LiveDibCount(), start + 1);

        DibOwner c(newdib(2, 2, 8, nullptr, 0));
        EXPECT_EQ(LiveDibCount(), start + 2);
        c = std::move(b); // c's old image is released, b's taken over
        EXPECT_EQ(LiveDibCount(), start + 1);
        DibOwner& self = c;
        c = std::move(self);
        EXPECT_TRUE(c);
        EXPECT_EQ(LiveDibCount(), start + 1);

        c.reset(newdib(3, 3, 1, nullptr, 0));
        EXPECT_EQ(LiveDibCount(), start + 1);

        const TDib released = c.release();
        EXPECT_FALSE(c);
        EXPECT_EQ(LiveDibCount(), start + 1);
        deldib(released);
        EXPECT_EQ(LiveDibCount(), start);

        DibOwner empty;
        empty.reset(TDib{}); // a record without Bits is never passed to deldib
        EXPECT_EQ(LiveDibCount(), start);
        c.reset(newdib(1, 1, 24, nullptr, 0));
    }
    EXPECT_EQ(LiveDibCount(), start);
}

} // namespace
} // namespace pix
