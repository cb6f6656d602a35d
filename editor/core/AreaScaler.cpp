#include "editor/core/AreaScaler.h"

#include "platform/cpu/CpuFeatures.h"

#include <algorithm>
#include <cstring>
#include <vector>

#ifdef PIX_X86_64
#include <immintrin.h>
#endif
#include <opencv2/core.hpp>

namespace pix {

namespace {

// Each destination pixel's weights add up to exactly one (in fixed point),
// so an even colour stays exactly itself. They are rounded by their running
// sum, so that the rounding errors never pile up on one source pixel.
//
// Rows: the covered source rows are summed into a row of 16-bit values with
// 7 fraction bits (at most 255 << 7, which fits). Up to FineReduction source
// rows per destination row, by 14-bit weights in 32-bit sums (a multiply-add
// of two rows at a time in the vector form; the rounding error stays below a
// quarter level); beyond that by 24-bit weights in 64-bit sums.
// Columns: 24-bit weights in 64-bit sums over the 16-bit row.
constexpr int RowFraction = 7;
constexpr int FineWeightBits = 14;
constexpr int CoarseWeightBits = 24;
constexpr int ColumnWeightBits = 24;
constexpr int FineReduction = 32;

// For each destination pixel of an axis, Taps weights over the source pixels
// First .. First + Taps - 1 (relative to the source given); pixels the area
// does not reach have weight 0. First + Taps never passes the source's end.
struct AxisPlan {
    int Taps = 0;
    std::vector<int> First;
    std::vector<std::int32_t> Weights; // Taps per destination pixel
};

// The columns' weights for the vector form: each 24-bit weight split into
// its high and low 12 bits, two taps to a 32-bit word, so that one 16-bit
// multiply-add takes a pair of taps of one channel. The exact 64-bit sum
// comes back from the two 32-bit ones (see ColumnsAvx2).
struct ColumnPairs {
    int Pairs = 0;                   // per destination pixel: (Taps + 1) / 2
    std::vector<std::uint32_t> High; // Pairs per destination pixel
    std::vector<std::uint32_t> Low;
};

// The vector form holds each channel's sum of the low parts in 32 bits:
// up to 16 taps of at most 32640 times 4095.
constexpr int MaxVectorColumnTaps = 16;

ColumnPairs PairColumnWeights(const AxisPlan& plan) {
    ColumnPairs pairs;
    if (plan.Taps > MaxVectorColumnTaps)
        return pairs;
    pairs.Pairs = (plan.Taps + 1) / 2;
    const std::size_t count = plan.First.size() * std::size_t(pairs.Pairs);
    pairs.High.resize(count);
    pairs.Low.resize(count);
    for (std::size_t d = 0; d < plan.First.size(); ++d)
        for (int j = 0; j < pairs.Pairs; ++j) {
            const auto weight = [&](int k) {
                return k < plan.Taps
                           ? std::uint32_t(
                                 plan.Weights[d * std::size_t(plan.Taps) + std::size_t(k)])
                           : 0u;
            };
            const std::uint32_t first = weight(2 * j), second = weight(2 * j + 1);
            const std::size_t at = d * std::size_t(pairs.Pairs) + std::size_t(j);
            pairs.High[at] = (first >> 12) | (second >> 12) << 16;
            pairs.Low[at] = (first & 0xFFFu) | (second & 0xFFFu) << 16;
        }
    return pairs;
}

AxisPlan PlanAxis(const AreaAxis& a, int weightBits) {
    const std::int64_t image = a.ImageSize, dest = a.DestSize;
    const std::int64_t one = std::int64_t(1) << weightBits;
    const auto areaOf = [&](int d) {
        const std::int64_t low = (std::int64_t(a.DestBegin) + d) * image;
        return std::pair{low, low + image}; // in 1 / dest source pixels
    };
    AxisPlan plan;
    for (int d = 0; d < a.Count; ++d) {
        const auto [low, high] = areaOf(d);
        plan.Taps = std::max(plan.Taps, int((high + dest - 1) / dest - low / dest));
    }
    plan.First.resize(std::size_t(a.Count));
    plan.Weights.assign(std::size_t(a.Count) * std::size_t(plan.Taps), 0);
    for (int d = 0; d < a.Count; ++d) {
        const auto [low, high] = areaOf(d);
        const int first = int(low / dest) - a.SourceBegin;
        const int placed = std::min(first, a.SourceCount - plan.Taps);
        plan.First[std::size_t(d)] = placed;
        std::int32_t* w = &plan.Weights[std::size_t(d) * std::size_t(plan.Taps)];
        std::int64_t covered = 0, given = 0;
        for (std::int64_t i = low / dest; i * dest < high; ++i) {
            covered += std::min(high, (i + 1) * dest) - std::max(low, i * dest);
            const std::int64_t upTo = (covered * one * 2 + image) / (image * 2);
            w[i - a.SourceBegin - placed] = std::int32_t(upTo - given);
            given = upTo;
        }
    }
    return plan;
}

std::vector<std::int16_t> Narrowed(const std::vector<std::int32_t>& weights) {
    return {weights.begin(), weights.end()};
}

// Values a summed row holds beyond its end, read (with weight 0) by the
// vector columns' last pair of taps.
constexpr int ColumnsPadding = 8;

constexpr int FineShift = FineWeightBits - RowFraction;
constexpr int CoarseShift = CoarseWeightBits - RowFraction;
constexpr int ColumnShift = ColumnWeightBits + RowFraction;

// rows: the taps' source rows, an even number of them (the last repeated
// with weight 0 when needed).
void FineRowsPlain(const std::uint8_t* const* rows, const std::int16_t* w, int taps, int count,
                   int from, std::int16_t* out) {
    for (int i = from; i < count; ++i) {
        int sum = 1 << (FineShift - 1);
        for (int k = 0; k < taps; ++k)
            sum += rows[k][i] * w[k];
        out[i] = std::int16_t(sum >> FineShift);
    }
}

#ifdef PIX_X86_64
#define PIX_AVX2 __attribute__((target("avx2")))

PIX_AVX2 inline __m256i PairWeights(std::int16_t first, std::int16_t second) {
    return _mm256_set1_epi32(
        int(std::uint32_t(std::uint16_t(first)) | std::uint32_t(std::uint16_t(second)) << 16));
}

PIX_AVX2 inline __m256i Widened(const std::uint8_t* bytes) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
}

// Sixteen values at a time, two rows per multiply-add; the lanes' halves
// come out of the unpacking and packing in order. Returns where it stopped.
PIX_AVX2 int FineRowsAvx2(const std::uint8_t* const* rows, const std::int16_t* w, int taps,
                          int count, std::int16_t* out) {
    const __m256i round = _mm256_set1_epi32(1 << (FineShift - 1));
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        __m256i low = round, high = round;
        for (int k = 0; k < taps; k += 2) {
            const __m256i a = Widened(rows[k] + i), b = Widened(rows[k + 1] + i);
            const __m256i pair = PairWeights(w[k], w[k + 1]);
            low = _mm256_add_epi32(low, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), pair));
            high = _mm256_add_epi32(high, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), pair));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_packs_epi32(_mm256_srai_epi32(low, FineShift),
                                               _mm256_srai_epi32(high, FineShift)));
    }
    return i;
}
#endif

