#include "editor/core/BicubicScaler.h"

#include "platform/cpu/CpuFeatures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#ifdef PIX_X86_64
#include <immintrin.h>
#endif
#include <opencv2/core.hpp>

namespace pix {

namespace {

// Weights in 14-bit fixed point, summing to exactly 1 so that an even colour
// stays exactly itself. The horizontal pass keeps 6 fraction bits (a result
// lies within -48..303 levels: 16 bits suffice), the vertical pass removes them.
constexpr int WeightBits = 14;
constexpr int WeightOne = 1 << WeightBits;
constexpr int HorizontalShift = 8;
constexpr int VerticalShift = 2 * WeightBits - HorizontalShift;

using Weights = std::array<std::int16_t, 4>;

// Keys' cubic with a = -0.75 for taps at -1, 0, 1, 2 around a sample point
// t (0 <= t < 1) past the second tap.
Weights CubicWeights(double t) {
    constexpr double A = -0.75;
    const double w0 = ((A * (t + 1) - 5 * A) * (t + 1) + 8 * A) * (t + 1) - 4 * A;
    const double w1 = ((A + 2) * t - (A + 3)) * t * t + 1;
    const double w2 = ((A + 2) * (1 - t) - (A + 3)) * (1 - t) * (1 - t) + 1;
    const double w3 = 1.0 - w0 - w1 - w2;
    Weights q{};
    int sum = 0;
    const double w[4] = {w0, w1, w2, w3};
    for (int k = 0; k < 4; ++k) {
        q[std::size_t(k)] = std::int16_t(std::lround(w[k] * WeightOne));
        sum += q[std::size_t(k)];
    }
    // The rounding's remainder goes to the heaviest tap.
    const auto heaviest = std::size_t(w1 >= w2 ? 1 : 2);
    q[heaviest] = std::int16_t(q[heaviest] + WeightOne - sum);
    return q;
}

// Where a sample point's taps start (the tap before its pixel) and their weights.
struct Taps {
    int First = 0;
    Weights W{};
};

Taps TapsAt(double at) {
    const double whole = std::floor(at);
    return {int(whole) - 1, CubicWeights(at - whole)};
}

int Clamp(int i, int count) {
    return std::clamp(i, 0, count - 1);
}

std::uint8_t ToByte(int v) {
    return std::uint8_t(std::clamp(v, 0, 255));
}

// The horizontal pass's plan for a row: each destination pixel's first tap
// and weights, the weights twice over (the vector path's operand layout).
struct ColumnPlan {
    std::vector<std::int32_t> First;
    std::vector<std::int16_t> Weights8;
    int SourceCount = 0;
    int Channels = 3; // of the intermediate rows: 3, or 4 for a 4-byte target
    // Pixels [VectorBegin, VectorEnd) have all four taps inside the row with
    // room for a 16-byte read.
    int VectorBegin = 0;
    int VectorEnd = 0;
};

ColumnPlan PlanColumns(const BicubicAxis& x, int channels) {
    ColumnPlan plan;
    plan.SourceCount = x.SourceCount;
    plan.Channels = channels;
    plan.First.resize(std::size_t(x.Count));
    plan.Weights8.resize(std::size_t(x.Count) * 8);
    bool inside = false;
    plan.VectorBegin = plan.VectorEnd = 0;
    for (int d = 0; d < x.Count; ++d) {
        const Taps taps = TapsAt(x.First + d * x.Step);
        plan.First[std::size_t(d)] = taps.First;
        for (int k = 0; k < 8; ++k)
            plan.Weights8[std::size_t(d) * 8 + std::size_t(k)] = taps.W[std::size_t(k % 4)];
        const bool fits =
            taps.First >= 0 && std::int64_t(taps.First) * 3 + 16 <= std::int64_t(x.SourceCount) * 3;
        // The sample points rise with d: the pixels that fit are one run.
        if (fits && !inside) {
            plan.VectorBegin = d;
            inside = true;
        }
        if (fits)
            plan.VectorEnd = d + 1;
    }
    return plan;
}

void HorizontalPixel(const ColumnPlan& plan, const std::uint8_t* source, int d, std::int16_t* out) {
    const int first = plan.First[std::size_t(d)];
    const std::int16_t* w = &plan.Weights8[std::size_t(d) * 8];
    int sum[3] = {0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        const std::uint8_t* pixel = source + std::ptrdiff_t(Clamp(first + k, plan.SourceCount)) * 3;
        for (int c = 0; c < 3; ++c)
            sum[c] += pixel[c] * w[k];
    }
    std::int16_t* target = out + std::ptrdiff_t(d) * plan.Channels;
    for (int c = 0; c < 3; ++c)
        target[c] = std::int16_t((sum[c] + (1 << (HorizontalShift - 1))) >> HorizontalShift);
    if (plan.Channels == 4)
        target[3] = 0;
}

#ifdef PIX_X86_64
#define PIX_AVX2 __attribute__((target("avx2")))

PIX_AVX2 inline __m128i LoadTaps(const ColumnPlan& plan, const std::uint8_t* source, int d) {
    return _mm_loadu_si128(
        reinterpret_cast<const __m128i*>(source + std::ptrdiff_t(plan.First[std::size_t(d)]) * 3));
}

PIX_AVX2 inline __m128i LoadWeights(const ColumnPlan& plan, int d) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(&plan.Weights8[std::size_t(d) * 8]));
}

