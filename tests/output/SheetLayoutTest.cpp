// The sheet layout: pixel values at a resolution, the copies' positions and
// counts, and bounded work for values far beyond the edits' range.
#include "output/core/SheetLayout.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <utility>
#include <vector>

namespace pix {
namespace {

using Positions = std::vector<std::int64_t>;

struct LayoutCase {
    const char* Name;
    SheetMm Sheet;
    double PhotoW, PhotoH;
    int Dpi;
    SheetPixels Expected;
    Positions Xs, Ys;
};

constexpr PixelBox Everything{
    std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min(),
    std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max()};

std::vector<std::pair<std::int64_t, std::int64_t>> Placed(const SheetPixels& l,
                                                          const PixelBox& box = Everything) {
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    ForEachCopy(l, box, [&](std::int64_t x, std::int64_t y) { out.emplace_back(x, y); });
    return out;
}

class SheetLayoutTable : public testing::TestWithParam<LayoutCase> {};

TEST_P(SheetLayoutTable, PixelValuesAndCopyPositions) {
    const LayoutCase& c = GetParam();
    const SheetPixels l = SheetPixelsAt(c.Sheet, c.PhotoW, c.PhotoH, c.Dpi);
    EXPECT_EQ(l.W, c.Expected.W);
    EXPECT_EQ(l.H, c.Expected.H);
    EXPECT_EQ(l.w, c.Expected.w);
    EXPECT_EQ(l.h, c.Expected.h);
    EXPECT_EQ(l.m, c.Expected.m);
    EXPECT_EQ(l.g, c.Expected.g);

    std::vector<std::pair<std::int64_t, std::int64_t>> expected;
    for (const std::int64_t y : c.Ys)
        for (const std::int64_t x : c.Xs)
            expected.emplace_back(x, y);
    EXPECT_EQ(Placed(l), expected);
    EXPECT_EQ(CopyCount(l), static_cast<std::int64_t>(expected.size()));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, SheetLayoutTable,
    testing::Values(
        LayoutCase{"Defaults96", {}, 35, 45, 96, {566, 377, 132, 170, 7, 7}, {7, 146, 285, 424}, {7, 184}},
        LayoutCase{"Defaults600", {}, 35, 45, 600, {3543, 2362, 826, 1062, 47, 47}, {47, 920, 1793, 2666}, {47, 1156}},
        // The fourth column would end exactly on the margin line: left out.
        LayoutCase{"Defaults254", {}, 35, 45, 254, {1500, 1000, 350, 450, 20, 20}, {20, 390, 760}, {20, 490}},
        LayoutCase{"Width39HoldsNoColumn", {39, 100, 2, 2}, 35, 45, 254, {390, 1000, 350, 450, 20, 20}, {}, {20, 490}},
        LayoutCase{"Width39_1HoldsOne", {39.1, 100, 2, 2}, 35, 45, 254, {391, 1000, 350, 450, 20, 20}, {20}, {20, 490}},
        LayoutCase{"SheetSmallerThanPhoto", {30, 40, 2, 2}, 35, 45, 254, {300, 400, 350, 450, 20, 20}, {}, {}},
        // An emptied edit reads as the edits' minimum, 1 mm.
        LayoutCase{"EmptiedGapReadsOneMm", {150, 100, 2, 1}, 35, 45, 254, {1500, 1000, 350, 450, 20, 10}, {20, 380, 740, 1100}, {20, 480}},
        // Gap of minus the photo width: the step across is zero, one column;
        // down the step is 100 pixels.
        LayoutCase{"ZeroStepAcross", {150, 100, 2, -35}, 35, 45, 254, {1500, 1000, 350, 450, 20, -350}, {20}, {20, 120, 220, 320, 420, 520}},
        // A negative step down as well as across: the first copy only.
        LayoutCase{"NegativeSteps", {150, 100, 2, -60}, 35, 45, 254, {1500, 1000, 350, 450, 20, -600}, {20}, {20}},
        // At 1 dpi the photo and the gap come to 0 pixels: one copy.
        LayoutCase{"OneDpiZeroSizes", {1000, 1000, 2, 2}, 20, 20, 1, {39, 39, 0, 0, 0, 0}, {0}, {0}},
        // A negative margin starts the copies left of the sheet.
        LayoutCase{"NegativeMargin", {80, 50, -2, 2}, 35, 45, 254, {800, 500, 350, 450, -20, 20}, {-20, 350}, {-20}}),
    [](const testing::TestParamInfo<LayoutCase>& param) { return std::string(param.param.Name); });
// clang-format on

TEST(SheetLayout, ExtendedPrecisionTruncatesNeverRounds) {
    // 35 mm at 3003 dpi is 4138.0036... pixels; 1000 mm at 254 dpi exactly 10000.
    EXPECT_EQ(SheetMmToPixels(35, 3003), 4138);
    EXPECT_EQ(SheetMmToPixels(1000, 254), 10000);
    EXPECT_EQ(SheetMmToPixels(-2.5, 254), -25);
    EXPECT_EQ(SheetMmToPixels(0.09, 254), 0);
    EXPECT_EQ(SheetMmToPixels(std::nan(""), 600), 0);
}

TEST(SheetLayout, ExponentSizedValuesSaturateAndCountWithoutIterating) {
    // 1e300 mm sheets with 1 mm copies: far beyond 32 bits, billions of
    // copies; the count comes at once and saturates instead of overflowing.
    const SheetPixels l = SheetPixelsAt({1e300, 1e300, 1, 1}, 1, 1, 4800);
    EXPECT_EQ(l.W, SheetPixelLimit);
    EXPECT_EQ(l.H, SheetPixelLimit);
    EXPECT_EQ(l.w, 188);
    EXPECT_EQ(CopyCount(l), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(SheetMmToPixels(-1e300, 4800), -SheetPixelLimit);

    // W = 10 000 019 685 078 pixels: half a billion columns of 499 rows; only
    // the copies in a 600 x 400 box visit.
    const SheetPixels wide = SheetPixelsAt({1e12, 1000, 1, 1}, 1, 1, 254);
    EXPECT_EQ(CopyCount(wide), std::int64_t{249'500'491'142'247});
    const auto visible = Placed(wide, {0, 0, 600, 400});
    ASSERT_EQ(visible.size(), 30u * 20u);
    EXPECT_EQ(visible.front(), std::make_pair(std::int64_t{10}, std::int64_t{10}));
    EXPECT_EQ(visible.back(), std::make_pair(std::int64_t{590}, std::int64_t{390}));

    // A visible box far out on such a sheet costs the same.
    const std::int64_t far = 1'000'000'000'000;
    const auto out = Placed(wide, {far, 0, far + 600, 400});
    ASSERT_EQ(out.size(), 30u * 20u);
    EXPECT_EQ(out.front(), std::make_pair(far + 10, std::int64_t{10}));
}

TEST(SheetLayout, VisibleBoxPicksTheCopiesThatMeetIt) {
    const SheetPixels l = SheetPixelsAt({}, 35, 45, 96); // copies at x 7,146,285,424; y 7,184
    // x [140, 146) lies in the first gap (139..145): it meets no copy; y [0, 8) the first row.
    EXPECT_TRUE(Placed(l, {140, 0, 146, 8}).empty());
    EXPECT_EQ(Placed(l, {138, 0, 147, 8}),
              (std::vector<std::pair<std::int64_t, std::int64_t>>{{7, 7}, {146, 7}}));
    EXPECT_EQ(Placed(l, {500, 300, 501, 301}),
              (std::vector<std::pair<std::int64_t, std::int64_t>>{{424, 184}}));
    EXPECT_TRUE(Placed(l, {600, 0, 700, 400}).empty());
    EXPECT_TRUE(Placed(l, {10, 10, 10, 400}).empty()); // empty box
}

TEST(SheetLayout, CountInABoxIsWhatForEachCopyVisits) {
    const SheetPixels defaults = SheetPixelsAt({}, 35, 45, 96);
    const SheetPixels wide = SheetPixelsAt({1e12, 1000, 1, 1}, 1, 1, 254);
    const SheetPixels zeroStep = SheetPixelsAt({150, 100, 2, -35}, 35, 45, 254);
    for (const auto& [l, box] : {std::pair{defaults, PixelBox{140, 0, 146, 8}},
                                 {defaults, PixelBox{138, 0, 147, 8}},
                                 {defaults, PixelBox{0, 0, 566, 377}},
                                 {defaults, PixelBox{10, 10, 10, 400}},
                                 {wide, PixelBox{0, 0, 600, 400}},
                                 {zeroStep, PixelBox{0, 0, 1500, 1000}},
                                 {zeroStep, Everything}}) {
        SCOPED_TRACE(testing::Message()
                     << box.X0 << ", " << box.Y0 << ", " << box.X1 << ", " << box.Y1);
        EXPECT_EQ(CopyCount(l, box), static_cast<std::int64_t>(Placed(l, box).size()));
    }
}

// Paints copy ids into a small grid: every whole copy in placement order, or
// only the parts; both must give the same picture.
std::vector<int> PaintWhole(const SheetPixels& l, int width, int height) {
    std::vector<int> grid(static_cast<std::size_t>(width * height), -1);
    int id = 0;
    // The literal loop of the placement rule, for positive steps.
    for (std::int64_t y = l.m; y + l.h < l.H - l.m; y += l.h + l.g)
        for (std::int64_t x = l.m; x + l.w < l.W - l.m; x += l.w + l.g, ++id)
            for (std::int64_t py = y; py < y + l.h; ++py)
                for (std::int64_t px = x; px < x + l.w; ++px)
                    if (px >= 0 && py >= 0 && px < width && py < height)
                        grid[static_cast<std::size_t>(py * width + px)] =
                            static_cast<int>(px - x + 100 * (py - y));
    return grid;
}

std::vector<int> PaintParts(const SheetPixels& l, const PixelBox& box, int width, int height,
                            std::int64_t& drawnArea) {
    std::vector<int> grid(static_cast<std::size_t>(width * height), -1);
    drawnArea = 0;
    ForEachVisiblePart(l, box, [&](const CopyPart& p) {
        drawnArea += (p.SrcX1 - p.SrcX0) * (p.SrcY1 - p.SrcY0);
        for (std::int64_t sy = p.SrcY0; sy < p.SrcY1; ++sy)
            for (std::int64_t sx = p.SrcX0; sx < p.SrcX1; ++sx) {
                const std::int64_t px = p.X + sx, py = p.Y + sy;
                if (px >= 0 && py >= 0 && px < width && py < height)
                    grid[static_cast<std::size_t>(py * width + px)] =
                        static_cast<int>(sx + 100 * sy);
            }
    });
    return grid;
}

TEST(SheetLayout, VisiblePartsGiveTheSamePixelsAsEveryWholeCopy) {
    struct Case {
        SheetPixels L;
        PixelBox Box;
    };
    const Case cases[] = {
        {{60, 50, 8, 6, 2, 1}, {0, 0, 60, 50}},   // apart
        {{60, 50, 8, 6, 2, 0}, {0, 0, 60, 50}},   // touching
        {{60, 50, 8, 6, 2, -5}, {0, 0, 60, 50}},  // overlapping, step 3 and 1
        {{60, 50, 8, 6, 2, -5}, {13, 7, 31, 22}}, // overlapping, part of the sheet
        {{60, 50, 8, 6, -3, 2}, {0, 0, 60, 50}},  // negative margin
    };
    for (const Case& c : cases) {
        const int width = static_cast<int>(c.L.W), height = static_cast<int>(c.L.H);
        std::vector<int> whole = PaintWhole(c.L, width, height);
        std::int64_t area = 0;
        const std::vector<int> parts = PaintParts(c.L, c.Box, width, height, area);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (x < c.Box.X0 || y < c.Box.Y0 || x >= c.Box.X1 || y >= c.Box.Y1)
                    whole[static_cast<std::size_t>(y * width + x)] = -1;
        EXPECT_EQ(parts, whole) << "gap " << c.L.g << " box x0 " << c.Box.X0;
        EXPECT_LE(area, (c.Box.X1 - c.Box.X0) * (c.Box.Y1 - c.Box.Y0));
    }
}

TEST(SheetLayout, OverlappingCopiesDrawNoMoreThanTheVisibleArea) {
    // Step 1 pixel across and down with 188-pixel copies: millions of copies,
    // but the parts drawn cover the 800 x 500 box exactly once.
    const SheetPixels l{1'000'000'000, 1'000'000'000, 188, 188, 10, -187};
    std::int64_t area = 0, calls = 0;
    ForEachVisiblePart(l, {0, 0, 800, 500}, [&](const CopyPart& p) {
        area += (p.SrcX1 - p.SrcX0) * (p.SrcY1 - p.SrcY0);
        ++calls;
    });
    EXPECT_EQ(area, 790 * 490);
    EXPECT_LE(calls, 800 * 500);
}

} // namespace
} // namespace pix
