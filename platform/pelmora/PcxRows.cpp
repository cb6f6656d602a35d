#include "platform/pelmora/PcxRows.h"

#include <algorithm>
#include <array>
#include <cstring>

#ifdef PIX_X86_64
#include <immintrin.h>
#endif

namespace pix::detail {

namespace {

PcxExpansion expandPlain(const std::uint8_t* in, std::size_t inSize, std::uint8_t* line,
                         std::size_t lineSize, PcxPendingRun& pending) {
    std::size_t i = 0, done = 0;
    while (done < lineSize && i < inSize) {
        const std::uint8_t code = in[i];
        if (code < 0xC0) {
            line[done++] = code;
            ++i;
            continue;
        }
        if (i + 1 >= inSize)
            break; // its value lies past the input
        const std::size_t count = code & 0x3Fu;
        const std::size_t n = std::min(count, lineSize - done);
        std::memset(line + done, in[i + 1], n);
        done += n;
        pending = {count - n, in[i + 1]};
        i += 2;
    }
    return {i, done};
}

void spreadPlain(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue,
                 std::size_t from, std::size_t count, std::uint8_t* bgr) {
    for (std::size_t x = from; x < count; ++x) {
        bgr[3 * x] = blue[x];
        bgr[3 * x + 1] = green[x];
        bgr[3 * x + 2] = red[x];
    }
}

#ifdef PIX_X86_64

// Byte shuffles that keep the bytes of an 8-bit mask (bit k: byte k) and
// move them to the front: `low` for the first 8 bytes of a 16-byte lane,
// `high` for the second 8. Unused places pick nothing (0x80).
struct KeepShuffles {
    std::array<std::uint64_t, 256> low{}, high{};
};

constexpr KeepShuffles makeKeepShuffles() {
    KeepShuffles t;
    for (unsigned mask = 0; mask < 256; ++mask) {
        std::uint64_t low = 0, high = 0;
        unsigned place = 0;
        for (unsigned k = 0; k < 8; ++k) {
            if ((mask >> k & 1u) == 0)
                continue;
            low |= std::uint64_t(k) << (8 * place);
            high |= std::uint64_t(k + 8) << (8 * place);
            ++place;
        }
        for (; place < 8; ++place) {
            low |= std::uint64_t(0x80) << (8 * place);
            high |= std::uint64_t(0x80) << (8 * place);
        }
        t.low[mask] = low;
        t.high[mask] = high;
    }
    return t;
}

constexpr KeepShuffles kKeep = makeKeepShuffles();

// Of up to 64 bytes starting at a code position, the bits of those >= 0xC0
// given: which are run codes. In every unbroken stretch of such bytes the
// first is a code, the second its value, and so on; a stretch that begins on
// an even bit is told from one that begins on an odd bit by adding its first
// bit, whose carry clears exactly that stretch (and is lost past bit 63).
inline std::uint64_t runCodesOf(std::uint64_t high) {
    constexpr std::uint64_t even = 0x5555555555555555u;
    const std::uint64_t starts = high & ~(high << 1);
    const std::uint64_t fromEven = high & ~(high + (starts & even));
    const std::uint64_t fromOdd = high & ~fromEven;
    return (fromEven & even) | (fromOdd & ~even);
}

// The bytes of `v` whose bit is set in `keep`, packed to `out`; writes 32
// bytes at most.
__attribute__((target("avx2,popcnt"))) inline void keepBytes(__m256i v, std::uint32_t keep,
                                                             std::uint8_t* out) {
    const unsigned k0 = keep & 0xFF, k1 = keep >> 8 & 0xFF, k2 = keep >> 16 & 0xFF, k3 = keep >> 24;
    const __m256i control =
        _mm256_setr_epi64x(std::int64_t(kKeep.low[k0]), std::int64_t(kKeep.high[k1]),
                           std::int64_t(kKeep.low[k2]), std::int64_t(kKeep.high[k3]));
    const __m256i packed = _mm256_shuffle_epi8(v, control);
    const __m128i first = _mm256_castsi256_si128(packed);
    const __m128i second = _mm256_extracti128_si256(packed, 1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), first);
    out += __builtin_popcount(k0);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_unpackhi_epi64(first, first));
    out += __builtin_popcount(k1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), second);
    out += __builtin_popcount(k2);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_unpackhi_epi64(second, second));
}

// A byte mask of 32 lanes from 32 bits: lane k all ones where bit k is set.
__attribute__((target("avx2"))) inline __m256i lanesOf(std::uint32_t bits) {
    const __m256i spread = _mm256_shuffle_epi8(
        _mm256_set1_epi32(int(bits)),
        _mm256_setr_epi64x(0, 0x0101010101010101, 0x0202020202020202, 0x0303030303030303));
    const __m256i bit = _mm256_set1_epi64x(std::int64_t(0x8040201008040201));
    return _mm256_cmpeq_epi8(_mm256_and_si256(spread, bit), bit);
}

