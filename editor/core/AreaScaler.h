// Area averaging of 8-bit B, G, R rows straight into a target's rows, for
// reducing a photo: each destination pixel is the mean of the source area it
// covers, the source pixels its edges cut weighted by the part they cover, so
// any placement (a fraction of a pixel included) is exact without resampling
// the source first. Separable, in fixed point: for each destination row the
// source rows it covers are summed into one row, whose columns are then
// averaged. The work follows the source region read and the result; no
// memory of either's size is needed. Bands of rows run on the worker threads.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pix {

// One axis of the mapping. The whole destination is DestSize pixels over
// ImageSize source pixels: destination pixel g covers the source interval
// [g * ImageSize / DestSize, (g + 1) * ImageSize / DestSize). Destination
// pixels DestBegin .. DestBegin + Count - 1 are made; the source given holds
// pixels SourceBegin .. SourceBegin + SourceCount - 1, which must include
// every pixel those cover.
struct AreaAxis {
    int ImageSize = 0;
    int DestSize = 0;
    int DestBegin = 0;
    int Count = 0;
    int SourceBegin = 0;
    int SourceCount = 0;
};

// The source pixels of an axis that destination pixels [destBegin, destEnd)
// cover: [First, End).
struct AreaSpan {
    int First = 0;
    int End = 0;
};
AreaSpan CoveredSource(int imageSize, int destSize, int destBegin, int destEnd);

// Source rows: row r (0 <= r < y.SourceCount) starts at Rows + r * RowStep,
// x.SourceCount pixels of B, G, R.
struct AreaSource {
    const std::uint8_t* Rows = nullptr;
    std::ptrdiff_t RowStep = 0;
};

// Destination row d starts at Rows + d * RowStep (the step may be negative):
// x.Count pixels of B, G, R, or of B, G, R, 255 when BytesPerPixel is 4.
struct AreaTarget {
    std::uint8_t* Rows = nullptr;
    std::ptrdiff_t RowStep = 0;
    int BytesPerPixel = 3;
    // The plain loops even where the processor has the vector forms (for
    // checking that both give the same bytes).
    bool PlainLoops = false;
};

// The destination pixels [Begin, End) of one row (0 .. x.Count).
struct AreaColumnSpan {
    int Begin = 0;
    int End = 0;
};

// For DestSize <= ImageSize on both axes. With spans (one per destination
// row), only each row's span is made and only the source it covers read;
// the rest of the destination is left as it was. Throws std::bad_alloc when
// the row buffers cannot be had.
void AreaScale(const AreaSource& source, const AreaAxis& x, const AreaAxis& y,
               const AreaTarget& target, const AreaColumnSpan* spans = nullptr);

} // namespace pix
