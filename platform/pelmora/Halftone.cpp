// Halftoning 24-bit images to 8 bits for displays with a palette.
//
// The halftone palette has 256 entries: a 6 x 6 x 6 colour cube (index
// r * 36 + g * 6 + b, levels 0, 51, ... 255) and 40 further greys that with
// the cube's six make a ramp of 46 grey levels. Neutral pixels are dithered
// on the grey ramp, all others channel by channel on the cube, each with an
// 8 x 8 ordered (Bayer) threshold matrix, so flat areas become a fine, stable
// pattern whose average is the original colour.
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/DibStorage.h"
#include "platform/pelmora/Pelmora2.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace pix {

namespace {

constexpr int cubeLevels = 6;
constexpr int greyLevels = 46; // every ninth is a cube grey
constexpr int greyStep = (greyLevels - 1) / (cubeLevels - 1);

constexpr std::uint8_t bayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
};

int cubeIndex(int r, int g, int b) {
    return r * cubeLevels * cubeLevels + g * cubeLevels + b;
}

int greyIndex(int level) {
    if (level % greyStep == 0) {
        const int c = level / greyStep;
        return cubeIndex(c, c, c);
    }
    return cubeLevels * cubeLevels * cubeLevels + level - level / greyStep - 1;
}

std::array<RGBQUAD, 256> makePalette() {
    std::array<RGBQUAD, 256> table{};
    for (int r = 0; r < cubeLevels; ++r)
        for (int g = 0; g < cubeLevels; ++g)
            for (int b = 0; b < cubeLevels; ++b)
                table[std::size_t(cubeIndex(r, g, b))] =
                    RGBQUAD{BYTE(b * 51), BYTE(g * 51), BYTE(r * 51), 0};
    for (int level = 0; level < greyLevels; ++level) {
        const auto v = BYTE((level * 255 + (greyLevels - 1) / 2) / (greyLevels - 1));
        table[std::size_t(greyIndex(level))] = RGBQUAD{v, v, v, 0};
    }
    return table;
}

const std::array<RGBQUAD, 256>& halftonePalette() {
    static const std::array<RGBQUAD, 256> table = makePalette();
    return table;
}

// v (0..255) on `levels` evenly spaced levels, rounded up where its fraction
// beyond the lower level exceeds the threshold (0..63).
int dither(int v, int levels, int threshold) {
    const int scaled = v * (levels - 1) * 64 / 255;
    const int level = scaled / 64 + ((scaled % 64) > threshold ? 1 : 0);
    return level < levels ? level : levels - 1;
}

std::uint8_t halftonePixel(int b, int g, int r, int threshold) {
    if (r == g && g == b)
        return std::uint8_t(greyIndex(dither(r, greyLevels, threshold)));
    return std::uint8_t(cubeIndex(dither(r, cubeLevels, threshold),
                                  dither(g, cubeLevels, threshold),
                                  dither(b, cubeLevels, threshold)));
}

// Start of each destination cell's source span: cell i covers
// [start[i], max(start[i] + 1, start[i + 1])). Products in 64 bits on purpose.
std::vector<std::int64_t> spanStarts(std::int64_t source, std::int64_t dest) {
    std::vector<std::int64_t> start(std::size_t(dest) + 1);
    for (std::int64_t i = 0; i <= dest; ++i)
        start[std::size_t(i)] = i * source / dest;
    return start;
}

TDib halftone(const TDib& src, std::int32_t width, std::int32_t height) {
    if (src.Bits == nullptr || src.Info == nullptr)
        return {};
    const BITMAPINFOHEADER& h = src.Info->bmiHeader;
    if (h.biBitCount != 24 || h.biWidth <= 0 || h.biHeight <= 0 || width <= 0 || height <= 0)
        return {};
    DibOwner out(detail::allocateDib(width, height, 8));
    if (!out)
        return {};
    const TDib& dst = out.get();
    const auto& palette = halftonePalette();
    for (std::size_t i = 0; i < palette.size(); ++i)
        dst.Info->bmiColors[i] = palette[i];

    const std::vector<std::int64_t> xs = spanStarts(h.biWidth, width);
    const std::vector<std::int64_t> ys = spanStarts(h.biHeight, height);
    for (std::int64_t y = 0; y < height; ++y) {
        const std::int64_t y0 = ys[std::size_t(y)];
        const std::int64_t y1 = std::max(y0 + 1, ys[std::size_t(y) + 1]);
        std::uint8_t* row = dst.Bits + y * dst.LineBytes;
        for (std::int64_t x = 0; x < width; ++x) {
            const std::int64_t x0 = xs[std::size_t(x)];
            const std::int64_t x1 = std::max(x0 + 1, xs[std::size_t(x) + 1]);
            std::uint64_t sum[3] = {};
            for (std::int64_t sy = y0; sy < y1; ++sy) {
                const std::uint8_t* p = src.Bits + sy * src.LineBytes + 3 * x0;
                for (std::int64_t sx = x0; sx < x1; ++sx, p += 3) {
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                }
            }
            const std::uint64_t n = std::uint64_t((x1 - x0) * (y1 - y0));
            row[x] = halftonePixel(int((sum[0] + n / 2) / n), int((sum[1] + n / 2) / n),
                                   int((sum[2] + n / 2) / n), bayer[y & 7][x & 7]);
        }
    }
    TDib result = out.release();
    detail::attachPalette(result, 256);
    return result;
}

} // namespace

TDib DIBHalftoneDIB(const TDib& dib) {
    if (dib.Info == nullptr)
        return {};
    return DIBHalftoneDIBXY(dib, dib.Info->bmiHeader.biWidth, dib.Info->bmiHeader.biHeight);
}

TDib DIBHalftoneDIBXY(const TDib& dib, std::int32_t width, std::int32_t height) {
    try {
        return halftone(dib, width, height);
    } catch (...) { // memory short for the span tables
        return {};
    }
}

} // namespace pix
