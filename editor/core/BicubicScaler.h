// Bicubic resampling (a = -0.75, edges replicated) of 8-bit B, G, R rows
// straight into a target's rows, for enlarging a photo: separable, in fixed
// point, the horizontal pass kept in a few rows per band of output rows, so
// it needs no memory of the result's size. Bands run on the worker threads.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pix {

// One axis of the mapping: destination pixel d (0 <= d < Count) samples the
// source at First + d * Step, in source pixel indices (pixel centres on
// whole numbers); the source has SourceCount pixels on this axis.
struct BicubicAxis {
    double First = 0.0;
    double Step = 1.0;
    int Count = 0;
    int SourceCount = 0;
};

// Source rows: row r (0 <= r < y.SourceCount) starts at Rows + r * RowStep,
// x.SourceCount pixels of B, G, R.
struct BicubicSource {
    const std::uint8_t* Rows = nullptr;
    std::ptrdiff_t RowStep = 0;
};

// Destination row d starts at Rows + d * RowStep (the step may be negative):
// x.Count pixels of B, G, R, or of B, G, R, 255 when BytesPerPixel is 4.
struct BicubicTarget {
    std::uint8_t* Rows = nullptr;
    std::ptrdiff_t RowStep = 0;
    int BytesPerPixel = 3;
};

// Throws std::bad_alloc when the row buffers cannot be had.
void BicubicScale(const BicubicSource& source, const BicubicAxis& x, const BicubicAxis& y,
                  const BicubicTarget& target);

} // namespace pix
