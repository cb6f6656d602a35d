// Integer arithmetic for destination geometry that passes 32 bits: a
// destination of a few billion pixels times a source of a few billion
// pixels needs a 128-bit product before it is divided back down.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace pix {

__extension__ using Int128 = __int128; // a GCC and Clang extension

// Device-independent lengths and positions are kept within +-2^62, so that
// sums and differences of two of them never overflow 64 bits.
inline constexpr std::int64_t WideLimit = std::int64_t{1} << 62;

inline std::int64_t SaturateWide(Int128 value) {
    if (value > WideLimit)
        return WideLimit;
    if (value < -WideLimit)
        return -WideLimit;
    return static_cast<std::int64_t>(value);
}

// v saturated to the device's 32-bit coordinate range.
inline std::int32_t Saturate32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// (a * b) div c, truncated toward zero, the product exact; c must not be 0.
inline Int128 MulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
    return Int128{a} * b / c;
}

} // namespace pix