// Two destination pixels, one per 128-bit lane, from their four taps each:
// B and G in one multiply-add, R in another, summed pairwise to B, G, R, 0.
PIX_AVX2 inline __m256i TwoPixels(const ColumnPlan& plan, const std::uint8_t* source, int low,
                                  int high) {
    const __m256i blueGreen = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(0, -1, 3, -1, 6, -1, 9, -1, 1, -1, 4, -1, 7, -1, 10, -1));
    const __m256i red = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(2, -1, 5, -1, 8, -1, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1));
    const __m256i pixels =
        _mm256_set_m128i(LoadTaps(plan, source, high), LoadTaps(plan, source, low));
    const __m256i w = _mm256_set_m128i(LoadWeights(plan, high), LoadWeights(plan, low));
    const __m256i bg = _mm256_madd_epi16(_mm256_shuffle_epi8(pixels, blueGreen), w);
    const __m256i r = _mm256_madd_epi16(_mm256_shuffle_epi8(pixels, red), w);
    const __m256i round = _mm256_set1_epi32(1 << (HorizontalShift - 1));
    return _mm256_srai_epi32(_mm256_add_epi32(_mm256_hadd_epi32(bg, r), round), HorizontalShift);
}

// Destination pixels [begin, end) four at a time; returns where it stopped.
PIX_AVX2 int HorizontalAvx2(const ColumnPlan& plan, const std::uint8_t* source, int begin, int end,
                            std::int16_t* out) {
    int d = begin;
    for (; d + 4 <= end; d += 4) {
        // Lanes (d, d + 2) and (d + 1, d + 3): packing them gives d .. d + 3 in order.
        const __m256i packed = _mm256_packs_epi32(TwoPixels(plan, source, d, d + 2),
                                                  TwoPixels(plan, source, d + 1, d + 3));
        std::int16_t* target = out + std::ptrdiff_t(d) * plan.Channels;
        if (plan.Channels == 4) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(target), packed);
        } else {
            // Each pixel's fourth word is overwritten by the next pixel.
            const __m128i low = _mm256_castsi256_si128(packed);
            const __m128i high = _mm256_extracti128_si256(packed, 1);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(target), low);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(target + 3), _mm_srli_si128(low, 8));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(target + 6), high);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(target + 9), _mm_srli_si128(high, 8));
        }
    }
    return d;
}

PIX_AVX2 inline __m256i PairWeights(std::int16_t first, std::int16_t second) {
    return _mm256_set1_epi32(
        int(std::uint32_t(std::uint16_t(first)) | std::uint32_t(std::uint16_t(second)) << 16));
}

// Sixteen values of four rows: (r0, r1) and (r2, r3) interleaved into
// multiply-add pairs, rounded and narrowed to 16 bits.
PIX_AVX2 inline __m256i SixteenValues(const std::int16_t* const rows[4], int i, __m256i w01,
                                      __m256i w23) {
    const auto* r0 = reinterpret_cast<const __m256i*>(rows[0] + i);
    const auto* r1 = reinterpret_cast<const __m256i*>(rows[1] + i);
    const auto* r2 = reinterpret_cast<const __m256i*>(rows[2] + i);
    const auto* r3 = reinterpret_cast<const __m256i*>(rows[3] + i);
    const __m256i a = _mm256_loadu_si256(r0), b = _mm256_loadu_si256(r1);
    const __m256i c = _mm256_loadu_si256(r2), e = _mm256_loadu_si256(r3);
    const __m256i round = _mm256_set1_epi32(1 << (VerticalShift - 1));
    const __m256i low =
        _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), w01),
                                          _mm256_madd_epi16(_mm256_unpacklo_epi16(c, e), w23)),
                         round);
    const __m256i high =
        _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), w01),
                                          _mm256_madd_epi16(_mm256_unpackhi_epi16(c, e), w23)),
                         round);
    return _mm256_packs_epi32(_mm256_srai_epi32(low, VerticalShift),
                              _mm256_srai_epi32(high, VerticalShift));
}

