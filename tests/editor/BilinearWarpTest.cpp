// The turned photo's bilinear warp against a bilinear interpolation in
// double precision of the same noise (within the position's rounding to
// 1/64),
// the plain loop against the vector form byte for byte, and the pixels
// whose neighbours leave the source untouched; turns of both signs, slight
// reductions and enlargements, both pixel sizes, widths that leave a
// remainder for the vector loop.
#include "editor/core/BilinearWarp.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

namespace pix {
namespace {

struct Case {
    const char* Name;
    double Degrees, Scale; // source pixels per target pixel
    int BytesPerPixel;
};

class BilinearWarpCase : public testing::TestWithParam<Case> {};

TEST_P(BilinearWarpCase, MatchesExactBilinearAndThePlainLoop) {
    const Case c = GetParam();
    const int width = 203, height = 151, bpp = c.BytesPerPixel;
    const std::ptrdiff_t step = std::ptrdiff_t(width) * bpp + 3;
    std::vector<std::uint8_t> source(std::size_t(step) * height);
    std::uint32_t state = 977;
    for (auto& b : source) {
        state = state * 1664525u + 1013904223u;
        b = std::uint8_t(state >> 24);
    }
    // Turned about the source's centre, the target a little larger than
    // the source so that its corners leave it.
    const int targetWidth = 221, targetHeight = 173;
    const double r = c.Degrees * std::numbers::pi / 180.0;
    const double cosine = std::cos(r) * c.Scale, sine = std::sin(r) * c.Scale;
    BilinearMap map;
    map.A = cosine;
    map.B = -sine;
    map.D = sine;
    map.E = cosine;
    map.C = width / 2.0 - (map.A * targetWidth / 2.0 + map.B * targetHeight / 2.0);
    map.F = height / 2.0 - (map.D * targetWidth / 2.0 + map.E * targetHeight / 2.0);
    const std::ptrdiff_t targetStep = std::ptrdiff_t(targetWidth) * bpp + 1;
    std::vector<std::uint8_t> vector(std::size_t(targetStep) * targetHeight, 7);
    std::vector<std::uint8_t> plain = vector;
    const BilinearSource from{source.data(), step, width, height};
    BilinearWarp(from, map, {vector.data(), targetStep, targetWidth, targetHeight}, bpp);
    BilinearWarp(from, map, {plain.data(), targetStep, targetWidth, targetHeight}, bpp, true);
    EXPECT_TRUE(vector == plain) << "the plain loop differs from the vector form";

    int written = 0, kept = 0;
    for (int y = 0; y < targetHeight; ++y)
        for (int x = 0; x < targetWidth; ++x) {
            const double sx = map.A * x + map.B * y + map.C, sy = map.D * x + map.E * y + map.F;
            const std::uint8_t* got = vector.data() + targetStep * y + std::ptrdiff_t(x) * bpp;
            // The warp rounds positions to 1/64 before taking the pixel;
            // where the double lies on the edge of such a step, either
            // rounding is right and the pixel is left out.
            const double rx = sx + 1.0 / 128, ry = sy + 1.0 / 128;
            const auto onStepEdge = [](double v) {
                return std::abs(v * 64 - std::round(v * 64)) < 1e-3;
            };
            if (onStepEdge(rx) || onStepEdge(ry))
                continue;
            const int column = int(std::floor(rx)), row = int(std::floor(ry));
            const bool inside = column >= 0 && column <= width - 2 && row >= 0 && row <= height - 2;
            if (!inside) {
                for (int b = 0; b < bpp; ++b)
                    ASSERT_EQ(got[b], 7) << "pixel " << x << ", " << y << " outside was written";
                ++kept;
                continue;
            }
            const double fx = sx - column, fy = sy - row;
            for (int b = 0; b < bpp; ++b) {
                const auto at = [&](int i, int j) {
                    return double(source[std::size_t(step * j + std::ptrdiff_t(i) * bpp + b)]);
                };
                const double want =
                    (at(column, row) * (1 - fx) + at(column + 1, row) * fx) * (1 - fy) +
                    (at(column, row + 1) * (1 - fx) + at(column + 1, row + 1) * fx) * fy;
                // Half a 1/64 step of the position moves a full step of
                // 255 levels by 2 levels in each direction.
                ASSERT_NEAR(got[b], want, 4.5) << "pixel " << x << ", " << y << ", byte " << b;
            }
            ++written;
        }
    EXPECT_GT(written, targetWidth * targetHeight / 4);
    if (c.Scale >= 1.0) {
        EXPECT_GT(kept, 0) << "the target's corners should leave the source";
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, BilinearWarpCase,
                         testing::Values(Case{"turned 7 degrees", 7.0, 1.0, 3},
                                         Case{"turned back 30 degrees, reduced", -30.0, 1.3, 3},
                                         Case{"turned 3 degrees, enlarged", 3.0, 0.8, 4},
                                         Case{"turned back 45 degrees", -45.0, 1.0, 4},
                                         Case{"not turned", 0.0, 1.0, 3}),
                         [](const testing::TestParamInfo<Case>& param) {
                             std::string name;
                             for (const char* p = param.param.Name; *p != 0; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

} // namespace
} // namespace pix
