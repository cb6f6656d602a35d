#include "imaging/DibClipping.h"

#include <cmath>
#include <limits>

namespace pix {

namespace {
std::int32_t saturate(std::int64_t v) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v < lo ? lo : (v > hi ? hi : v));
}
} // namespace

std::int32_t RoundedQuotient(std::int64_t a, std::int64_t b, std::int64_t c) {
    if (c == 0)
        return 0;
    // long double carries a 64-bit mantissa here: the product of two 32-bit
    // values is exact in it, and so is the quotient's distance from a half.
    // The product itself is 64-bit on purpose: it passes 32 bits for large images.
    const long double q = static_cast<long double>(a * b) / static_cast<long double>(c);
    const long double whole = std::floor(q);
    const long double fraction = q - whole;
    long double rounded = whole;
    if (fraction > 0.5L || (fraction == 0.5L && std::fmod(whole, 2.0L) != 0.0L))
        rounded = whole + 1.0L;
    if (rounded >= 2147483647.0L)
        return std::numeric_limits<std::int32_t>::max();
    if (rounded <= -2147483648.0L)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(rounded);
}

DibDrawRect ClipToImage(DibDrawRect r, std::int32_t width, std::int32_t height) {
    // Sums are formed in 64 bits: XSrc + SrcWidth may pass the 32-bit range.
    if (std::int64_t{r.XSrc} + r.SrcWidth > width) {
        const std::int64_t t = std::int64_t{width} - r.XSrc;
        r.DestWidth = RoundedQuotient(r.DestWidth, t, r.SrcWidth);
        r.SrcWidth = saturate(t);
    }
    if (r.YSrc < 0 && r.SrcHeight > 0) {
        const std::int64_t kept = std::int64_t{r.SrcHeight} + r.YSrc;
        r.DestHeight = RoundedQuotient(kept, r.DestHeight, r.SrcHeight);
        r.SrcHeight = saturate(kept);
        r.YSrc = 0;
    }
    if (std::int64_t{r.YSrc} + r.SrcHeight > height && r.SrcHeight > 0) {
        const std::int64_t t = std::int64_t{height} - r.YSrc;
        const std::int32_t n = RoundedQuotient(r.DestHeight, t, r.SrcHeight);
        r.YDest = saturate(std::int64_t{r.YDest} + r.DestHeight - n);
        r.DestHeight = n;
        r.SrcHeight = saturate(t);
    }
    if (r.XSrc < 0 && r.SrcWidth > 0) {
        const std::int64_t kept = std::int64_t{r.XSrc} + r.SrcWidth;
        const std::int32_t n = RoundedQuotient(kept, r.DestWidth, r.SrcWidth);
        r.XDest = saturate(std::int64_t{r.XDest} + r.DestWidth - n);
        r.DestWidth = n;
        r.SrcWidth = saturate(kept);
        r.XSrc = 0;
    }
    return r;
}

} // namespace pix
