// The line copiers' column table and row steps.
#include "imaging/ScanlineMap.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace pix {
namespace {

// Builds a ScanlineMap from destination size, source rectangle, image size, row length in bytes
// and bytes per pixel, and checks what a line copier reads from it. Columns become byte offsets
// within a row, with -1 for a column that shows nothing of the image; rows become byte offsets
// into an image stored bottom row first. rowOffset gives the same answer however often it is
// asked, while nextRow depends on the rows already handed out and has to be called in drawing
// order. Two sweeps recompute the mapping with the plain formula and compare the entries.
std::vector<std::int32_t> columnsOf(const ScanlineMap& map) {
    return {map.columns().begin(), map.columns().end()};
}

// The map is taken by non-const reference because nextRow changes it; a map already asked for rows
// could give another action for the first one.
std::vector<LineAction> actionsOf(ScanlineMap& map, std::int32_t rows) {
    std::vector<LineAction> out;
    for (std::int32_t r = 0; r < rows; ++r)
        out.push_back(map.nextRow(r).action);
    return out;
}

constexpr LineAction Z = LineAction::Zero;
constexpr LineAction C = LineAction::Copy;
constexpr LineAction R = LineAction::Reuse;

TEST(ScanlineMap, EnlargingTwoToSixCopiesEachSourceRowOnce) {
    // A 2 x 2 image, 24 bits, rows 8 bytes apart.
    ScanlineMap map({6, 6, 0, 0, 2, 2, 2, 2, 8, 3});
    // Column i shows source column 2 * i / 6, so columns 0 to 2 take byte 0 and columns 3 to 5
    // take byte 3, the second 24-bit pixel.
    EXPECT_EQ(columnsOf(map), (std::vector<std::int32_t>{0, 0, 0, 3, 3, 3}));
    EXPECT_EQ(map.firstVisibleColumn(), 0);
    EXPECT_EQ(map.lastVisibleColumn(), 5);

    std::vector<std::int64_t> offsets;
    std::vector<LineAction> actions;
    for (std::int32_t r = 0; r < 6; ++r) {
        const LineStep step = map.nextRow(r);
        actions.push_back(step.action);
        offsets.push_back(step.offset);
    }
    EXPECT_EQ(actions, (std::vector<LineAction>{C, R, R, C, R, R}));
    // The top row is stored last.
    EXPECT_EQ(offsets, (std::vector<std::int64_t>{8, 8, 8, 0, 0, 0}));
}

TEST(ScanlineMap, EightBitColumnsAreSourceColumns) {
    // With one byte a pixel the offset is the source column itself: 3 + 8 * i / 4 gives 3, 5, 7,
    // 9.
    ScanlineMap map({4, 1, 3, 0, 8, 1, 20, 1, 20, 1});
    EXPECT_EQ(columnsOf(map), (std::vector<std::int32_t>{3, 5, 7, 9}));
}

TEST(ScanlineMap, VisibleColumnsAreThoseInsideTheImage) {
    struct Case {
        std::int32_t xSrc, srcWidth, destWidth, imageWidth;
        std::int32_t first, last;
    };
    const Case cases[] = {
        {0, 10, 10, 10, 0, 9}, {-2, 6, 6, 10, 2, 5}, // two columns left of the image
        {7, 6, 6, 10, 0, 2},                         // three columns right of it
        {-3, 16, 4, 10, 1, 3},                       // source columns -3, 1, 5, 9
        {12, 4, 8, 10, 8, 0},                        // all beside the image: DestWidth and 0
        {-9, 4, 8, 10, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "xSrc " << c.xSrc << " srcWidth " << c.srcWidth
                                        << " destWidth " << c.destWidth);
        const ScanlineMap map({c.destWidth, 1, c.xSrc, 0, c.srcWidth, 1, c.imageWidth, 1, 32, 3});
        EXPECT_EQ(map.firstVisibleColumn(), c.first);
        EXPECT_EQ(map.lastVisibleColumn(), c.last);
    }
}

TEST(ScanlineMap, AgreesWithTheFormulaForEveryColumn) {
    for (int width : {1, 3, 10})
        for (int xSrc = -15; xSrc <= 15; ++xSrc)
            for (int srcWidth = 1; srcWidth <= 9; ++srcWidth)
                for (int destWidth = 1; destWidth <= 13; ++destWidth) {
                    SCOPED_TRACE(testing::Message()
                                 << "width " << width << " xSrc " << xSrc << " srcWidth "
                                 << srcWidth << " destWidth " << destWidth);
                    // Entries only for columns 2 .. destWidth - 2.
                    const ScanlineMap map({destWidth, 1, xSrc, 0, srcWidth, 1, width, 1, 32, 3}, 2,
                                          destWidth - 1);
                    // The visible range is that of the whole destination width, whatever part the
                    // table covers; with nothing visible it stays at destWidth and 0.
                    int first = destWidth;
                    int last = 0;
                    for (int i = 0; i < destWidth; ++i) {
                        // xSrc is added after the division, so the dividend is never negative and
                        // truncation equals rounding down: with xSrc -3, srcWidth 5 and destWidth
                        // 4, column 3 gives -3 + 15 / 4 = 0.
                        const int sx = xSrc + (srcWidth * i) / destWidth;
                        const bool visible = sx >= 0 && sx < width;
                        if (visible) {
                            first = std::min(first, i);
                            last = i;
                        }
                        // A column that shows the image but lies outside the table reads as -1,
                        // too. For destWidth up to 3 the table range is empty, so each column must
                        // give -1.
                        const int expected = visible && i >= 2 && i < destWidth - 1 ? sx * 3 : -1;
                        ASSERT_EQ(map.column(i), expected) << "column " << i;
                    }
                    ASSERT_EQ(map.firstVisibleColumn(), first);
                    ASSERT_EQ(map.lastVisibleColumn(), last);
                }
}

TEST(ScanlineMap, AgreesWithTheFormulaForEveryRowAskedFor) {
    for (int srcHeight = 1; srcHeight <= 7; ++srcHeight)
        for (int destHeight = 1; destHeight <= 11; ++destHeight)
            for (int srcTop = -3; srcTop <= 3; ++srcTop)
                for (int skip = 1; skip <= 3; ++skip) {
                    SCOPED_TRACE(testing::Message()
                                 << srcHeight << " rows from " << srcTop << " onto " << destHeight
                                 << ", every " << skip << ". row");
                    const ScanlineMap map({1, destHeight, 0, srcTop, 1, srcHeight, 1, 5, 4, 3});
                    for (int r = 0; r < destHeight; r += skip) {
                        const int row = srcTop + (srcHeight * r) / destHeight;
                        // Row 0 of the five 4-byte rows is stored last, at (4 - 0) * 4 = 16, and
                        // row 4 at 0.
                        const std::int64_t expected = row >= 0 && row < 5 ? (4 - row) * 4 : -1;
                        ASSERT_EQ(map.rowOffset(r), expected) << "row " << r;
                        ASSERT_EQ(map.rowOffset(r), expected) << "row " << r << " again";
                    }
                }
}

TEST(ScanlineMap, RowsBeyondTheImageAreZeroRows) {
    // SrcTop -2 and 8 rows of a 4-row image, one destination row per source row.
    ScanlineMap map({1, 8, 0, -2, 1, 8, 1, 4, 4, 3});
    EXPECT_EQ(actionsOf(map, 8), (std::vector<LineAction>{Z, Z, C, C, C, C, Z, Z}));
}

TEST(ScanlineMap, LeftOutRowsKeepTheBufferValid) {
    // 2 source rows onto 6: rows 2 and 4 only. Row 4 needs a new copy even
    // though row 3, the first of its source row, was left out.
    ScanlineMap map({6, 6, 0, 0, 2, 2, 2, 2, 8, 3});
    // The first row asked for has to be copied although it is not the first of its source row, as
    // the buffer holds nothing yet: rows 0 and 1 were left out. Row 5 shows source row 1 like row
    // 4 (2 * 5 / 6 = 1) and can reuse it.
    EXPECT_EQ(map.nextRow(2).action, C);
    EXPECT_EQ(map.nextRow(4).action, C);
    EXPECT_EQ(map.nextRow(5).action, R);
}

TEST(ScanlineMap, LargeSizesDoNotOverflow) {
    // SrcWidth x i passes 32 bits here.
    ScanlineMap map({100000, 1, 0, 0, 60000, 1, 60000, 1, 180000, 3});
    // 60000 * 99999 is 5,999,940,000, past even the unsigned 32-bit range; divided by 100000 it
    // gives source column 59999, byte 179997.
    EXPECT_EQ(map.columns()[99999], (60000LL * 99999 / 100000) * 3);
    EXPECT_EQ(map.lastVisibleColumn(), 99999);
}

TEST(ScanlineMap, TableCoversOnlyTheColumnsAskedFor) {
    // 6000 source columns onto 7,344,394,072 destination columns (a zoom of
    // INT_MAX %); the table holds the 342 columns of the frame only.
    const std::int64_t destWidth = 7'344'394'072;
    const std::int64_t from = 3'672'196'749;
    const ScanlineMap map({destWidth, 1, 0, 0, 6000, 1, 6000, 1, 18000, 3}, from, from + 342);
    EXPECT_EQ(map.columns().size(), 342u);
    EXPECT_EQ(map.tableBegin(), from);
    EXPECT_EQ(map.firstVisibleColumn(), 0);
    EXPECT_EQ(map.lastVisibleColumn(), destWidth - 1);
    // Column 3,672,196,749 shows source column 2999 (3000 starts at
    // 3,672,197,036 = ceil(3000 x destWidth / 6000)).
    EXPECT_EQ(map.column(from), 2999 * 3);
    EXPECT_EQ(map.column(3'672'197'035), 2999 * 3);
    EXPECT_EQ(map.column(3'672'197'036), 3000 * 3);
    EXPECT_EQ(map.column(from + 341), 3000 * 3);
    EXPECT_EQ(map.column(from - 1), -1) << "outside the table";
    EXPECT_EQ(map.column(from + 342), -1) << "outside the table";
}

} // namespace
} // namespace pix