void FineRows(const std::uint8_t* const* rows, const std::int16_t* w, int taps, int count,
              bool vectors, std::int16_t* out) {
    int i = 0;
#ifdef PIX_X86_64
    if (vectors)
        i = FineRowsAvx2(rows, w, taps, count, out);
#endif
    FineRowsPlain(rows, w, taps, count, i, out);
}

// A strong reduction: many rows, each summed once into 64 bits.
void CoarseRows(const std::uint8_t* const* rows, const std::int32_t* w, int taps, int count,
                std::vector<std::int64_t>& sums, std::int16_t* out) {
    std::fill(sums.begin(), sums.begin() + count, std::int64_t(1) << (CoarseShift - 1));
    for (int k = 0; k < taps; ++k) {
        const std::uint8_t* row = rows[k];
        const std::int64_t weight = w[k];
        for (int i = 0; i < count; ++i)
            sums[std::size_t(i)] += row[i] * weight;
    }
    for (int i = 0; i < count; ++i)
        out[i] = std::int16_t(sums[std::size_t(i)] >> CoarseShift);
}

#ifdef PIX_X86_64
// One destination pixel per step: each pair of taps loaded as the two
// pixels' B, G, R, shuffled to B B G G R R, and multiplied by the pair's
// high and low weight parts. With H and L the two sums, the 64-bit sum is
// H * 4096 + L, and (H * 4096 + L + 2^30) >> 31 equals
// (H + (L >> 12) + 2^18) >> 19 exactly (the dropped low bits of L are a
// fraction that cannot carry past a multiple of 2^19). The row holds a few
// values beyond its end (see ColumnsPadding); their weights are 0. Returns
// where it stopped: the last pixel of a 3-byte row is left to the plain
// loop, as the 4-byte store would pass the row's end.
PIX_AVX2 int ColumnsAvx2(const AxisPlan& plan, const ColumnPairs& pairs, const std::int16_t* row,
                         int begin, int count, int bytesPerPixel, std::uint8_t* out) {
    const __m128i toChannelPairs =
        _mm_setr_epi8(0, 1, 6, 7, 2, 3, 8, 9, 4, 5, 10, 11, -1, -1, -1, -1);
    const __m128i round = _mm_set1_epi32(1 << 18);
    const __m128i opaque = _mm_set1_epi32(bytesPerPixel == 4 ? int(0xFF000000u) : 0);
    const int vectorEnd = bytesPerPixel == 4 ? count : count - 1;
    int d = begin;
    for (; d < vectorEnd; ++d, out += bytesPerPixel) {
        const std::int16_t* pixel = row + std::ptrdiff_t(plan.First[std::size_t(d)]) * 3;
        const std::uint32_t* high = &pairs.High[std::size_t(d) * std::size_t(pairs.Pairs)];
        const std::uint32_t* low = &pairs.Low[std::size_t(d) * std::size_t(pairs.Pairs)];
        __m128i sumHigh = _mm_setzero_si128(), sumLow = _mm_setzero_si128();
        for (int j = 0; j < pairs.Pairs; ++j, pixel += 6) {
            const __m128i values = _mm_shuffle_epi8(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel)), toChannelPairs);
            sumHigh = _mm_add_epi32(sumHigh, _mm_madd_epi16(values, _mm_set1_epi32(int(high[j]))));
            sumLow = _mm_add_epi32(sumLow, _mm_madd_epi16(values, _mm_set1_epi32(int(low[j]))));
        }
        const __m128i sum =
            _mm_add_epi32(_mm_add_epi32(sumHigh, _mm_srli_epi32(sumLow, 12)), round);
        __m128i bytes = _mm_srli_epi32(sum, 19);
        bytes = _mm_packus_epi16(_mm_packus_epi32(bytes, bytes), bytes);
        bytes = _mm_or_si128(bytes, opaque);
        const int word = _mm_cvtsi128_si32(bytes);
        std::memcpy(out, &word, 4);
    }
    return d;
}
#undef PIX_AVX2
#endif