// 32 values at a time; packing twice leaves the lanes' quarters swapped,
// which one permutation mends. Returns where it stopped.
PIX_AVX2 int VerticalAvx2(const std::int16_t* const rows[4], const Weights& w, int count,
                          std::uint8_t* out, bool opaqueFourth) {
    const __m256i w01 = PairWeights(w[0], w[1]);
    const __m256i w23 = PairWeights(w[2], w[3]);
    const __m256i fourth =
        opaqueFourth ? _mm256_set1_epi32(int(0xFF000000u)) : _mm256_setzero_si256();
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i bytes =
            _mm256_permute4x64_epi64(_mm256_packus_epi16(SixteenValues(rows, i, w01, w23),
                                                         SixteenValues(rows, i + 16, w01, w23)),
                                     0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_or_si256(bytes, fourth));
    }
    return i;
}
#undef PIX_AVX2
#endif

void HorizontalRow(const ColumnPlan& plan, const std::uint8_t* source, int count,
                   std::int16_t* out) {
    int d = 0;
#ifdef PIX_X86_64
    if (CpuHasAvx2() && plan.VectorEnd - plan.VectorBegin >= 4) {
        for (; d < plan.VectorBegin; ++d)
            HorizontalPixel(plan, source, d, out);
        d = HorizontalAvx2(plan, source, plan.VectorBegin, plan.VectorEnd, out);
    }
#endif
    for (; d < count; ++d)
        HorizontalPixel(plan, source, d, out);
}

void VerticalRow(const std::int16_t* const rows[4], const Weights& w, int count, std::uint8_t* out,
                 int channels) {
    int i = 0;
#ifdef PIX_X86_64
    if (CpuHasAvx2())
        i = VerticalAvx2(rows, w, count, out, channels == 4);
#endif
    for (; i < count; ++i) {
        const int sum = rows[0][i] * w[0] + rows[1][i] * w[1] + rows[2][i] * w[2] +
                        rows[3][i] * w[3] + (1 << (VerticalShift - 1));
        out[i] = channels == 4 && i % 4 == 3 ? 255 : ToByte(sum >> VerticalShift);
    }
}

// Horizontally resampled source rows, the last four asked for, each kept in
// the slot of its index modulo 4 (the four taps of a row are consecutive).
class RowCache {
public:
    RowCache(const ColumnPlan& plan, const BicubicSource& source, int width)
        : plan_(plan), source_(source), width_(width),
          length_(std::size_t(width) * std::size_t(plan.Channels) + 8), buffer_(length_ * 4) {}

    const std::int16_t* Row(int index) {
        const auto slot = std::size_t(index & 3);
        std::int16_t* row = buffer_.data() + slot * length_;
        if (tags_[slot] != index) {
            HorizontalRow(plan_, source_.Rows + source_.RowStep * index, width_, row);
            tags_[slot] = index;
        }
        return row;
    }

private:
    const ColumnPlan& plan_;
    const BicubicSource& source_;
    int width_;
    std::size_t length_;
    std::vector<std::int16_t> buffer_;
    std::array<int, 4> tags_{-1, -1, -1, -1};
};

} // namespace

void BicubicScale(const BicubicSource& source, const BicubicAxis& x, const BicubicAxis& y,
                  const BicubicTarget& target) {
    if (x.Count <= 0 || y.Count <= 0 || x.SourceCount <= 0 || y.SourceCount <= 0)
        return;
    const int channels = target.BytesPerPixel == 4 ? 4 : 3;
    const ColumnPlan plan = PlanColumns(x, channels);
    const int values = x.Count * channels;
    // Bands of rows on the worker threads; each band computes the up to three
    // source rows it shares with the band before once more.
    const int bands = std::clamp(y.Count / 64, 1, 4 * std::max(1, cv::getNumThreads()));
    cv::parallel_for_(
        cv::Range(0, y.Count),
        [&](const cv::Range& range) {
            RowCache cache(plan, source, x.Count);
            for (int d = range.start; d < range.end; ++d) {
                const Taps taps = TapsAt(y.First + d * y.Step);
                const std::int16_t* rows[4];
                for (int k = 0; k < 4; ++k)
                    rows[k] = cache.Row(Clamp(taps.First + k, y.SourceCount));
                VerticalRow(rows, taps.W, values, target.Rows + target.RowStep * d, channels);
            }
        },
        bands);
}

} // namespace pix