// A run of up to 63 bytes, written as two 32-byte stores where the line has
// room for them.
__attribute__((target("avx2"))) inline void fillRun(std::uint8_t* out, std::size_t room,
                                                    std::uint8_t value, std::size_t count) {
    if (room < 64) {
        std::memset(out, value, count);
        return;
    }
    const __m256i v = _mm256_set1_epi8(char(value));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), v);
}

// 32 code bytes at a time while they (and one more) and 32 line bytes are at
// hand. Plain bytes, single repeats (0xC1 v: the code dropped, its value
// kept) and double ones (0xC2 v: the code replaced by its value) are packed
// by one shuffle; a longer or empty run ends the block and is expanded on
// its own. A code in a block's last byte waits for the next block.
__attribute__((target("avx2,popcnt"))) PcxExpansion
expandAvx2(const std::uint8_t* in, std::size_t inSize, std::uint8_t* line, std::size_t lineSize,
           PcxPendingRun& pending) {
    const __m256i codeFloor = _mm256_set1_epi8(char(0xC0));
    const __m256i once = _mm256_set1_epi8(char(0xC1));
    const __m256i twice = _mm256_set1_epi8(char(0xC2));
    std::size_t i = 0, done = 0;
    while (i + 33 <= inSize && done + 32 <= lineSize) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const auto high = std::uint32_t(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(v, codeFloor), v)));
        if (high == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + done), v);
            i += 32;
            done += 32;
            continue;
        }
        const auto codes = std::uint32_t(runCodesOf(high));
        const std::uint32_t lastIsCode = codes >> 31;
        std::uint32_t taken = ~0u >> lastIsCode;
        std::size_t stop = 32 - lastIsCode;
        const auto ones = std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, once)));
        const auto twos = std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, twice)));
        const std::uint32_t longRuns = codes & ~ones & ~twos & taken;
        if (longRuns != 0) {
            stop = std::size_t(__builtin_ctz(longRuns)); // at most 30: its value is in the block
            taken = (1u << stop) - 1;
        }
        const std::uint32_t doubled = codes & twos & taken;
        const __m256i values = _mm256_blendv_epi8(
            v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 1)), lanesOf(doubled));
        const std::uint32_t keep = (~codes | doubled) & taken;
        keepBytes(values, keep, line + done);
        done += std::size_t(__builtin_popcount(keep));
        i += stop;
        if (longRuns != 0) {
            const std::size_t count = in[i] & 0x3Fu;
            const std::size_t n = std::min(count, lineSize - done);
            fillRun(line + done, lineSize - done, in[i + 1], n);
            done += n;
            pending = {count - n, in[i + 1]};
            i += 2;
            if (pending.left > 0)
                break;
        }
    }
    return {i, done};
}

// Bits from..to-1 of a 64-bit mask; none where from >= 64.
__attribute__((target("bmi2"))) inline std::uint64_t bitsBetween(std::size_t from, std::size_t to) {
    return _bzhi_u64(~std::uint64_t{0}, unsigned(std::min<std::size_t>(to, 64))) &
           ~_bzhi_u64(~std::uint64_t{0}, unsigned(std::min<std::size_t>(from, 64)));
}

