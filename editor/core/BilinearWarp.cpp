#include "editor/core/BilinearWarp.h"

#include "platform/cpu/CpuFeatures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <opencv2/core.hpp>

#ifdef PIX_X86_64
#include <immintrin.h>
#endif

namespace pix {

namespace {

constexpr double FixedOne = 65536.0; // 16.16 positions
constexpr int WeightShift = 10;      // 16 - 6: the fraction's top 6 bits
constexpr int WeightOne = 64;

// One target pixel from the position (x, y), in 16.16; false (nothing
// written) when its four neighbours are not all in the source.
bool SamplePlain(const BilinearSource& source, std::int64_t x, std::int64_t y, int bytesPerPixel,
                 std::uint8_t* out) {
    const std::int64_t column = x >> 16, row = y >> 16;
    if (column < 0 || column > source.Width - 2 || row < 0 || row > source.Height - 2)
        return false;
    const int fx = int((x >> WeightShift) & (WeightOne - 1));
    const int fy = int((y >> WeightShift) & (WeightOne - 1));
    const std::uint8_t* top = source.Rows + source.Step * row + column * bytesPerPixel;
    const std::uint8_t* bottom = top + source.Step;
    for (int c = 0; c < bytesPerPixel; ++c) {
        const int upper = top[c] * (WeightOne - fx) + top[c + bytesPerPixel] * fx;
        const int lower = bottom[c] * (WeightOne - fx) + bottom[c + bytesPerPixel] * fx;
        out[c] = std::uint8_t((upper * (WeightOne - fy) + lower * fy + 2048) >> 12);
    }
    return true;
}

// The position in 16.16, plus half a weight step, so that taking the
// fraction's top 6 bits rounds it to the nearest 1/64.
constexpr int HalfWeightStep = 1 << (WeightShift - 1);

std::int64_t Fixed(double position) {
    return std::llrint(position * FixedOne) + HalfWeightStep;
}

// Narrows the columns [first, end) of a row to those whose positions
// a * c + rowStart lie within [low, high].
void NarrowColumns(double a, double rowStart, double low, double high, int& first, int& end) {
    if (high < low) {
        end = first;
        return;
    }
    if (a == 0.0) {
        if (rowStart < low || rowStart > high)
            end = first;
        return;
    }
    double from = (low - rowStart) / a, to = (high - rowStart) / a;
    if (from > to)
        std::swap(from, to);
    first = std::max(first, int(std::clamp(std::ceil(from), double(first), double(end))));
    end = std::min(end, int(std::clamp(std::floor(to) + 1.0, double(first), double(end))));
}

#ifdef PIX_X86_64
#define PIX_AVX2 __attribute__((target("avx2")))

// Four target pixels per step: their positions as the plain loop takes
// them, each pixel's two source pixels of its upper and of its lower row
// gathered as 8 bytes (inside the row: the safe columns keep a pixel's
// column at least 2 from the row's end), paired channel by channel and
// weighted by one unsigned-by-signed multiply-add, the two rows then by a
// 16-bit one.
PIX_AVX2 int RowAvx2(const BilinearSource& source, const BilinearMap& map, double rowX, double rowY,
                     int first, int end, int bytesPerPixel, std::uint8_t* out) {
    const bool four = bytesPerPixel == 4;
    const __m256i pairChannels =
        four ? _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5, 2,
                                6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15)
             : _mm256_setr_epi8(0, 3, 1, 4, 2, 5, -1, -1, 8, 11, 9, 12, 10, 13, -1, -1, 0, 3, 1, 4,
                                2, 5, -1, -1, 8, 11, 9, 12, 10, 13, -1, -1);
    const __m128i toThreeBytes =
        _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256d a = _mm256_set1_pd(map.A), d = _mm256_set1_pd(map.D);
    const __m256d startX = _mm256_set1_pd(rowX), startY = _mm256_set1_pd(rowY);
    const __m256d one = _mm256_set1_pd(FixedOne);
    const __m256d lanes = _mm256_setr_pd(0, 1, 2, 3);
    const __m128i mask = _mm_set1_epi32(WeightOne - 1), weightOne = _mm_set1_epi32(WeightOne);
    const __m128i step = _mm_set1_epi32(int(source.Step));
    const __m128i half = _mm_set1_epi32(HalfWeightStep);
    const __m256i round = _mm256_set1_epi32(2048);
    // Lanes of the pixels 0 and 2, and 1 and 3, as the unpacking leaves them.
    const __m256i evenPixels = _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2);
    const __m256i oddPixels = _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3);
    const auto* rows = reinterpret_cast<const long long*>(source.Rows);
    int c = first;
    for (; c + 4 <= end; c += 4, out += 4 * bytesPerPixel) {
        const __m256d column = _mm256_add_pd(_mm256_set1_pd(double(c)), lanes);
        const __m128i x = _mm_add_epi32(
            _mm256_cvtpd_epi32(_mm256_mul_pd(_mm256_add_pd(_mm256_mul_pd(a, column), startX), one)),
            half);
        const __m128i y = _mm_add_epi32(
            _mm256_cvtpd_epi32(_mm256_mul_pd(_mm256_add_pd(_mm256_mul_pd(d, column), startY), one)),
            half);
        const __m128i left = _mm_srai_epi32(x, 16), upper = _mm_srai_epi32(y, 16);
        const __m128i fx = _mm_and_si128(_mm_srli_epi32(x, WeightShift), mask);
        const __m128i fy = _mm_and_si128(_mm_srli_epi32(y, WeightShift), mask);
        const __m128i offset = _mm_add_epi32(_mm_mullo_epi32(upper, step),
                                             four ? _mm_slli_epi32(left, 2)
                                                  : _mm_add_epi32(left, _mm_slli_epi32(left, 1)));
        const __m256i top = _mm256_i32gather_epi64(rows, offset, 1);
        const __m256i bottom = _mm256_i32gather_epi64(rows, _mm_add_epi32(offset, step), 1);
        // (64 - fx, fx) as bytes, four times in each pixel's 8 bytes.
        const __m128i across = _mm_or_si128(_mm_sub_epi32(weightOne, fx), _mm_slli_epi32(fx, 8));
        const __m256i acrossWide =
            _mm256_cvtepu32_epi64(_mm_or_si128(across, _mm_slli_epi32(across, 16)));
        const __m256i acrossWeights =
            _mm256_or_si256(acrossWide, _mm256_slli_epi64(acrossWide, 32));
        const __m256i upperSums =
            _mm256_maddubs_epi16(_mm256_shuffle_epi8(top, pairChannels), acrossWeights);
        const __m256i lowerSums =
            _mm256_maddubs_epi16(_mm256_shuffle_epi8(bottom, pairChannels), acrossWeights);
        // (64 - fy, fy) as 16-bit pairs, per pixel.
        const __m256i down = _mm256_castsi128_si256(
            _mm_or_si128(_mm_sub_epi32(weightOne, fy), _mm_slli_epi32(fy, 16)));
        const __m256i evenSums = _mm256_madd_epi16(_mm256_unpacklo_epi16(upperSums, lowerSums),
                                                   _mm256_permutevar8x32_epi32(down, evenPixels));
        const __m256i oddSums = _mm256_madd_epi16(_mm256_unpackhi_epi16(upperSums, lowerSums),
                                                  _mm256_permutevar8x32_epi32(down, oddPixels));
        const __m256i words =
            _mm256_packus_epi32(_mm256_srai_epi32(_mm256_add_epi32(evenSums, round), 12),
                                _mm256_srai_epi32(_mm256_add_epi32(oddSums, round), 12));
        // Pixels 0, 1 in the low half, 2, 3 in the high one.
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
        const __m128i pixels = _mm256_castsi256_si128(bytes);
        if (four) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), pixels);
        } else {
            alignas(16) std::uint8_t packed[16];
            _mm_store_si128(reinterpret_cast<__m128i*>(packed),
                            _mm_shuffle_epi8(pixels, toThreeBytes));
            std::memcpy(out, packed, 12);
        }
    }
    return c;
}
#undef PIX_AVX2
#endif