// Destination pixels [begin, count) of a row; out points at pixel begin.
void Columns(const AxisPlan& plan, const ColumnPairs& pairs, const std::int16_t* row, int begin,
             int count, int bytesPerPixel, bool vectors, std::uint8_t* out) {
    const int taps = plan.Taps;
    int d = begin;
#ifdef PIX_X86_64
    if (vectors && pairs.Pairs > 0) {
        d = ColumnsAvx2(plan, pairs, row, begin, count, bytesPerPixel, out);
        out += std::ptrdiff_t(d - begin) * bytesPerPixel;
    }
#endif
    for (; d < count; ++d, out += bytesPerPixel) {
        const std::int16_t* pixel = row + std::ptrdiff_t(plan.First[std::size_t(d)]) * 3;
        const std::int32_t* w = &plan.Weights[std::size_t(d) * std::size_t(taps)];
        std::int64_t blue = std::int64_t(1) << (ColumnShift - 1), green = blue, red = blue;
        for (int k = 0; k < taps; ++k, pixel += 3) {
            blue += std::int64_t(pixel[0]) * w[k];
            green += std::int64_t(pixel[1]) * w[k];
            red += std::int64_t(pixel[2]) * w[k];
        }
        out[0] = std::uint8_t(blue >> ColumnShift);
        out[1] = std::uint8_t(green >> ColumnShift);
        out[2] = std::uint8_t(red >> ColumnShift);
        if (bytesPerPixel == 4)
            out[3] = 255;
    }
}

} // namespace