// The same with 64 code bytes a block, packed by byte compression. The
// blocks follow each other at a fixed stride, so the next one is read while
// this one is packed: a repeat whose code is a block's last byte leaves its
// value as the next block's first byte, kept (single and double repeats) or
// skipped (longer runs, expanded with their code). Up to two longer runs
// split a block into three stretches, each packed on its own, without a
// branch; a block with more of them, or near the line's end, goes stretch
// by stretch, and one whose code is its last byte waits for the next block.
__attribute__((target("avx512f,avx512bw,avx512vbmi2,bmi,bmi2,popcnt"))) PcxExpansion
expandAvx512(const std::uint8_t* in, std::size_t inSize, std::uint8_t* line, std::size_t lineSize,
             PcxPendingRun& pending) {
    const __m512i codeFloor = _mm512_set1_epi8(char(0xC0));
    const __m512i once = _mm512_set1_epi8(char(0xC1));
    const __m512i twice = _mm512_set1_epi8(char(0xC2));
    // What a block can write at most on the branchless way: 64 packed bytes,
    // two runs of 63 and the last 64-byte store's spill.
    constexpr std::size_t kBlockRoom = 256;
    std::size_t i = 0, done = 0;
    std::uint64_t valueFirst = 0;  // the first byte is a repeat's value, kept
    std::uint64_t doubledLast = 0; // that repeat was a double one
    std::uint64_t skipFirst = 0;   // the first byte is a longer run's value, skipped
    while (i + 65 <= inSize && done + 64 <= lineSize) {
        const __m512i v = _mm512_loadu_si512(in + i);
        // The codes both ways, with the first byte a value or not: only the
        // choice waits for the block before.
        const std::uint64_t high = _mm512_cmpge_epu8_mask(v, codeFloor);
        const std::uint64_t codesFromStart = runCodesOf(high);
        const std::uint64_t codesAfterValue = runCodesOf(high & ~std::uint64_t{1});
        // By masks, not a branch: which way it goes is as good as random.
        const std::uint64_t afterValue = std::uint64_t{0} - (valueFirst | skipFirst);
        const std::uint64_t codes = (codesAfterValue & afterValue) | (codesFromStart & ~afterValue);
        const std::uint64_t twos = _mm512_cmpeq_epi8_mask(v, twice);
        const std::uint64_t longRuns = codes & ~_mm512_cmpeq_epi8_mask(v, once) & ~twos;
        const std::uint64_t doubled = codes & twos;
        const __m512i values = _mm512_mask_blend_epi8(doubled, v, _mm512_loadu_si512(in + i + 1));
        // Plain bytes, values of single repeats and double repeats' codes
        // (standing for their values) are kept.
        const std::uint64_t keep = (~codes | doubled) & ~(longRuns << 1) & ~skipFirst;
        const std::uint64_t moreRuns = longRuns & (longRuns - 1);
        if (done + kBlockRoom <= lineSize && (moreRuns & (moreRuns - 1)) == 0) {
            const auto first = std::size_t(_tzcnt_u64(longRuns));
            const auto second = std::size_t(_tzcnt_u64(moreRuns));
            // A missing run (64) repeats nothing; its code and value are
            // read from the block's last two bytes, which are always there.
            // Arithmetic, not branches: runs come and go at random.
            const std::size_t firstAt = first - (first >> 6);
            const std::size_t secondAt = second - (second >> 6);
            const std::size_t firstCount =
                in[i + firstAt] & 0x3Fu & (std::size_t{0} - (1 - (first >> 6)));
            const std::size_t secondCount =
                in[i + secondAt] & 0x3Fu & (std::size_t{0} - (1 - (second >> 6)));
            const std::uint64_t stretches[3] = {keep & bitsBetween(0, first),
                                                keep & bitsBetween(first + 2, second),
                                                keep & bitsBetween(second + 2, 64)};
            _mm512_storeu_si512(line + done, _mm512_maskz_compress_epi8(stretches[0], values));
            done += std::size_t(_mm_popcnt_u64(stretches[0]));
            _mm512_mask_storeu_epi8(line + done, _bzhi_u64(~std::uint64_t{0}, unsigned(firstCount)),
                                    _mm512_set1_epi8(char(in[i + firstAt + 1])));
            done += firstCount;
            _mm512_storeu_si512(line + done, _mm512_maskz_compress_epi8(stretches[1], values));
            done += std::size_t(_mm_popcnt_u64(stretches[1]));
            _mm512_mask_storeu_epi8(line + done,
                                    _bzhi_u64(~std::uint64_t{0}, unsigned(secondCount)),
                                    _mm512_set1_epi8(char(in[i + secondAt + 1])));
            done += secondCount;
            _mm512_storeu_si512(line + done, _mm512_maskz_compress_epi8(stretches[2], values));
            done += std::size_t(_mm_popcnt_u64(stretches[2]));
            skipFirst = longRuns >> 63;
            valueFirst = (codes >> 63) & ~skipFirst;
            doubledLast = doubled >> 63;
            i += 64;
            continue;
        }
        // Stretch by stretch, checking the line's room before each.
        const std::uint64_t longLast = longRuns >> 63;
        const std::size_t end = 64 - longLast;
        std::uint64_t runs = longRuns & bitsBetween(0, end);
        std::size_t from = 0; // where the next stretch starts
        bool leftWhole = false;
        for (;; runs &= runs - 1) {
            if (done + 64 > lineSize) {
                if (from > 0)
                    return {i + from, done};
                leftWhole = true;
                break;
            }
            const std::size_t to = runs == 0 ? end : std::size_t(_tzcnt_u64(runs));
            const std::uint64_t stretch = keep & bitsBetween(from, to);
            _mm512_storeu_si512(line + done, _mm512_maskz_compress_epi8(stretch, values));
            done += std::size_t(_mm_popcnt_u64(stretch));
            if (runs == 0)
                break;
            const std::size_t count = in[i + to] & 0x3Fu;
            const std::size_t n = std::min(count, lineSize - done);
            _mm512_mask_storeu_epi8(line + done, _bzhi_u64(~std::uint64_t{0}, unsigned(n)),
                                    _mm512_set1_epi8(char(in[i + to + 1])));
            done += n;
            from = to + 2;
            if (n < count) {
                pending = {count - n, in[i + to + 1]};
                return {i + from, done};
            }
        }
        if (leftWhole)
            break;
        valueFirst = longLast != 0 ? 0 : codes >> 63;
        doubledLast = longLast != 0 ? 0 : doubled >> 63;
        skipFirst = 0;
        i += end;
    }
    // Hand over at a code: a repeat whose value was still to come is undone,
    // a run already expanded has its value passed.
    if (valueFirst != 0)
        return {i - 1, done - std::size_t(doubledLast)};
    return {i + std::size_t(skipFirst), done};
}

