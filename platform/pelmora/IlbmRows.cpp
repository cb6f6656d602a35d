#include "platform/pelmora/IlbmRows.h"

#include <algorithm>
#include <array>

#ifdef PIX_X86_64
#include <immintrin.h>
#endif

namespace pix::detail {

namespace {

// Eight pixels at a time from byte `fromGroup` of the plane rows on.
void planesToBgrPlain(const std::uint8_t* planes, std::size_t planeRowBytes, std::size_t width,
                      std::size_t fromGroup, std::uint8_t* bgr) {
    for (std::size_t group = fromGroup; group * 8 < width; ++group) {
        const auto count = int(std::min<std::size_t>(8, width - group * 8));
        for (int channel = 0; channel < 3; ++channel) { // red, green, blue
            std::uint64_t bits = 0;
            for (int bit = 0; bit < 8; ++bit)
                bits |=
                    std::uint64_t(planes[std::size_t(channel * 8 + bit) * planeRowBytes + group])
                    << (8 * bit);
            const std::uint64_t samples = transpose8x8(bits);
            for (int k = 0; k < count; ++k)
                bgr[3 * (group * 8 + std::size_t(k)) + std::size_t(2 - channel)] =
                    std::uint8_t(samples >> (8 * (7 - k)));
        }
    }
}

#ifdef PIX_X86_64

// The exchange steps of transpose8x8 on both 64-bit halves.
__attribute__((target("avx2"))) inline __m128i transposeHalves(__m128i x) {
    __m128i t = _mm_and_si128(_mm_xor_si128(x, _mm_srli_epi64(x, 7)),
                              _mm_set1_epi64x(0x00AA00AA00AA00AAll));
    x = _mm_xor_si128(x, _mm_xor_si128(t, _mm_slli_epi64(t, 7)));
    t = _mm_and_si128(_mm_xor_si128(x, _mm_srli_epi64(x, 14)),
                      _mm_set1_epi64x(0x0000CCCC0000CCCCll));
    x = _mm_xor_si128(x, _mm_xor_si128(t, _mm_slli_epi64(t, 14)));
    t = _mm_and_si128(_mm_xor_si128(x, _mm_srli_epi64(x, 28)),
                      _mm_set1_epi64x(0x00000000F0F0F0F0ll));
    return _mm_xor_si128(x, _mm_xor_si128(t, _mm_slli_epi64(t, 28)));
}

// Byte shuffles that put 16 pixels' samples (two transposed groups: sample
// of pixel p at byte (p & 8) | (7 - (p & 7))) of one channel into their
// places among 48 B,G,R bytes: kPlace[3 * chunk + channel] for output bytes
// 16 * chunk .. 16 * chunk + 15, channel 0 blue, 1 green, 2 red.
constexpr std::array<std::array<std::uint8_t, 16>, 9> makePlace() {
    std::array<std::array<std::uint8_t, 16>, 9> masks{};
    for (unsigned chunk = 0; chunk < 3; ++chunk)
        for (unsigned channel = 0; channel < 3; ++channel)
            for (unsigned j = 0; j < 16; ++j) {
                const unsigned o = 16 * chunk + j, p = o / 3;
                masks[3 * chunk + channel][j] =
                    std::uint8_t(o % 3 == channel ? (p & 8) | (7 - (p & 7)) : 0x80);
            }
    return masks;
}

constexpr auto kPlace = makePlace();

// 128 pixels from byte `group` of every plane row (16 bytes of each).
__attribute__((target("avx2"))) inline void chunkToBgr(const std::uint8_t* planes,
                                                       std::size_t planeRowBytes, std::size_t group,
                                                       const __m128i (&place)[9],
                                                       std::uint8_t* bgr) {
    // samples[channel][m]: groups 2m and 2m + 1 of blue, green, red.
    __m128i samples[3][8];
    for (int channel = 0; channel < 3; ++channel) {
        __m128i p[8];
        for (int bit = 0; bit < 8; ++bit)
            p[bit] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                planes + std::size_t((2 - channel) * 8 + bit) * planeRowBytes + group));
        // Bytes of planes 0-7 side by side for each group: 8 bytes a group.
        const __m128i b01l = _mm_unpacklo_epi8(p[0], p[1]), b01h = _mm_unpackhi_epi8(p[0], p[1]);
        const __m128i b23l = _mm_unpacklo_epi8(p[2], p[3]), b23h = _mm_unpackhi_epi8(p[2], p[3]);
        const __m128i b45l = _mm_unpacklo_epi8(p[4], p[5]), b45h = _mm_unpackhi_epi8(p[4], p[5]);
        const __m128i b67l = _mm_unpacklo_epi8(p[6], p[7]), b67h = _mm_unpackhi_epi8(p[6], p[7]);
        const __m128i w0 = _mm_unpacklo_epi16(b01l, b23l), w1 = _mm_unpackhi_epi16(b01l, b23l);
        const __m128i w2 = _mm_unpacklo_epi16(b01h, b23h), w3 = _mm_unpackhi_epi16(b01h, b23h);
        const __m128i u0 = _mm_unpacklo_epi16(b45l, b67l), u1 = _mm_unpackhi_epi16(b45l, b67l);
        const __m128i u2 = _mm_unpacklo_epi16(b45h, b67h), u3 = _mm_unpackhi_epi16(b45h, b67h);
        const __m128i q[8] = {_mm_unpacklo_epi32(w0, u0), _mm_unpackhi_epi32(w0, u0),
                              _mm_unpacklo_epi32(w1, u1), _mm_unpackhi_epi32(w1, u1),
                              _mm_unpacklo_epi32(w2, u2), _mm_unpackhi_epi32(w2, u2),
                              _mm_unpacklo_epi32(w3, u3), _mm_unpackhi_epi32(w3, u3)};
        for (int m = 0; m < 8; ++m)
            samples[channel][m] = transposeHalves(q[m]);
    }
    std::uint8_t* out = bgr + 3 * 8 * group;
    for (int m = 0; m < 8; ++m, out += 48)
        for (int chunk = 0; chunk < 3; ++chunk) {
            const __m128i bytes =
                _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(samples[0][m], place[3 * chunk]),
                                          _mm_shuffle_epi8(samples[1][m], place[3 * chunk + 1])),
                             _mm_shuffle_epi8(samples[2][m], place[3 * chunk + 2]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * chunk), bytes);
        }
}

