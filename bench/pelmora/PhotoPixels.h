// The photo-like picture the codec benchmarks encode and decode: smooth colour
// fields, a few hard edges and sensor-like noise of a few levels, which is
// what makes photos expensive to compress losslessly.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pix::bench {

// B,G,R rows, `pitch` bytes apart.
inline void paintPhoto(std::uint8_t* rows, int width, int height, std::ptrdiff_t pitch) {
    std::vector<int> across(std::size_t(width) * 3), down(std::size_t(height) * 3);
    for (int x = 0; x < width; ++x) {
        const double u = double(x) / width;
        across[3 * x] = int(60 * std::sin(7 * u));
        across[3 * x + 1] = int(50 * std::cos(5 * u));
        across[3 * x + 2] = int(70 * u);
    }
    for (int y = 0; y < height; ++y) {
        const double v = double(y) / height;
        down[3 * y] = int(110 + 40 * std::cos(4 * v));
        down[3 * y + 1] = int(120 + 50 * std::sin(3 * v));
        down[3 * y + 2] = int(100 + 30 * v);
    }
    std::uint32_t noise = 0x9E3779B9u;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = rows + std::ptrdiff_t(y) * pitch;
        const bool band = (y / 400) % 3 == 1;
        for (int x = 0; x < width; ++x, p += 3) {
            const bool face = (x - width / 2) * std::int64_t(x - width / 2) +
                                  (y - height / 3) * std::int64_t(y - height / 3) <
                              std::int64_t(width) * width / 16;
            for (int c = 0; c < 3; ++c) {
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                const int n = int(noise % 9) - 4;
                int v = face ? 190 - 20 * c + across[3 * x + c] / 6
                             : down[3 * y + c] + across[3 * x + c];
                if (band && !face)
                    v += 35;
                p[c] = std::uint8_t(std::clamp(v + n, 0, 255));
            }
        }
    }
}

} // namespace pix::bench
