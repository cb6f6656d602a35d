#include "editor/core/RowTint.h"

#include "editor/core/Tint.h"
#include "platform/cpu/CpuFeatures.h"

#include <algorithm>

#ifdef PIX_X86_64
#include <immintrin.h>
#endif

namespace pix {

namespace {

constexpr int FixedShift = 15;

#ifdef PIX_X86_64

// The fixed-point form of one pixel of four channels: the channels paired
// with 1 as (c, 1) 16-bit pairs, times (scale, bias) summed by madd, shifted
// and offset by the base (alpha: 0 * 0 + 1 * 0, then + 255).
inline __m128i MixPairs(__m128i pairs, __m128i scaleBias, __m128i base) {
    return _mm_add_epi32(_mm_srli_epi32(_mm_madd_epi16(pairs, scaleBias), FixedShift), base);
}

// Four pixels at a time; returns how many pixels it mixed (a multiple of 4).
int MixFixedSse2(std::uint32_t* pixels, int count, __m128i scaleBias, __m128i base) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    int done = 0;
    for (; done + 4 <= count; done += 4) {
        auto* at = reinterpret_cast<__m128i*>(pixels + done);
        const __m128i v = _mm_loadu_si128(at);
        const __m128i low = _mm_unpacklo_epi8(v, zero); // pixels 0 and 1, 16 bits a channel
        const __m128i high = _mm_unpackhi_epi8(v, zero);
        const __m128i p0 = MixPairs(_mm_unpacklo_epi16(low, one), scaleBias, base);
        const __m128i p1 = MixPairs(_mm_unpackhi_epi16(low, one), scaleBias, base);
        const __m128i p2 = MixPairs(_mm_unpacklo_epi16(high, one), scaleBias, base);
        const __m128i p3 = MixPairs(_mm_unpackhi_epi16(high, one), scaleBias, base);
        // Every value is 0 .. 255: the packs do not saturate.
        _mm_storeu_si128(at, _mm_packus_epi16(_mm_packs_epi32(p0, p1), _mm_packs_epi32(p2, p3)));
    }
    return done;
}

__attribute__((target("avx2"))) inline __m256i MixPairs(__m256i pairs, __m256i scaleBias,
                                                        __m256i base) {
    return _mm256_add_epi32(_mm256_srli_epi32(_mm256_madd_epi16(pairs, scaleBias), FixedShift),
                            base);
}

// The same, eight pixels at a time. The unpacks and packs work within each
// 128-bit half, so each half is the four-pixel form and the order holds.
__attribute__((target("avx2"))) int MixFixedAvx2(std::uint32_t* pixels, int count,
                                                 __m128i scaleBias4, __m128i base4) {
    const __m256i scaleBias = _mm256_broadcastsi128_si256(scaleBias4);
    const __m256i base = _mm256_broadcastsi128_si256(base4);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i one = _mm256_set1_epi16(1);
    int done = 0;
    for (; done + 8 <= count; done += 8) {
        auto* at = reinterpret_cast<__m256i*>(pixels + done);
        const __m256i v = _mm256_loadu_si256(at);
        const __m256i low = _mm256_unpacklo_epi8(v, zero);
        const __m256i high = _mm256_unpackhi_epi8(v, zero);
        const __m256i p0 = MixPairs(_mm256_unpacklo_epi16(low, one), scaleBias, base);
        const __m256i p1 = MixPairs(_mm256_unpackhi_epi16(low, one), scaleBias, base);
        const __m256i p2 = MixPairs(_mm256_unpacklo_epi16(high, one), scaleBias, base);
        const __m256i p3 = MixPairs(_mm256_unpackhi_epi16(high, one), scaleBias, base);
        _mm256_storeu_si256(
            at, _mm256_packus_epi16(_mm256_packs_epi32(p0, p1), _mm256_packs_epi32(p2, p3)));
    }
    return done;
}

#endif

} // namespace

RowTint::RowTint(COLORREF colour) {
    const std::array<BYTE, 3> tint = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
    useFixed_ = true;
    for (std::size_t ch = 0; ch < 3; ++ch) {
        std::array<BYTE, 256>& table = tables_[ch];
        for (int c = 0; c < 256; ++c)
            table[std::size_t(c)] = TintChannel(BYTE(c), tint[ch]);

        // The biases for which ((c * scale + bias) >> 15) + table[0] is
        // table[c] for every c form an interval; take its middle and check.
        const std::int32_t base = table[0];
        std::int64_t low = 0;
        std::int64_t high = (1 << FixedShift) - 1; // bias is a positive 16-bit value
        for (std::int64_t c = 0; c < 256; ++c) {
            const std::int64_t d = table[std::size_t(c)] - base;
            low = std::max(low, (d << FixedShift) - c * FixedScale);
            high = std::min(high, ((d + 1) << FixedShift) - 1 - c * FixedScale);
        }
        const std::int64_t bias = low + (high - low) / 2;
        bool exact = low <= high;
        for (std::int64_t c = 0; exact && c < 256; ++c)
            exact = ((c * FixedScale + bias) >> FixedShift) + base == table[std::size_t(c)];
        useFixed_ = useFixed_ && exact;
        fixed_.bias[ch] = exact ? std::int16_t(bias) : 0;
        fixed_.base[ch] = base;
    }
}

void RowTint::Mix(std::uint32_t* pixels, int count) const {
    int done = 0;
#ifdef PIX_X86_64
    // The plain loop alone when forced, though SSE2 is always there.
    if (useFixed_ && !PlainLoopsForced()) {
        const __m128i scaleBias = _mm_setr_epi16(FixedScale, fixed_.bias[0], FixedScale,
                                                 fixed_.bias[1], FixedScale, fixed_.bias[2], 0, 0);
        const __m128i base = _mm_setr_epi32(fixed_.base[0], fixed_.base[1], fixed_.base[2], 255);
        done = CpuHasAvx2() ? MixFixedAvx2(pixels, count, scaleBias, base)
                            : MixFixedSse2(pixels, count, scaleBias, base);
        done += MixFixedSse2(pixels + done, count - done, scaleBias, base);
    }
#endif
    const std::array<BYTE, 256>& blue = tables_[0];
    const std::array<BYTE, 256>& green = tables_[1];
    const std::array<BYTE, 256>& red = tables_[2];
    for (int x = done; x < count; ++x) {
        const std::uint32_t p = pixels[x];
        pixels[x] = 0xFF000000u | (std::uint32_t(red[(p >> 16) & 0xFF]) << 16) |
                    (std::uint32_t(green[(p >> 8) & 0xFF]) << 8) | blue[p & 0xFF];
    }
}

} // namespace pix
