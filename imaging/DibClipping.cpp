#include "imaging/DibClipping.h"

#include "imaging/WideArithmetic.h"

#include <limits>

namespace pix {

namespace {
std::int32_t saturate(std::int64_t v) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v < lo ? lo : (v > hi ? hi : v));
}
} // namespace

std::int64_t RoundedQuotientWide(std::int64_t a, std::int64_t b, std::int64_t c) {
    if (c == 0)
        return 0;
    // Exact: the quotient rounded down and its remainder in [0, c), the
    // remainder then compared with half the divisor.
    Int128 p = Int128{a} * b;
    Int128 d = c;
    if (d < 0) {
        p = -p;
        d = -d;
    }
    Int128 q = p / d;
    Int128 r = p % d;
    if (r < 0) {
        --q;
        r += d;
    }
    if (2 * r > d || (2 * r == d && q % 2 != 0))
        ++q;
    return SaturateWide(q);
}

std::int32_t RoundedQuotient(std::int64_t a, std::int64_t b, std::int64_t c) {
    return saturate(RoundedQuotientWide(a, b, c));
}

WideDrawRect ClipToImageWide(WideDrawRect r, std::int32_t width, std::int32_t height) {
    if (r.XSrc + r.SrcWidth > width) {
        const std::int64_t t = std::int64_t{width} - r.XSrc;
        r.DestWidth = RoundedQuotientWide(r.DestWidth, t, r.SrcWidth);
        r.SrcWidth = t;
    }
    if (r.YSrc < 0 && r.SrcHeight > 0) {
        const std::int64_t kept = r.SrcHeight + r.YSrc;
        r.DestHeight = RoundedQuotientWide(kept, r.DestHeight, r.SrcHeight);
        r.SrcHeight = kept;
        r.YSrc = 0;
    }
    if (r.YSrc + r.SrcHeight > height && r.SrcHeight > 0) {
        const std::int64_t t = std::int64_t{height} - r.YSrc;
        const std::int64_t n = RoundedQuotientWide(r.DestHeight, t, r.SrcHeight);
        r.YDest = SaturateWide(Int128{r.YDest} + r.DestHeight - n);
        r.DestHeight = n;
        r.SrcHeight = t;
    }
    if (r.XSrc < 0 && r.SrcWidth > 0) {
        const std::int64_t kept = r.XSrc + r.SrcWidth;
        const std::int64_t n = RoundedQuotientWide(kept, r.DestWidth, r.SrcWidth);
        r.XDest = SaturateWide(Int128{r.XDest} + r.DestWidth - n);
        r.DestWidth = n;
        r.SrcWidth = kept;
        r.XSrc = 0;
    }
    return r;
}

DibDrawRect ClipToImage(DibDrawRect r, std::int32_t width, std::int32_t height) {
    const WideDrawRect w = ClipToImageWide(
        {r.XDest, r.YDest, r.DestWidth, r.DestHeight, r.XSrc, r.YSrc, r.SrcWidth, r.SrcHeight},
        width, height);
    return {saturate(w.XDest), saturate(w.YDest), saturate(w.DestWidth), saturate(w.DestHeight),
            saturate(w.XSrc),  saturate(w.YSrc),  saturate(w.SrcWidth),  saturate(w.SrcHeight)};
}

} // namespace pix
