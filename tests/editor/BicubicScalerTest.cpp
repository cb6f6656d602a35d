// The bicubic scaler against a plain floating-point bicubic (a = -0.75,
// edges replicated) of the same source: every byte within one level, both
// pixel sizes, both row directions, sample points over the edges, widths
// that leave remainders for the vector loops. The test command runs it again
// with the plain loops forced, so both forms meet the same reference.
#include "editor/core/BicubicScaler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace pix {
namespace {

// Weight of a sample at distance d: one cubic up to 1, another up to 2, nothing beyond. Halfway
// between two samples the four weights are -0.09375, 0.59375, 0.59375 and -0.09375, which add up
// to 1. The negative ones cause the overshoot at hard steps.
double Kernel(double d) {
    constexpr double A = -0.75;
    d = std::abs(d);
    if (d <= 1.0)
        return ((A + 2) * d - (A + 3)) * d * d + 1;
    if (d < 2.0)
        return ((A * d - 5 * A) * d + 8 * A) * d - 4 * A;
    return 0.0;
}

struct Source {
    int width, height;
    std::vector<std::uint8_t> bytes; // rows of width * 3, no padding

    // Clamping the position replicates the edges, so any position, negative ones included, gives a
    // valid sample.
    std::uint8_t At(int x, int y, int c) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return bytes[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3 + std::size_t(c)];
    }
};

Source Noise(int width, int height) {
    Source s{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 3)};
    // A fixed start value and unsigned arithmetic, which wraps by definition, give the same
    // picture in every run, so a failure can be repeated.
    std::uint32_t state = 2024;
    for (auto& b : s.bytes) {
        state = state * 1664525u + 1013904223u;
        // Full-range steps: overshoot below 0 and above 255 gets clamped.
        b = (state >> 28) < 8 ? 0 : 255;
        // About a third of the bytes are replaced by arbitrary levels, so that values between the
        // extremes are covered too.
        if ((state >> 20) % 3 == 0)
            b = std::uint8_t(state >> 24);
    }
    return s;
}

int Reference(const Source& s, double sx, double sy, int c) {
    // Needs floor, not a cast: -0.31 has to give -1, while a cast would give 0 and shift the 4 x 4
    // neighbourhood by one sample.
    const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
    double sum = 0.0;
    for (int j = -1; j <= 2; ++j)
        for (int i = -1; i <= 2; ++i)
            sum += Kernel(sx - (x0 + i)) * Kernel(sy - (y0 + j)) * s.At(x0 + i, y0 + j, c);
    // Rounded and clamped once, after the whole sum; clamping between the two directions would
    // lose overshoot that the other direction may cancel.
    return std::clamp(int(std::lround(sum)), 0, 255);
}

TEST(BicubicScaler, AgreesWithAFloatingPointBicubicWithinOneLevel) {
    struct Case {
        const char* name;
        int sourceWidth, sourceHeight;
        BicubicAxis x, y; // SourceCount filled in below
    };
    // Each axis holds the first sample point, the step and the number of destination pixels. The
    // first case ends at -0.31 + 56 x 0.725 = 40.29, past the last source column 40, so it reads
    // over both side edges.
    const Case cases[] = {
        {"enlarged 1.38 times from the corner",
         41,
         23,
         {-0.31, 0.725, 57, 0},
         {-0.31, 0.725, 31, 0}},
        {"enlarged 3 times, a window inside",
         37,
         29,
         {4.17, 1.0 / 3, 70, 0},
         {2.5, 1.0 / 3, 40, 0}},
        {"reaching over every edge", 9, 7, {-3.0, 0.37, 40, 0}, {-2.2, 0.41, 30, 0}},
        {"one source pixel", 1, 1, {-0.5, 0.25, 6, 0}, {-0.5, 0.25, 5, 0}},
        {"slightly reduced rows", 64, 50, {-0.4, 0.9, 71, 0}, {0.3, 1.2, 40, 0}},
        {"wide rows, odd width", 203, 9, {-0.2, 0.61, 331, 0}, {-0.2, 0.61, 13, 0}},
    };
    for (const Case& c : cases) {
        const Source source = Noise(c.sourceWidth, c.sourceHeight);
        BicubicAxis x = c.x, y = c.y;
        x.SourceCount = c.sourceWidth;
        y.SourceCount = c.sourceHeight;
        for (const int bytesPerPixel : {3, 4})
            for (const bool upward : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.name << ", " << bytesPerPixel
                                                << " bytes, rows " << (upward ? "up" : "down"));
                // Guard bytes around every row and above and below the rows.
                constexpr int Guard = 16;
                // One line is a guard, the pixels and another guard: 57 pixels of 3 bytes take 171
                // + 32 = 203 bytes. Two more lines are allocated to guard above and below the
                // picture.
                const std::ptrdiff_t line = std::ptrdiff_t(x.Count) * bytesPerPixel + 2 * Guard;
                std::vector<std::uint8_t> memory(std::size_t(line) * std::size_t(y.Count + 2),
                                                 0xA5);
                std::uint8_t* const firstRow =
                    memory.data() + line * (upward ? y.Count : 1) + Guard;
                const std::ptrdiff_t step = upward ? -line : line;
                BicubicScale({source.bytes.data(), std::ptrdiff_t(c.sourceWidth) * 3}, x, y,
                             {firstRow, step, bytesPerPixel});

                int worst = 0;
                for (int d = 0; d < y.Count; ++d) {
                    const std::uint8_t* row = firstRow + step * d;
                    for (int e = 0; e < x.Count; ++e)
                        for (int ch = 0; ch < 3; ++ch) {
                            // The sample point is computed from the index instead of being summed
                            // up, so the reference gathers no drift along a row.
                            const int expected =
                                Reference(source, x.First + e * x.Step, y.First + d * y.Step, ch);
                            worst =
                                std::max(worst, std::abs(row[e * bytesPerPixel + ch] - expected));
                        }
                    // The fourth byte has to be written as opaque; with three bytes a pixel the
                    // condition skips the loop.
                    for (int e = 0; bytesPerPixel == 4 && e < x.Count; ++e)
                        ASSERT_EQ(row[e * 4 + 3], 255) << "pixel " << e << " of row " << d;
                    for (int g = 1; g <= Guard; ++g) {
                        ASSERT_EQ(row[-g], 0xA5) << "row " << d;
                        ASSERT_EQ(row[std::ptrdiff_t(x.Count) * bytesPerPixel + g - 1], 0xA5)
                            << "row " << d;
                    }
                }
                // Checked once per combination, so a bad scaler reports its largest error instead
                // of one failure per byte.
                EXPECT_LE(worst, 1);
                // The first and last lines of the memory are the outer guards in both row
                // directions.
                for (const std::uint8_t* outside :
                     {memory.data(), memory.data() + line * (y.Count + 1)})
                    EXPECT_TRUE(std::all_of(outside, outside + line,
                                            [](std::uint8_t b) { return b == 0xA5; }));
            }
    }
}

} // namespace
} // namespace pix
