// What the processor offers beyond the baseline the program is built for,
// asked once. Code with wider vector paths checks it before taking them.
//
// PIXAMUND_PLAIN_LOOPS=1 in the environment turns every vector path off, so
// the plain loops can be run and compared on a processor that has the wider
// forms (the test command runs the comparison tests both ways).
#pragma once

#include <cstdlib>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#define PIX_X86_64 1
#endif

namespace pix {

// Whether PIXAMUND_PLAIN_LOOPS=1 was set when the program started; read once.
inline bool PlainLoopsForced() {
    static const bool forced = [] {
        const char* value = std::getenv("PIXAMUND_PLAIN_LOOPS");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return forced;
}

inline bool CpuHasAvx2() {
#ifdef PIX_X86_64
    static const bool has = !PlainLoopsForced() && __builtin_cpu_supports("avx2") != 0;
    return has;
#else
    return false;
#endif
}

// 512-bit registers (the foundation set).
inline bool CpuHasAvx512() {
#ifdef PIX_X86_64
    static const bool has = !PlainLoopsForced() && __builtin_cpu_supports("avx512f") != 0;
    return has;
#else
    return false;
#endif
}

// 512-bit registers with byte-wise operations and byte permutes.
inline bool CpuHasAvx512BytePermutes() {
#ifdef PIX_X86_64
    static const bool has = !PlainLoopsForced() && __builtin_cpu_supports("avx512f") != 0 &&
                            __builtin_cpu_supports("avx512bw") != 0 &&
                            __builtin_cpu_supports("avx512vbmi") != 0;
    return has;
#else
    return false;
#endif
}

} // namespace pix