AreaSpan CoveredSource(int imageSize, int destSize, int destBegin, int destEnd) {
    const std::int64_t first = std::int64_t(destBegin) * imageSize;
    const std::int64_t last = std::int64_t(destEnd) * imageSize;
    return {int(first / destSize), int((last + destSize - 1) / destSize)};
}

void AreaScale(const AreaSource& source, const AreaAxis& x, const AreaAxis& y,
               const AreaTarget& target, const AreaColumnSpan* spans) {
    if (x.Count <= 0 || y.Count <= 0 || x.SourceCount <= 0 || y.SourceCount <= 0)
        return;
    const bool fine = std::int64_t(y.ImageSize) <= std::int64_t(FineReduction) * y.DestSize;
    const AxisPlan columns = PlanAxis(x, ColumnWeightBits);
    const ColumnPairs columnPairs = PairColumnWeights(columns);
    const bool vectors = !target.PlainLoops && CpuHasAvx2();
    const AxisPlan rows = PlanAxis(y, fine ? FineWeightBits : CoarseWeightBits);
    const std::vector<std::int16_t> fineWeights =
        fine ? Narrowed(rows.Weights) : std::vector<std::int16_t>{};
    // The vector form takes rows two at a time.
    const int rowTaps = fine ? rows.Taps + rows.Taps % 2 : rows.Taps;
    const int values = x.SourceCount * 3;
    const int bands = std::clamp(y.Count / 16, 1, 4 * std::max(1, cv::getNumThreads()));
    cv::parallel_for_(
        cv::Range(0, y.Count),
        [&](const cv::Range& range) {
            std::vector<std::int16_t> summed(static_cast<std::size_t>(values + ColumnsPadding));
            std::vector<std::int64_t> sums(fine ? 0 : std::size_t(values));
            std::vector<const std::uint8_t*> taps(static_cast<std::size_t>(rowTaps));
            std::vector<std::int16_t> pairWeights(static_cast<std::size_t>(rowTaps), 0);
            for (int d = range.start; d < range.end; ++d) {
                const int begin = spans != nullptr ? std::max(0, spans[d].Begin) : 0;
                const int end = spans != nullptr ? std::min(x.Count, spans[d].End) : x.Count;
                if (begin >= end)
                    continue;
                // Only the source values the row's pixels [begin, end) cover
                // are summed.
                const int firstValue = columns.First[std::size_t(begin)] * 3;
                const int endValue = (columns.First[std::size_t(end - 1)] + columns.Taps) * 3;
                const int first = rows.First[std::size_t(d)];
                const std::size_t at = std::size_t(d) * std::size_t(rows.Taps);
                for (int k = 0; k < rowTaps; ++k)
                    taps[std::size_t(k)] = source.Rows +
                                           source.RowStep * (first + std::min(k, rows.Taps - 1)) +
                                           firstValue;
                std::int16_t* const rowSums = summed.data() + firstValue;
                if (fine) {
                    std::copy_n(&fineWeights[at], rows.Taps, pairWeights.begin());
                    FineRows(taps.data(), pairWeights.data(), rowTaps, endValue - firstValue,
                             vectors, rowSums);
                } else {
                    CoarseRows(taps.data(), &rows.Weights[at], rows.Taps, endValue - firstValue,
                               sums, rowSums);
                }
                Columns(columns, columnPairs, summed.data(), begin, end, target.BytesPerPixel,
                        vectors,
                        target.Rows + target.RowStep * d +
                            std::ptrdiff_t(begin) * target.BytesPerPixel);
            }
        },
        bands);
}

} // namespace pix
