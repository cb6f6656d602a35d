// Picking the bytes of an 8-bit row by a table of byte offsets,
// out[k] = row[offsets[k]]: the 8-bit line copier's inner loop, with a vector
// form for offsets that lie close together (mild reductions, enlargements).
#pragma once

#include <cstdint>

namespace pix {

// Whether GatherBytesWindowed pays for these offsets: the processor has byte
// permutes and sixteen offsets span less than 64 bytes on average.
bool GatherBytesByWindows(const std::int32_t* offsets, std::int64_t count);

// out[k] = row[offsets[k]] for k in [0, count); worth it only where
// GatherBytesByWindows said so, correct on any processor (without byte
// permutes every byte is moved singly). Every offset lies in [0, rowBytes) and they
// never decrease. Runs of 16 or 8 offsets within a 64-byte window that ends
// inside the row are loaded once and permuted; the others are moved byte by
// byte.
void GatherBytesWindowed(const std::uint8_t* row, std::int64_t rowBytes,
                         const std::int32_t* offsets, std::int64_t count, std::uint8_t* out);

} // namespace pix
