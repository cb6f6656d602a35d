// The PCX reader's two inner loops: expanding run-length codes into a line
// and spreading three colour planes into B,G,R pixels. Each has a plain form
// and vector forms chosen at run time (AVX2; for the codes also AVX-512 with
// byte compression) that give the same bytes. Internal to platform/pelmora.
#pragma once

#include "platform/pelmora/RowLoops.h"

#include <cstddef>
#include <cstdint>

namespace pix::detail {

// A run whose bytes did not all fit into the line that began it; the next
// line takes them first.
struct PcxPendingRun {
    std::size_t left = 0;
    std::uint8_t value = 0;
};

struct PcxExpansion {
    std::size_t consumed = 0; // bytes of codes read
    std::size_t produced = 0; // bytes written to the line
};

// Expands the codes `in[0, inSize)` into `line[0, lineSize)`, the pending run
// first: a byte below 0xC0 stands for itself, a byte 0xC0 | n repeats the
// byte after it n times. Stops when the line is full or the codes run out; a
// run code whose value lies past `inSize` is left unconsumed. Writes nothing
// past `lineSize` and reads nothing past `inSize`.
PcxExpansion ExpandPcxCodes(const std::uint8_t* in, std::size_t inSize, std::uint8_t* line,
                            std::size_t lineSize, PcxPendingRun& pending, RowLoops loops);

// Pixels 0 .. count-1 of a 24-bit line in planes (red, green, blue, each
// `planeBytes` long) as B,G,R triples.
void SpreadPcxPlanes(const std::uint8_t* line, std::size_t planeBytes, std::size_t count,
                     std::uint8_t* bgr, RowLoops loops);

} // namespace pix::detail
