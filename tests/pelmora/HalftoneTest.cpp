// Halftoning 24-bit images onto the fixed 8-bit palette.
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <set>

namespace pix {
namespace {

// Builds a one-colour 24-bit image. The value is 0x00RRGGBB, as the cases below show, whatever the
// parameter's name suggests.
DibOwner flat(int width, int height, std::uint32_t bgr) {
    DibOwner dib(newdib(width, height, 24, nullptr, 0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            setpixel(dib.get(), x, y, bgr);
    return dib;
}

struct Rgb {
    int r, g, b;
};

// Looks an index up in the record's own colour table. The index is not checked, so it must lie
// within the table.
Rgb entry(const TDib& dib, std::uint32_t index) {
    const RGBQUAD& q = dib.Info->bmiColors[index];
    return {q.rgbRed, q.rgbGreen, q.rgbBlue};
}

// Average colour of the 8 x 8 tile at the origin (one period of the pattern).
Rgb tileAverage(const TDib& dib) {
    // The sums cover 64 pixels and the division drops the remainder, so each average may lie just
    // under 1 below the true one. The image must be at least 8 x 8.
    int r = 0, g = 0, b = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const Rgb c = entry(dib, getpixel(dib, x, y));
            r += c.r;
            g += c.g;
            b += c.b;
        }
    return {r / 64, g / 64, b / 64};
}

TEST(Halftone, GivesAnIndexedCopyOnTheHalftonePalette) {
    DibOwner source = flat(16, 9, 0x336699);
    // Counted after the source exists, so the later checks measure only the result's record.
    const long live = LiveDibCount();
    {
        DibOwner result(DIBHalftoneDIB(source.get()));
        ASSERT_TRUE(result);
        const BITMAPINFOHEADER& h = result.get().Info->bmiHeader;
        EXPECT_EQ(h.biBitCount, 8);
        EXPECT_EQ(h.biWidth, 16);
        EXPECT_EQ(h.biHeight, 9);
        EXPECT_EQ(h.biClrUsed, 256u);
        EXPECT_EQ(result.get().UsesPalette, 1);
        EXPECT_NE(result.get().Palette, nullptr);
        // The palette: a 6 x 6 x 6 cube at index r * 36 + g * 6 + b, then greys.
        EXPECT_EQ(entry(result.get(), 0).r, 0);
        // Index 94. The cube's levels are 51 apart, so steps 2, 3 and 4 give 102, 153 and 204.
        const Rgb c = entry(result.get(), 2 * 36 + 3 * 6 + 4);
        EXPECT_EQ(c.r, 102);
        EXPECT_EQ(c.g, 153);
        EXPECT_EQ(c.b, 204);
        // The cube takes 6 * 6 * 6 = 216 entries, which leaves 40 for the greys.
        for (std::uint32_t i = 216; i < 256; ++i) {
            const Rgb grey = entry(result.get(), i);
            EXPECT_TRUE(grey.r == grey.g && grey.g == grey.b) << i;
        }
        EXPECT_EQ(LiveDibCount(), live + 1);
    }
    // The inner block has ended and the result's owner with it, so the count must be back at its
    // start.
    EXPECT_EQ(LiveDibCount(), live);
}

TEST(Halftone, CubeColoursStayPureAndMidColoursDitherToTheirAverage) {
    struct Case {
        std::uint32_t bgr; // 0x00RRGGBB
        bool pure;
    };
    // The pure colours have only multiples of 51 as components: 0x3399CC is 51, 153, 204. 0x6496C8
    // is 100, 150, 200, close to the cube's levels but on none of them, so it has to be mixed.
    for (const Case& c : {Case{0x000000, true}, Case{0xFFFFFF, true}, Case{0x3399CC, true},
                          Case{0x6496C8, false}, Case{0x808080, false}, Case{0xD2691E, false}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.bgr);
        DibOwner source = flat(16, 16, c.bgr);
        DibOwner result(DIBHalftoneDIB(source.get()));
        ASSERT_TRUE(result);
        std::set<std::uint32_t> used;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                used.insert(getpixel(result.get(), x, y));
        if (c.pure) {
            EXPECT_EQ(used.size(), 1u);
        } else {
            EXPECT_GE(used.size(), 2u) << "a flat mid colour becomes a mix of entries";
        }
        const Rgb avg = tileAverage(result.get());
        // The mix may miss the wanted colour by up to 4 per channel, which also covers the
        // truncation in tileAverage.
        EXPECT_NEAR(avg.r, int(c.bgr >> 16 & 0xFF), 4);
        EXPECT_NEAR(avg.g, int(c.bgr >> 8 & 0xFF), 4);
        EXPECT_NEAR(avg.b, int(c.bgr & 0xFF), 4);
    }
}

TEST(Halftone, NeutralGreysUseOnlyGreyEntries) {
    DibOwner source = flat(8, 8, 0x7A7A7A);
    DibOwner result(DIBHalftoneDIB(source.get()));
    ASSERT_TRUE(result);
    std::set<std::uint32_t> used;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const Rgb c = entry(result.get(), getpixel(result.get(), x, y));
            EXPECT_TRUE(c.r == c.g && c.g == c.b);
            // 0x7A is 122, so entries from 116 to 128 pass. The cube's own greys, 102 and 153,
            // would be too far away.
            EXPECT_LE(std::abs(c.r - 0x7A), 6) << "neighbouring levels of the fine grey ramp";
            used.insert(getpixel(result.get(), x, y));
        }
    // Exactly two levels: one alone could not be a mix, and a third would mean that more than the
    // two neighbours were used.
    EXPECT_EQ(used.size(), 2u);
}

TEST(Halftone, XYResamplesToTheGivenSizeFirst) {
    // Left half red, right half blue; bottom row green.
    DibOwner source(newdib(40, 20, 24, nullptr, 0));
    // Rows count from the bottom here, so y < 4 is the bottom fifth of the picture.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            setpixel(source.get(), x, y, y < 4 ? 0x00FF00u : x < 20 ? 0xFF0000u : 0x0000FFu);
    // Both directions shrink by 4. Result row 0 falls on source rows 0 to 3, all green, and row 3
    // on rows 12 to 15. Columns 0 to 4 fall on source columns 0 to 19, all red. No result pixel
    // straddles two colours, so each is one pure cube entry.
    DibOwner result(DIBHalftoneDIBXY(source.get(), 10, 5));
    ASSERT_TRUE(result);
    EXPECT_EQ(result.get().Info->bmiHeader.biWidth, 10);
    EXPECT_EQ(result.get().Info->bmiHeader.biHeight, 5);
    for (int x = 0; x < 10; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(getpixel(result.get(), x, 0), 0u * 36 + 5u * 6 + 0u) << "green";
        EXPECT_EQ(getpixel(result.get(), x, 3), x < 5 ? 5u * 36 : 5u) << "red, then blue";
    }

    // Enlarging repeats source pixels.
    DibOwner big(DIBHalftoneDIBXY(source.get(), 80, 60));
    ASSERT_TRUE(big);
    // The width doubles and the height triples. Column 39 comes from source column 19, the last
    // red one, and column 40 from column 20, the first blue one. Row 11 comes from source row 3,
    // the last green one.
    EXPECT_EQ(getpixel(big.get(), 39, 59), 5u * 36);
    EXPECT_EQ(getpixel(big.get(), 40, 59), 5u);
    EXPECT_EQ(getpixel(big.get(), 79, 11), 5u * 6);
}

TEST(Halftone, RefusesWhatItCannotHalftone) {
    DibOwner indexed(newdib(4, 4, 8, nullptr, 0));
    DibOwner deep(newdib(4, 4, 32, nullptr, 0));
    DibOwner ok = flat(4, 4, 0x123456);
    // Taken with all three sources alive, so any record left behind by a refused call would raise
    // the count.
    const long live = LiveDibCount();
    EXPECT_EQ(DIBHalftoneDIB(indexed.get()).Bits, nullptr);
    EXPECT_EQ(DIBHalftoneDIB(deep.get()).Bits, nullptr);
    EXPECT_EQ(DIBHalftoneDIB(TDib{}).Bits, nullptr);
    EXPECT_EQ(DIBHalftoneDIBXY(ok.get(), 0, 4).Bits, nullptr);
    EXPECT_EQ(DIBHalftoneDIBXY(ok.get(), 4, -1).Bits, nullptr);
    // 70000 * 70000 is 4.9 thousand million pixels, more than 32 bits can count, so the product
    // must not wrap round to a small size.
    EXPECT_EQ(DIBHalftoneDIBXY(ok.get(), 70000, 70000).Bits, nullptr) << "over the size limit";
    EXPECT_EQ(LiveDibCount(), live);
}

} // namespace
} // namespace pix
