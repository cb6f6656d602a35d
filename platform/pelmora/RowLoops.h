// The choice between an inner loop's plain form and its vector form, for the
// legacy readers' row loops. Internal to platform/pelmora.
#pragma once

#include "platform/cpu/CpuFeatures.h"

namespace pix::detail {

// Which form of an inner loop runs: the plain one, the AVX2 one (the plain
// one where the processor lacks it), or the widest the processor offers.
enum class RowLoops { Plain, Avx2, Fastest };

// Whether the AVX2 forms run (they use POPCNT too, which every AVX2
// processor has; asked all the same).
inline bool UseAvx2Rows(RowLoops loops) {
#ifdef PIX_X86_64
    static const bool available = CpuHasAvx2() && __builtin_cpu_supports("popcnt") != 0;
    return loops != RowLoops::Plain && available;
#else
    (void)loops;
    return false;
#endif
}

// Whether the 512-bit forms run: byte-wise operations, byte permutes and
// byte compression (VBMI2), with the bit manipulations every such processor
// has.
inline bool UseAvx512Rows(RowLoops loops) {
#ifdef PIX_X86_64
    static const bool available =
        CpuHasAvx512BytePermutes() && __builtin_cpu_supports("avx512vbmi2") != 0 &&
        __builtin_cpu_supports("bmi") != 0 && __builtin_cpu_supports("bmi2") != 0 &&
        __builtin_cpu_supports("popcnt") != 0;
    return loops == RowLoops::Fastest && available;
#else
    (void)loops;
    return false;
#endif
}

} // namespace pix::detail