// 128 pixels at a time over the groups of eight that lie wholly in the row,
// the last 128 overlapping those before where the groups do not divide by
// 16; returns the groups it did.
__attribute__((target("avx2"))) std::size_t planesToBgrAvx2(const std::uint8_t* planes,
                                                            std::size_t planeRowBytes,
                                                            std::size_t width, std::uint8_t* bgr) {
    const std::size_t whole = std::min(planeRowBytes, width / 8);
    if (whole < 16)
        return 0;
    __m128i place[9];
    for (std::size_t m = 0; m < 9; ++m)
        place[m] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kPlace[m].data()));
    for (std::size_t group = 0; group + 16 <= whole; group += 16)
        chunkToBgr(planes, planeRowBytes, group, place, bgr);
    if (whole % 16 != 0)
        chunkToBgr(planes, planeRowBytes, whole - 16, place, bgr);
    return whole;
}

#endif

} // namespace

void DeepPlanesToBgr(const std::uint8_t* planes, std::size_t planeRowBytes, std::size_t width,
                     std::uint8_t* bgr, RowLoops loops) {
    std::size_t group = 0;
#ifdef PIX_X86_64
    if (UseAvx2Rows(loops))
        group = planesToBgrAvx2(planes, planeRowBytes, width, bgr);
#else
    (void)loops;
#endif
    planesToBgrPlain(planes, planeRowBytes, width, group, bgr);
}

void EightPlanesToBytes(const std::uint8_t* planes, std::size_t planeRowBytes, std::size_t width,
                        std::uint8_t* bytes) {
    for (std::size_t group = 0; group * 8 < width; ++group) {
        std::uint64_t bits = 0;
        for (int bit = 0; bit < 8; ++bit)
            bits |= std::uint64_t(planes[std::size_t(bit) * planeRowBytes + group]) << (8 * bit);
        const std::uint64_t samples = transpose8x8(bits);
        const auto count = std::min<std::size_t>(8, width - group * 8);
        for (std::size_t k = 0; k < count; ++k)
            bytes[group * 8 + k] = std::uint8_t(samples >> (8 * (7 - k)));
    }
}

} // namespace pix::detail
