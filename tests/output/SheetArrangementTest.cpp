// Sheets on photo paper: copies per paper with and without the best use,
// the centred block, and cut marks that lie on the cut lines and outside
// every photo.
#include "output/core/SheetArrangement.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace pix {
namespace {

// The widest box that 64-bit coordinates can express, so nothing is cut away when it is passed as
// the visible area. Compare against its edges only: subtracting one edge from the opposite one
// overflows std::int64_t.
constexpr PixelBox Everything{
    std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min(),
    std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max()};

// ForEachCopy hands out points, and the boxes are completed here from the layout in the placement.
// The visiting order is kept, and the plain placement test below relies on it when it compares by
// index.
std::vector<PixelBox> Photos(const SheetPlacement& p) {
    std::vector<PixelBox> out;
    ForEachCopy(p, Everything, [&](std::int64_t x, std::int64_t y) {
        out.push_back({x, y, x + p.Layout.w, y + p.Layout.h});
    });
    return out;
}

// The dpi must be the one the layout was computed at, because the mark size is derived from it
// separately and no check here ties the two together.
std::vector<PixelBox> Marks(const SheetPlacement& p, int dpi,
                            const PixelBox& visible = Everything) {
    std::vector<PixelBox> out;
    ForEachCutMark(p, CutMarkSizeAt(dpi), visible, [&](const PixelBox& m) { out.push_back(m); });
    return out;
}

// The comparisons are strict, so boxes that merely share an edge do not overlap: for {0, 0, 10,
// 10} and {10, 0, 20, 10} the test 10 < 10 fails. A mark may therefore end exactly where the
// clearance begins.
bool Overlap(const PixelBox& a, const PixelBox& b) {
    return a.X0 < b.X1 && b.X0 < a.X1 && a.Y0 < b.Y1 && b.Y0 < a.Y1;
}

// Looks a paper up by its exact name, including the × sign. The reference points into the list
// that PhotoPapers() gives out, so that list has to outlive this call.
const PaperSize& Paper(const std::string& name) {
    for (const PaperSize& paper : PhotoPapers())
        if (name == paper.Name)
            return paper;
    // FAIL() cannot be used in a function that returns a value, so the failure is recorded and the
    // first paper keeps the reference valid. The calling test goes on, but is already marked as
    // failed.
    ADD_FAILURE() << "no paper " << name;
    return PhotoPapers().front();
}

// The counts are columns times rows after millimetres are cut to whole pixels. A5 at 600 dpi is
// 3496 x 4960 with steps of 873 x 1109: upright, (3496 - 47) / 873 gives 3 and (4960 - 47) / 1109
// gives 4, so 12; turned, 4913 / 873 gives 5 and 3449 / 1109 gives 3, so 15.
struct PaperCase {
    const char* Name;
    int Plain;   // 35 x 45 mm copies, margin and gap 2 mm, paper upright
    int BestUse; // with "Beste Ausnutzung"
    bool Turned; // whether that turns the paper
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PaperCase. Without it a failing case would be reported as raw bytes.
void PrintTo(const PaperCase& c, std::ostream* os) {
    *os << c.Name;
}

class PaperCopies : public testing::TestWithParam<PaperCase> {};

TEST_P(PaperCopies, CopiesOfA35x45PhotoAt600Dpi) {
    const PaperCase& c = GetParam();
    const PaperSize& paper = Paper(c.Name);
    const SheetPixels layout = SheetPixelsAt({paper.WidthMm, paper.HeightMm, 2, 2}, 35, 45, 600);
    const SheetPlacement plain = ArrangeSheet(layout, false);
    EXPECT_EQ(CopyCount(plain), c.Plain);
    EXPECT_EQ(plain.OriginX, layout.m) << "without best use: from the margin";
    EXPECT_EQ(plain.OriginY, layout.m);
    EXPECT_FALSE(plain.PaperTurned);

    const SheetPlacement best = ArrangeSheet(layout, true);
    EXPECT_EQ(CopyCount(best), c.BestUse);
    // A tie leaves the paper upright: A6 holds six copies either way and expects no turn.
    EXPECT_EQ(best.PaperTurned, c.Turned);
    // A turned paper comes back with its sides exchanged: 2362 x 3543 becomes 3543 x 2362 for 10 ×
    // 15 cm.
    EXPECT_EQ(best.Layout.W, c.Turned ? layout.H : layout.W);
    EXPECT_EQ(best.Layout.H, c.Turned ? layout.W : layout.H);
    EXPECT_GE(CopyCount(best), CopyCount(plain)) << "best use never holds fewer";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Papers, PaperCopies,
    testing::Values(
        PaperCase{"10 × 15 cm", 6, 8, true},   // 2 x 3 upright, 4 x 2 turned
        PaperCase{"9 × 13 cm", 4, 4, false},   // 2 x 2; turned only 3 x 1
        PaperCase{"13 × 18 cm", 9, 9, false},  // 3 x 3; turned 4 x 2
        PaperCase{"4 × 6 in", 6, 8, true},
        PaperCase{"5 × 7 in", 9, 9, false},
        PaperCase{"A6", 6, 6, false},          // 2 x 3 either way
        PaperCase{"A5", 12, 15, true},         // 3 x 4, turned 5 x 3
        PaperCase{"A4", 30, 30, false}),       // 5 x 6; turned 7 x 4 = 28
    [](const testing::TestParamInfo<PaperCase>& param) {
        // Test names must be unique within the suite and free of spaces and signs, so those are
        // dropped: "10 × 15 cm" becomes "1015cm". The bytes of × are above 127, and std::isalnum
        // is undefined for negative values, hence the cast.
        std::string name;
        for (const char ch : std::string(param.param.Name))
            if (std::isalnum(static_cast<unsigned char>(ch)))
                name += ch;
        return name;
    });
// clang-format on

TEST(SheetArrangement, PapersAreTheOfferedSizesUpright) {
    const auto papers = PhotoPapers();
    ASSERT_EQ(papers.size(), 8u);
    for (const PaperSize& paper : papers) {
        SCOPED_TRACE(paper.Name);
        EXPECT_LT(paper.WidthMm, paper.HeightMm);
    }
    // Inch sizes are held in millimetres: 4 * 25.4 = 101.6 and 7 * 25.4 = 177.8.
    EXPECT_DOUBLE_EQ(Paper("4 × 6 in").WidthMm, 101.6);
    EXPECT_DOUBLE_EQ(Paper("5 × 7 in").HeightMm, 177.8);
    EXPECT_DOUBLE_EQ(Paper("A4").WidthMm, 210.0);
}

TEST(SheetArrangement, BestUseCentresTheBlockOfCopies) {
    for (const int dpi : {96, 254, 600}) {
        for (const SheetMm sheet : {SheetMm{}, SheetMm{100, 150, 2, 2}, SheetMm{210, 297, 5, 3}}) {
            SCOPED_TRACE(testing::Message()
                         << dpi << " dpi, " << sheet.Width << " x " << sheet.Height);
            const SheetPlacement p = ArrangeSheet(SheetPixelsAt(sheet, 35, 45, dpi), true);
            const std::vector<PixelBox> photos = Photos(p);
            ASSERT_FALSE(photos.empty());
            // The extremes start at the opposite ends so that the first photo replaces them. The
            // assertion above rules out an empty list, for which they would mean nothing.
            std::int64_t left = p.Layout.W, top = p.Layout.H, right = 0, bottom = 0;
            for (const PixelBox& b : photos) {
                left = std::min(left, b.X0);
                top = std::min(top, b.Y0);
                right = std::max(right, b.X1);
                bottom = std::max(bottom, b.Y1);
            }
            // One pixel of difference is allowed because the leftover can be odd: the default
            // sheet at 96 dpi is 566 wide and its four copies take 4 * 132 + 3 * 7 = 549, which
            // leaves 17 pixels, split into 8 and 9.
            EXPECT_LE(std::abs(left - (p.Layout.W - right)), 1) << "equal strips left and right";
            EXPECT_LE(std::abs(top - (p.Layout.H - bottom)), 1) << "equal strips top and bottom";
            EXPECT_GE(left, p.Layout.m) << "the margin stays free";
            EXPECT_GE(top, p.Layout.m);
        }
    }
}

TEST(SheetArrangement, DefaultSheetWithoutBestUseIsThePlainPlacement) {
    const SheetPixels layout = SheetPixelsAt(SheetMm{}, 35, 45, 96);
    const SheetPlacement p = ArrangeSheet(layout, false);
    std::vector<PixelBox> expected;
    // Here ForEachCopy gets the bare layout, while Photos() passes a placement. Without best use
    // both must give the same points in the same order.
    ForEachCopy(layout, Everything, [&](std::int64_t x, std::int64_t y) {
        expected.push_back({x, y, x + layout.w, y + layout.h});
    });
    const std::vector<PixelBox> placed = Photos(p);
    ASSERT_EQ(placed.size(), expected.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(placed[i].X0, expected[i].X0);
        EXPECT_EQ(placed[i].Y0, expected[i].Y0);
    }
}

struct MarkCase {
    const char* Name;
    SheetMm Sheet;
    bool BestUse;
    int Dpi;
};

void PrintTo(const MarkCase& c, std::ostream* os) {
    *os << c.Name;
}

class CutMarks : public testing::TestWithParam<MarkCase> {};

TEST_P(CutMarks, LieOnEveryCutLineOutsideEveryPhotoAndInsideTheSheet) {
    const MarkCase& c = GetParam();
    const SheetPlacement p = ArrangeSheet(SheetPixelsAt(c.Sheet, 35, 45, c.Dpi), c.BestUse);
    const std::vector<PixelBox> photos = Photos(p);
    const std::vector<PixelBox> marks = Marks(p, c.Dpi);
    ASSERT_FALSE(photos.empty());
    ASSERT_FALSE(marks.empty());
    const CutMarkSize size = CutMarkSizeAt(c.Dpi);
    for (const PixelBox& mark : marks) {
        EXPECT_GE(mark.X0, 0);
        EXPECT_GE(mark.Y0, 0);
        EXPECT_LE(mark.X1, p.Layout.W);
        EXPECT_LE(mark.Y1, p.Layout.H);
        const bool vertical = mark.X1 - mark.X0 == size.Thickness;
        EXPECT_TRUE(vertical || mark.Y1 - mark.Y0 == size.Thickness) << "a thin bar";
        for (const PixelBox& photo : photos) {
            // The clearance around each photo stays free too.
            const PixelBox around{photo.X0 - size.Clearance, photo.Y0 - size.Clearance,
                                  photo.X1 + size.Clearance, photo.Y1 + size.Clearance};
            EXPECT_FALSE(Overlap(mark, around)) << "mark " << mark.X0 << "," << mark.Y0
                                                << " over photo " << photo.X0 << "," << photo.Y0;
        }
    }
    // Every copy's edges carry a mark above and below (vertical lines) and
    // left and right (horizontal lines) of the block.
    const auto hasVerticalMarksAt = [&](std::int64_t x) {
        // Counts the marks that cover column x. The length condition keeps out a horizontal mark
        // one pixel high whose length happens to equal a thickness of one.
        int count = 0;
        for (const PixelBox& m : marks)
            if (m.X1 - m.X0 == size.Thickness && m.X0 <= x && x < m.X1 && m.Y1 - m.Y0 > 1)
                ++count;
        return count;
    };
    const auto hasHorizontalMarksAt = [&](std::int64_t y) {
        int count = 0;
        for (const PixelBox& m : marks)
            if (m.Y1 - m.Y0 == size.Thickness && m.Y0 <= y && y < m.Y1 && m.X1 - m.X0 > 1)
                ++count;
        return count;
    };
    for (const PixelBox& photo : photos) {
        // Exactly two, one at each end of the line. Where neighbouring copies share an edge, a
        // second pair of marks on the same line would make this four.
        EXPECT_EQ(hasVerticalMarksAt(photo.X0), 2) << "left edge at " << photo.X0;
        EXPECT_EQ(hasVerticalMarksAt(photo.X1), 2) << "right edge at " << photo.X1;
        EXPECT_EQ(hasHorizontalMarksAt(photo.Y0), 2) << "top edge at " << photo.Y0;
        EXPECT_EQ(hasHorizontalMarksAt(photo.Y1), 2) << "bottom edge at " << photo.Y1;
    }
}

// At 254 dpi a millimetre is ten pixels, so the 0.01 mm gap of the last case is cut to zero and
// neighbouring copies share their cut lines.
INSTANTIATE_TEST_SUITE_P(
    Sheets, CutMarks,
    testing::Values(MarkCase{"Default96", SheetMm{}, false, 96},
                    MarkCase{"Default600", SheetMm{}, false, 600},
                    MarkCase{"PostcardBestUse600", {100, 150, 2, 2}, true, 600},
                    MarkCase{"A4WideGap300", {210, 297, 4, 6}, false, 300},
                    MarkCase{"A4NoGap254", {210, 297, 3, 0.01}, true, 254}),
    [](const testing::TestParamInfo<MarkCase>& param) { return std::string(param.param.Name); });

TEST(SheetArrangement, DefaultSheetAt600DpiHasTwentyFourMarks) {
    // Four columns (eight vertical lines) and two rows (four horizontal
    // lines), each line marked on both sides of the block: 47-pixel margin,
    // 11 pixels clear of the photos, so the marks run from the edge.
    const SheetPlacement p = ArrangeSheet(SheetPixelsAt(SheetMm{}, 35, 45, 600), false);
    const std::vector<PixelBox> marks = Marks(p, 600);
    EXPECT_EQ(marks.size(), 24u);
    const CutMarkSize size = CutMarkSizeAt(600);
    EXPECT_EQ(size.Thickness, 2);
    EXPECT_EQ(size.Clearance, 11);
    // Relies on the visiting order: the first mark has to be one in the strip above the block.
    EXPECT_EQ(marks.front().Y0, 0);
    EXPECT_EQ(marks.front().Y1, 47 - 11);
}

TEST(SheetArrangement, NoMarksWhereTheMarginLeavesNoRoomOrNoCopyFits) {
    // A 0.1 mm margin at 96 dpi is no pixel: the block starts at the sheet's
    // corner, so only the strips right of and below it hold marks.
    const SheetPlacement p = ArrangeSheet(SheetPixelsAt({150, 100, 0.1, 2}, 35, 45, 96), false);
    ASSERT_EQ(p.Layout.m, 0);
    const std::vector<PixelBox> marks = Marks(p, 96);
    EXPECT_EQ(marks.size(), 2u * 4 + 2u * 2) << "eight vertical lines below, four horizontal right";
    for (const PixelBox& m : marks)
        EXPECT_TRUE(m.X0 > 548 || m.Y0 > 306) << m.X0 << ", " << m.Y0;
    // 30 mm is 113 pixels at 96 dpi, less than the 132 a photo needs, so there is no copy and no
    // line to mark.
    EXPECT_TRUE(Marks(ArrangeSheet(SheetPixelsAt({30, 30, 2, 2}, 35, 45, 96), false), 96).empty());
}

TEST(SheetArrangement, MarksAreVisitedOnlyNearTheVisibleBox) {
    // Millions of copies; a small box sees a handful of marks at once.
    const SheetPlacement p = ArrangeSheet(SheetPixelsAt({1e7, 1e7, 2, 2}, 35, 45, 96), false);
    // The box meets nine vertical cut lines (7, 139, 146 and so on up to 563) and five horizontal
    // ones (7, 177, 184, 354, 361), with one marked end of each in view. About 14 marks are due,
    // and the bound of 30 leaves slack.
    const std::vector<PixelBox> marks = Marks(p, 96, {0, 0, 600, 400});
    EXPECT_FALSE(marks.empty());
    EXPECT_LT(marks.size(), 30u);
    for (const PixelBox& m : marks)
        EXPECT_TRUE(Overlap(m, {0, 0, 600, 400}));
}

TEST(SheetArrangement, ValuesFarBeyondTheEditsRangeArrangeAndMarkBoundedly) {
    const PixelBox screen{0, 0, 1000, 800};
    // Negative margins and gaps belong here because an edit passes on a typed minus until it loses
    // the focus. Converting a double such as 1e300 straight to a 64-bit integer is undefined, so
    // the arrangement has to cope with such values before it counts pixels.
    for (const SheetMm sheet : {SheetMm{1e300, 1e300, 2, 2}, SheetMm{1e300, 1e299, -1e300, 2},
                                SheetMm{150, 100, 2, -1e300}, SheetMm{1e18, 1e18, 1e17, -1e17}}) {
        SCOPED_TRACE(testing::Message() << sheet.Width << " " << sheet.Margin << " " << sheet.Gap);
        for (const bool bestUse : {false, true}) {
            const SheetPlacement p = ArrangeSheet(SheetPixelsAt(sheet, 35, 45, 96), bestUse);
            const std::vector<PixelBox> marks = Marks(p, 96, screen);
            // No exact count is expected for such values. The bound shows that the work follows
            // the size of the screen box and not that of the sheet.
            EXPECT_LT(marks.size(), 200u);
            for (const PixelBox& m : marks)
                EXPECT_TRUE(Overlap(m, screen));
        }
    }
}

} // namespace
} // namespace pix
