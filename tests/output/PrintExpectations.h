// Expectations on a printed page measured with PrintMeasure.h: a dark span's
// edges to 0.1 mm, and the default sheet's eight copies (four columns of
// 35 mm, two rows of 45 mm, each copy dark at its centre).
#pragma once

#include "tests/output/PrintMeasure.h"

#include <cstddef>
#include <gtest/gtest.h>

namespace pix::test {

inline constexpr double ToleranceMm = 0.1;

inline void ExpectSpan(const MmSpan& measured, double from, double to, const char* what) {
    EXPECT_NEAR(measured.From, from, ToleranceMm) << what << " starts";
    EXPECT_NEAR(measured.To, to, ToleranceMm) << what << " ends";
}

// The copies' left edges xs and top edges ys, in mm from the paper's corner.
inline void ExpectDefaultSheetCopies(const DarkLayout& page, const double (&xs)[4],
                                     const double (&ys)[2]) {
    ASSERT_EQ(page.Columns.size(), 4u);
    ASSERT_EQ(page.Rows.size(), 2u);
    for (int i = 0; i < 4; ++i)
        ExpectSpan(page.Columns[std::size_t(i)], xs[i], xs[i] + 35.0, "column");
    for (int i = 0; i < 2; ++i)
        ExpectSpan(page.Rows[std::size_t(i)], ys[i], ys[i] + 45.0, "row");
    for (double x : xs)
        for (double y : ys)
            EXPECT_TRUE(page.DarkAt(x + 17.5, y + 22.5)) << "a copy at " << x << ", " << y;
}

} // namespace pix::test