// B,G,R bytes of 16 pixels from their three planes: output byte o of 48 is
// pixel o / 3, channel o % 3 (blue, green, red). kSpread[3 * chunk + plane]
// picks that plane's bytes of output chunk `chunk` (16 bytes).
constexpr std::array<std::array<std::uint8_t, 16>, 9> makeSpread() {
    std::array<std::array<std::uint8_t, 16>, 9> masks{};
    for (unsigned chunk = 0; chunk < 3; ++chunk)
        for (unsigned plane = 0; plane < 3; ++plane)
            for (unsigned j = 0; j < 16; ++j) {
                const unsigned o = 16 * chunk + j;
                masks[3 * chunk + plane][j] = std::uint8_t(o % 3 == plane ? o / 3 : 0x80);
            }
    return masks;
}

constexpr auto kSpread = makeSpread();

__attribute__((target("avx2"))) std::size_t spreadAvx2(const std::uint8_t* red,
                                                       const std::uint8_t* green,
                                                       const std::uint8_t* blue, std::size_t count,
                                                       std::uint8_t* bgr) {
    __m128i masks[9];
    for (std::size_t m = 0; m < 9; ++m)
        masks[m] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kSpread[m].data()));
    std::size_t x = 0;
    for (; x + 16 <= count; x += 16) {
        const __m128i planes[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(blue + x)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(green + x)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(red + x))};
        for (int chunk = 0; chunk < 3; ++chunk) {
            const __m128i out =
                _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(planes[0], masks[3 * chunk]),
                                          _mm_shuffle_epi8(planes[1], masks[3 * chunk + 1])),
                             _mm_shuffle_epi8(planes[2], masks[3 * chunk + 2]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(bgr + 3 * x + 16 * chunk), out);
        }
    }
    return x;
}

#endif

} // namespace

PcxExpansion ExpandPcxCodes(const std::uint8_t* in, std::size_t inSize, std::uint8_t* line,
                            std::size_t lineSize, PcxPendingRun& pending, RowLoops loops) {
    PcxExpansion total;
    if (pending.left > 0) {
        total.produced = std::min(pending.left, lineSize);
        std::memset(line, pending.value, total.produced);
        pending.left -= total.produced;
    }
    // The widest form first; each leaves the last bytes of the line or of the
    // codes to the next narrower one.
    using Form = PcxExpansion (*)(const std::uint8_t*, std::size_t, std::uint8_t*, std::size_t,
                                  PcxPendingRun&);
    Form forms[3] = {};
    std::size_t count = 0;
#ifdef PIX_X86_64
    if (UseAvx512Rows(loops))
        forms[count++] = expandAvx512;
    if (UseAvx2Rows(loops))
        forms[count++] = expandAvx2;
#else
    (void)loops;
#endif
    forms[count++] = expandPlain;
    for (std::size_t f = 0; f < count && pending.left == 0; ++f) {
        const PcxExpansion step =
            forms[f](in + total.consumed, inSize - total.consumed, line + total.produced,
                     lineSize - total.produced, pending);
        total.consumed += step.consumed;
        total.produced += step.produced;
    }
    return total;
}

void SpreadPcxPlanes(const std::uint8_t* line, std::size_t planeBytes, std::size_t count,
                     std::uint8_t* bgr, RowLoops loops) {
    const std::uint8_t* red = line;
    const std::uint8_t* green = line + planeBytes;
    const std::uint8_t* blue = line + 2 * planeBytes;
    std::size_t done = 0;
#ifdef PIX_X86_64
    if (UseAvx2Rows(loops))
        done = spreadAvx2(red, green, blue, count, bgr);
#else
    (void)loops;
#endif
    spreadPlain(red, green, blue, done, count, bgr);
}

} // namespace pix::detail
