// Rounding and clipping of the source rectangle, as pure functions.
#include "imaging/DibClipping.h"

#include <gtest/gtest.h>
#include <ostream>

namespace pix {

// Prints a rectangle in readable form when an expectation fails. It stands in pix, outside the
// unnamed namespace below, because argument-dependent lookup from inside gtest would not find it
// there.
std::ostream& operator<<(std::ostream& os, const DibDrawRect& r) {
    return os << "dest (" << r.XDest << ", " << r.YDest << ", " << r.DestWidth << " x "
              << r.DestHeight << ") src (" << r.XSrc << ", " << r.YSrc << ", " << r.SrcWidth
              << " x " << r.SrcHeight << ")";
}

namespace {

struct QuotientCase {
    // 64-bit operands let a case pass 3000000000 or a product beyond 32 bits; the expected result
    // stays 32-bit.
    std::int64_t a, b, c;
    std::int32_t expected;
};

TEST(RoundedQuotient, RoundsToNearestWithTiesToEven) {
    const QuotientCase cases[] = {
        {5, 1, 2, 2},   // 2.5 -> 2
        {7, 1, 2, 4},   // 3.5 -> 4
        {3, 1, 2, 2},   // 1.5 -> 2
        {1, 1, 2, 0},   // 0.5 -> 0
        {-5, 1, 2, -2}, // -2.5 -> -2
        {-3, 1, 2, -2}, // -1.5 -> -2
        {20, 1, 3, 7},  // 6.67
        {10, 1, 3, 3},  // 3.33
        {200, 50, 100, 100},
        {0, 7, 3, 0},
        // The product passes 32 bits and still rounds as the exact quotient.
        {100000, 60001, 200000, 30000}, // 30000.5 -> 30000
        {100000, 60003, 200000, 30002}, // 30001.5 -> 30002
        {2147483647, 2147483647, 2147483647, 2147483647},
    };
    for (const QuotientCase& q : cases) {
        // All cases share one expectation line, so the trace tells which operands failed.
        SCOPED_TRACE(testing::Message() << q.a << " x " << q.b << " / " << q.c);
        EXPECT_EQ(RoundedQuotient(q.a, q.b, q.c), q.expected);
    }
}

TEST(RoundedQuotient, SaturatesAndSurvivesZeroDivisor) {
    EXPECT_EQ(RoundedQuotient(3000000000LL, 2, 1), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would give a wider type.
    EXPECT_EQ(RoundedQuotient(-3000000000LL, 2, 1), -2147483647 - 1);
    // A zero divisor yields 0 instead of a division trap.
    EXPECT_EQ(RoundedQuotient(5, 1, 0), 0);
}

struct ClipCase {
    // Becomes part of the test's name, so it must stay unique even after spaces turn into
    // underscores.
    const char* name;
    std::int32_t width, height;
    DibDrawRect in;
    DibDrawRect expected;
};

class ClipToImageTest : public testing::TestWithParam<ClipCase> {};

// Each cut rescales the destination by remaining over previous source size. In "around", the right
// cut takes the source from 140 to 120 and the destination from 280 to 240; the left cut then
// gives 100 and 200, and XDest moves by 240 - 200 = 40. Rows count from the bottom: a negative
// YSrc shortens the destination's lower end and leaves YDest alone, while excess height at the top
// moves YDest down.
TEST_P(ClipToImageTest, ScalesTheDestinationWithTheSource) {
    const ClipCase& c = GetParam();
    EXPECT_EQ(ClipToImage(c.in, c.width, c.height), c.expected);
}

// Fields: XDest, YDest, DestWidth, DestHeight, XSrc, YSrc, SrcWidth, SrcHeight.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipToImageTest,
    testing::Values(
        ClipCase{
            "inside", 100, 100, {7, 9, 300, 200, 10, 20, 60, 40}, {7, 9, 300, 200, 10, 20, 60, 40}},
        ClipCase{
            "right", 100, 100, {7, 9, 200, 50, 50, 0, 100, 50}, {7, 9, 100, 50, 50, 0, 50, 50}},
        ClipCase{
            "below", 100, 100, {7, 9, 50, 220, 0, -10, 50, 110}, {7, 9, 50, 200, 0, 0, 50, 100}},
        ClipCase{
            "above", 100, 100, {7, 9, 50, 220, 0, 0, 50, 110}, {7, 29, 50, 200, 0, 0, 50, 100}},
        ClipCase{
            "left", 100, 100, {7, 9, 240, 50, -20, 0, 120, 50}, {47, 9, 200, 50, 0, 0, 100, 50}},
        // All four edges at once: right before left, bottom before top.
        ClipCase{"around",
                 100,
                 100,
                 {0, 0, 280, 280, -20, -20, 140, 140},
                 {40, 40, 200, 200, 0, 0, 100, 100}},
        // The rounding of an odd cut: 5 x 1 / 2 -> 2 and 7 x 1 / 2 -> 4.
        ClipCase{"right tie down", 1, 1, {0, 0, 5, 1, 0, 0, 2, 1}, {0, 0, 2, 1, 0, 0, 1, 1}},
        ClipCase{"right tie up", 1, 1, {0, 0, 7, 1, 0, 0, 2, 1}, {0, 0, 4, 1, 0, 0, 1, 1}},
        ClipCase{"left tie down", 4, 1, {0, 0, 5, 1, -1, 0, 2, 1}, {3, 0, 2, 1, 0, 0, 1, 1}},
        ClipCase{"left tie up", 4, 1, {0, 0, 7, 1, -1, 0, 2, 1}, {3, 0, 4, 1, 0, 0, 1, 1}},
        // A rectangle beside the image is left with no source at all.
        ClipCase{
            "missed", 100, 100, {0, 0, 40, 40, 120, 0, 20, 20}, {0, 0, -40, 40, 120, 0, -20, 20}}),
    [](const testing::TestParamInfo<ClipCase>& param) {
        // gtest accepts only letters, digits and underscores here, so "right tie down" becomes
        // "right_tie_down".
        std::string name = param.param.name;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

} // namespace
} // namespace pix