// A row: columns whose positions cannot reach the source are skipped; of
// the rest, those at least a pixel inside it (where rounding cannot take a
// position out) go to the vector form, the others to the checked plain one.
void WarpRow(const BilinearSource& source, const BilinearMap& map, const BilinearTarget& target,
             int r, int bytesPerPixel, bool vectors) {
    const double rowX = map.B * r + map.C, rowY = map.E * r + map.F;
    std::uint8_t* const row = target.Rows + target.Step * r;
    int first = 0, end = target.Width;
    NarrowColumns(map.A, rowX, -1.0, source.Width, first, end);
    NarrowColumns(map.D, rowY, -1.0, source.Height, first, end);
    int safeFirst = first, safeEnd = first;
#ifdef PIX_X86_64
    if (vectors && first < end) {
        safeEnd = end;
        NarrowColumns(map.A, rowX, 1.0, source.Width - 3.0, safeFirst, safeEnd);
        NarrowColumns(map.D, rowY, 1.0, source.Height - 3.0, safeFirst, safeEnd);
        // A column more on each side for the rounding of the bounds.
        if (safeEnd - safeFirst > 2) {
            ++safeFirst;
            --safeEnd;
        } else {
            safeFirst = safeEnd = first;
        }
    }
#endif
    const auto plain = [&](int from, int to) {
        for (int c = from; c < to; ++c)
            SamplePlain(source, Fixed(map.A * c + rowX), Fixed(map.D * c + rowY), bytesPerPixel,
                        row + std::ptrdiff_t(c) * bytesPerPixel);
    };
    int c = first;
    if (safeFirst < safeEnd) {
        plain(first, safeFirst);
#ifdef PIX_X86_64
        c = RowAvx2(source, map, rowX, rowY, safeFirst, safeEnd, bytesPerPixel,
                    row + std::ptrdiff_t(safeFirst) * bytesPerPixel);
#endif
    }
    plain(c, end);
}

} // namespace

void BilinearWarp(const BilinearSource& source, const BilinearMap& map,
                  const BilinearTarget& target, int bytesPerPixel, bool plainLoops) {
    if (source.Rows == nullptr || source.Width < 2 || source.Height < 2 || target.Width <= 0 ||
        target.Height <= 0)
        return;
    // The vector form's positions and offsets are 32-bit.
    const bool fits = source.Width < 32000 && source.Height < 32000 &&
                      std::int64_t(source.Step) * (source.Height + 1) < (std::int64_t(1) << 31) &&
                      source.Step > 0;
    const bool vectors = !plainLoops && fits && CpuHasAvx2();
    cv::parallel_for_(
        cv::Range(0, target.Height),
        [&](const cv::Range& range) {
            for (int r = range.start; r < range.end; ++r)
                WarpRow(source, map, target, r, bytesPerPixel, vectors);
        },
        std::clamp(target.Height / 16, 1, 4 * std::max(1, cv::getNumThreads())));
}

} // namespace pix
