// The IFF reader's inner loops for deep images: 24 bit planes of a row into
// B,G,R pixels, in a plain form and a vector form (AVX2, chosen at run time)
// that gives the same bytes; eight more (alpha) into bytes. Internal to platform/pelmora.
#pragma once

#include "platform/pelmora/RowLoops.h"

#include <cstddef>
#include <cstdint>

namespace pix::detail {

// An 8 x 8 bit matrix, one row a byte (row 0 the top byte, column 0 each
// byte's top bit), transposed in three exchange steps. Its own inverse: the
// reader turns planes into samples with it, the writer samples into planes.
inline std::uint64_t transpose8x8(std::uint64_t x) {
    std::uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x ^= t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x ^= t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    x ^= t ^ (t << 28);
    return x;
}

// Pixels 0 .. width-1 of a row of 24 plane rows, each `planeRowBytes` long
// (planes 0-7 red, 8-15 green, 16-23 blue, plane 0 the lowest bit; each
// byte's top bit the leftmost pixel), as B,G,R triples. `planeRowBytes`
// covers the width: at least (width + 7) / 8.
void DeepPlanesToBgr(const std::uint8_t* planes, std::size_t planeRowBytes, std::size_t width,
                     std::uint8_t* bgr, RowLoops loops);

// Pixels 0 .. width-1 of eight plane rows (plane 0 the lowest bit) as one
// byte each: an alpha channel's planes.
void EightPlanesToBytes(const std::uint8_t* planes, std::size_t planeRowBytes, std::size_t width,
                        std::uint8_t* bytes);

} // namespace pix::detail
