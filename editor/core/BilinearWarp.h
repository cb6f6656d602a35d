// Bilinear resampling of 8-bit B, G, R (or B, G, R, A) rows through an
// affine map: the turned photo's last step, at about 1 : 1 after the
// reduction. Each target pixel's source position is taken in 16.16 fixed
// point and its four neighbours weighted in 1/64 steps (finer than the
// library's 1/32); rows of target pixels run on the worker threads, eight
// pixels at a time by AVX2 gathers where the processor has them, the plain
// loop beside them giving the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pix {

// Source pixel (x, y) starts at Rows + y * Step + x * bytes per pixel.
struct BilinearSource {
    const std::uint8_t* Rows = nullptr;
    std::ptrdiff_t Step = 0;
    int Width = 0, Height = 0;
};

struct BilinearTarget {
    std::uint8_t* Rows = nullptr;
    std::ptrdiff_t Step = 0;
    int Width = 0, Height = 0;
};

// Target pixel (column c, row r) -> source position (A c + B r + C,
// D c + E r + F), pixel centres at whole numbers.
struct BilinearMap {
    double A = 1, B = 0, C = 0, D = 0, E = 1, F = 0;
};

// Every target pixel whose position has all four neighbours in the source
// is written; the others are left as they were. bytesPerPixel is 3 or 4 on
// both sides; with 4 the fourth byte is interpolated like the others.
// plainLoops forces the plain loop (for comparing the two forms).
void BilinearWarp(const BilinearSource& source, const BilinearMap& map,
                  const BilinearTarget& target, int bytesPerPixel, bool plainLoops = false);

} // namespace pix
