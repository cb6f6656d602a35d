#include "imaging/ByteGather.h"

#include "platform/cpu/CpuFeatures.h"

#include <algorithm>

#ifdef PIX_X86_64
#include <immintrin.h>
#endif

namespace pix {

namespace {

#ifdef PIX_X86_64

constexpr std::int64_t kWindow = 64; // bytes one permute picks from

// Sixteen (or, where they spread wider, eight) offsets at a time whose bytes
// lie in one 64-byte window of the row: one load, one byte permute. Returns
// how many bytes it placed; it stops at the first group that doesn't fit.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) std::int64_t
gatherWindowed(const std::uint8_t* row, std::int64_t rowBytes, const std::int32_t* offsets,
               std::int64_t count, std::uint8_t* out) {
    std::int64_t k = 0;
    // The window is read whole: it must end inside the row.
    const std::int64_t lastStart = rowBytes - kWindow;
    while (k + 8 <= count) {
        const std::int32_t first = offsets[k];
        if (first > lastStart)
            break;
        const __m512i base = _mm512_set1_epi32(first);
        const __m512i window = _mm512_loadu_si512(row + first);
        int taken = 0;
        if (k + 16 <= count && offsets[k + 15] - first < kWindow)
            taken = 16;
        else if (offsets[k + 7] - first < kWindow)
            taken = 8;
        else
            break;
        // The zeroing forms throughout: the lanes beyond `taken` stay 0.
        const __mmask16 lanes = taken == 16 ? 0xFFFF : 0x00FF;
        const __m512i at = _mm512_sub_epi32(_mm512_maskz_loadu_epi32(lanes, offsets + k), base);
        const __m512i index = _mm512_maskz_broadcast_i32x4(
            0x000F, _mm512_maskz_cvtepi32_epi8(lanes, at)); // the byte indices, first 16 bytes
        const __m512i picked = _mm512_maskz_permutexvar_epi8(~__mmask64{0}, index, window);
        _mm512_mask_storeu_epi8(out + k, __mmask64{lanes}, picked);
        k += taken;
    }
    return k;
}

#endif

} // namespace

bool GatherBytesByWindows(const std::int32_t* offsets, std::int64_t count) {
    // The nearest-neighbour table spreads the offsets evenly: the average
    // tells whether runs of sixteen fit. Sparser runs of eight gained nothing
    // over moving bytes one at a time.
    return count >= 16 && offsets[count - 1] - offsets[0] < 4 * count && CpuHasAvx512BytePermutes();
}

void GatherBytesWindowed(const std::uint8_t* row, std::int64_t rowBytes,
                         const std::int32_t* offsets, std::int64_t count, std::uint8_t* out) {
    // Checked here as well as by the caller's decision: without byte
    // permutes (or with the plain loops forced) every byte moves singly.
#ifdef PIX_X86_64
    const bool permutes = CpuHasAvx512BytePermutes();
#else
    (void)rowBytes;
#endif
    std::int64_t k = 0;
    while (k < count) {
#ifdef PIX_X86_64
        if (permutes)
            k += gatherWindowed(row, rowBytes, offsets + k, count - k, out + k);
#endif
        // A run that doesn't fit (uneven steps, the row's last bytes).
        const std::int64_t scalarEnd = std::min(count, k + 8);
        for (; k < scalarEnd; ++k)
            out[k] = row[offsets[k]];
    }
}

} // namespace pix
