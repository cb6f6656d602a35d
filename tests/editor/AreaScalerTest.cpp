// The reducing resampler against a plain floating-point area average of the
// same source: every byte within one level, for reductions below and above
// the point where the row sums change precision, windows starting on
// fractions of source pixels, both pixel sizes, both row directions and
// widths that leave remainders for the vector loop; and the plain loops
// byte for byte against the vector forms. The test command runs it again
// with the plain loops forced, so both forms meet the same reference.
#include "editor/core/AreaScaler.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pix {
namespace {

struct Source {
    int width, height;
    std::vector<std::uint8_t> bytes; // rows of width * 3, no padding

    std::uint8_t At(int x, int y, int c) const {
        return bytes[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3 + std::size_t(c)];
    }
};

// Hard full-range steps mixed with any level: what a shifted or windowed
// filter rings on, and what no rounding can hide.
Source Noise(int width, int height) {
    Source s{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 3)};
    std::uint32_t state = 1861;
    for (auto& b : s.bytes) {
        state = state * 1664525u + 1013904223u;
        b = (state >> 28) < 8 ? 0 : 255;
        if ((state >> 20) % 3 == 0)
            b = std::uint8_t(state >> 24);
    }
    return s;
}

// The share of source pixel i in destination pixel g of an axis.
double Coverage(int g, int i, int imageSize, int destSize) {
    const double scale = double(imageSize) / destSize;
    const double low = std::max(g * scale, double(i)), high = std::min((g + 1) * scale, i + 1.0);
    return std::max(0.0, high - low) / scale;
}

int Reference(const Source& s, int gx, int gy, int destWidth, int destHeight, int c) {
    double sum = 0.0;
    const double sx = double(s.width) / destWidth, sy = double(s.height) / destHeight;
    for (int j = int(gy * sy); j < std::min(s.height, int(std::ceil((gy + 1) * sy))); ++j)
        for (int i = int(gx * sx); i < std::min(s.width, int(std::ceil((gx + 1) * sx))); ++i)
            sum += Coverage(gx, i, s.width, destWidth) * Coverage(gy, j, s.height, destHeight) *
                   s.At(i, j, c);
    return int(std::lround(sum));
}

struct Case {
    const char* name;
    int sourceWidth, sourceHeight; // the whole image
    int destWidth, destHeight;     // the whole destination
    int left, top, width, height;  // the window of it made
    int bytesPerPixel;
    bool reversed; // rows written with a negative step
};

class AreaScaler : public testing::TestWithParam<Case> {};

TEST_P(AreaScaler, AgreesWithAFloatingPointAreaAverageWithinOneLevel) {
    const Case c = GetParam();
    const Source s = Noise(c.sourceWidth, c.sourceHeight);
    const AreaSpan cols = CoveredSource(c.sourceWidth, c.destWidth, c.left, c.left + c.width);
    const AreaSpan rows = CoveredSource(c.sourceHeight, c.destHeight, c.top, c.top + c.height);
    const AreaAxis x{c.sourceWidth, c.destWidth, c.left,
                     c.width,       cols.First,  cols.End - cols.First};
    const AreaAxis y{c.sourceHeight, c.destHeight, c.top,
                     c.height,       rows.First,   rows.End - rows.First};
    const std::ptrdiff_t lineBytes = std::ptrdiff_t(c.width) * c.bytesPerPixel + 5;
    std::vector<std::uint8_t> out(std::size_t(lineBytes) * std::size_t(c.height), 7);
    std::uint8_t* const first = c.reversed ? out.data() + lineBytes * (c.height - 1) : out.data();
    AreaScale({s.bytes.data() + (std::ptrdiff_t(rows.First) * s.width + cols.First) * 3,
               std::ptrdiff_t(s.width) * 3},
              x, y, {first, c.reversed ? -lineBytes : lineBytes, c.bytesPerPixel});

    int worst = 0;
    for (int d = 0; d < c.height; ++d) {
        const std::uint8_t* row = first + (c.reversed ? -lineBytes : lineBytes) * d;
        for (int e = 0; e < c.width; ++e) {
            for (int ch = 0; ch < 3; ++ch) {
                const int want = Reference(s, c.left + e, c.top + d, c.destWidth, c.destHeight, ch);
                const int got = row[std::ptrdiff_t(e) * c.bytesPerPixel + ch];
                worst = std::max(worst, std::abs(got - want));
                ASSERT_LE(std::abs(got - want), 1) << "pixel " << e << ", row " << d << ", channel "
                                                   << ch << ": " << got << " for " << want;
            }
            if (c.bytesPerPixel == 4) {
                ASSERT_EQ(row[std::ptrdiff_t(e) * 4 + 3], 255);
            }
        }
        // Nothing past the row's pixels is written.
        for (std::ptrdiff_t b = std::ptrdiff_t(c.width) * c.bytesPerPixel; b < lineBytes; ++b)
            ASSERT_EQ(row[b], 7);
    }
    RecordProperty("worst_level_difference", worst);

    // The plain loops give the same bytes as the vector forms.
    std::vector<std::uint8_t> plain(out.size(), 7);
    std::uint8_t* const plainFirst =
        c.reversed ? plain.data() + lineBytes * (c.height - 1) : plain.data();
    AreaScale({s.bytes.data() + (std::ptrdiff_t(rows.First) * s.width + cols.First) * 3,
               std::ptrdiff_t(s.width) * 3},
              x, y, {plainFirst, c.reversed ? -lineBytes : lineBytes, c.bytesPerPixel, true});
    EXPECT_TRUE(plain == out) << "the plain loops differ from the vector forms";
}

INSTANTIATE_TEST_SUITE_P(
    Reductions, AreaScaler,
    testing::Values(
        Case{"whole, 2.7 times", 270, 189, 100, 70, 0, 0, 100, 70, 3, false},
        Case{"window on fractions, 3.76 times", 602, 401, 160, 106, 37, 23, 61, 45, 3, false},
        Case{"window into a raster, 1.9 times", 333, 250, 175, 131, 11, 7, 97, 83, 4, true},
        Case{"barely reduced", 101, 77, 100, 76, 3, 2, 93, 71, 3, true},
        Case{"45 times, past the fine row sums", 1800, 1350, 40, 30, 3, 4, 33, 21, 4, false},
        Case{"rows coarse, columns fine", 64, 1500, 60, 31, 1, 2, 53, 27, 3, false},
        Case{"columns 14.3 times, rows 2.2 times", 1430, 220, 100, 100, 5, 3, 91, 90, 3, false}),
    [](const testing::TestParamInfo<Case>& param) {
        std::string name;
        for (const char* p = param.param.name; *p != 0; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// An even colour stays exactly itself, whatever the fractions.
TEST(AreaScalerEven, UniformSourceGivesItsColourExactly) {
    const int width = 977, height = 613;
    std::vector<std::uint8_t> bytes(std::size_t(width) * height * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i % 3 == 0 ? 13 : i % 3 == 1 ? 128 : 254);
    for (const int dest : {11, 203, 488, 976}) {
        const int destHeight = dest * height / width;
        if (destHeight == 0)
            continue;
        std::vector<std::uint8_t> out(std::size_t(dest) * std::size_t(destHeight) * 3);
        AreaScale({bytes.data(), std::ptrdiff_t(width) * 3}, {width, dest, 0, dest, 0, width},
                  {height, destHeight, 0, destHeight, 0, height},
                  {out.data(), std::ptrdiff_t(dest) * 3, 3});
        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], i % 3 == 0 ? 13 : i % 3 == 1 ? 128 : 254) << dest << ": " << i;
    }
}

} // namespace
} // namespace pix
