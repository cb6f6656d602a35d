/*
 * Cuts a source rectangle to its image and scales the destination by the fraction kept.
 * ClipToImageWide does the work in 64 bits, with products and shifted edges formed in 128 bits
 * before saturating; ClipToImage widens its input, calls it and narrows the result.
 */
#include "imaging/DibClipping.h"

#include "imaging/WideArithmetic.h"

namespace pix {

DibDrawRect Narrowed(const WideDrawRect& r) {
    return {Saturate32(r.XDest),      Saturate32(r.YDest),    Saturate32(r.DestWidth),
            Saturate32(r.DestHeight), Saturate32(r.XSrc),     Saturate32(r.YSrc),
            Saturate32(r.SrcWidth),   Saturate32(r.SrcHeight)};
}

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
    // Division truncates toward zero, so a negative remainder is moved into [0, d): -7 / 2 gives q
    // = -3, r = -1, then q = -4, r = 1, a tie that stays at the even -4.
    if (r < 0) {
        --q;
        r += d;
    }
    if (2 * r > d || (2 * r == d && q % 2 != 0))
        ++q;
    return SaturateWide(q);
}

std::int32_t RoundedQuotient(std::int64_t a, std::int64_t b, std::int64_t c) {
    return Saturate32(RoundedQuotientWide(a, b, c));
}

WideDrawRect ClipToImageWide(WideDrawRect r, std::int32_t width, std::int32_t height) {
    if (r.XSrc + r.SrcWidth > width) {
        const std::int64_t t = std::int64_t{width} - r.XSrc;
        r.DestWidth = RoundedQuotientWide(r.DestWidth, t, r.SrcWidth);
        r.SrcWidth = t;
    }
    // YSrc counts from the bottom, so this cuts the lower edge and YDest, the top edge, stays put.
    if (r.YSrc < 0 && r.SrcHeight > 0) {
        const std::int64_t kept = r.SrcHeight + r.YSrc;
        r.DestHeight = RoundedQuotientWide(kept, r.DestHeight, r.SrcHeight);
        r.SrcHeight = kept;
        r.YSrc = 0;
    }
    // The SrcHeight test skips a rectangle the bottom cut already emptied, which also avoids a
    // zero divisor. For height 100, YSrc 80, SrcHeight 40 and DestHeight 80, 20 rows remain,
    // DestHeight becomes 40 and YDest moves down by 40.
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
    return Narrowed(ClipToImageWide(
        {r.XDest, r.YDest, r.DestWidth, r.DestHeight, r.XSrc, r.YSrc, r.SrcWidth, r.SrcHeight},
        width, height));
}

} // namespace pix
