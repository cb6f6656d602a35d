// The choice between an inner loop's plain form and its vector form, for the
// legacy readers' row loops. Internal to platform/pelmora.
#pragma once

#include "platform/cpu/CpuFeatures.h"

namespace pix::detail {

// Which form of an inner loop runs: the plain one, or the widest the
// processor offers (the plain one where it offers nothing wider).
enum class RowLoops { Plain, Fastest };

// Whether the AVX2 forms run (they use POPCNT too, which every AVX2
// processor has; asked all the same).
inline bool UseAvx2Rows(RowLoops loops) {
#ifdef PIX_X86_64
    static const bool available = CpuHasAvx2() && __builtin_cpu_supports("popcnt") != 0;
    return loops == RowLoops::Fastest && available;
#else
    (void)loops;
    return false;
#endif
}

} // namespace pix::detail
