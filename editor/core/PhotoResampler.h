// The passport photo's pixels resampled with a proper filter instead of by
// nearest neighbour: area averaging when the image is reduced, bicubic
// interpolation when it is enlarged. Only the part of the image that shows in
// the target (plus the filter's reach) is read and converted, and the result
// goes straight into the target's rows.
#pragma once

#include "editor/core/Placement.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/pelmora/TDib.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace pix {

// The resampling library refused its work (out of memory, in practice).
class ResampleError final : public std::runtime_error {
public:
    explicit ResampleError(const std::string& message) : std::runtime_error(message) {}
};

// The rectangle of a target, in top-down target pixels, that a placed image
// covers.
struct PartRect {
    int Left = 0;
    int Top = 0;
    int Width = 0; // 0 when the rectangle misses the target
    int Height = 0;

    bool empty() const { return Width <= 0 || Height <= 0; }
};

// The part of the destination rectangle `at` that lies inside a target of
// targetWidth x targetHeight pixels.
PartRect VisiblePart(const ImagePlacement& at, int targetWidth, int targetHeight);

// Rows the resampler writes its result into, in place: a 24-bit DIB's rows
// or a device raster's 0xFFRRGGBB words.
struct ResampleTarget {
    std::uint8_t* Bits = nullptr; // storage row 0
    std::ptrdiff_t LineBytes = 0;
    int Width = 0;
    int Height = 0;
    int BytesPerPixel = 3; // 3: B, G, R; 4: B, G, R, 255
    bool BottomUp = true;  // storage row 0 is the bottom row (a DIB), else the top row
};

// Resamples the whole of image into the destination rectangle `at` of the
// target, writing only the target's pixels inside VisiblePart (returned);
// all others keep their values. The centre of destination pixel x (x + 0.5)
// takes the source point (x - XDest + 0.5) * imageWidth / DestWidth, rows
// alike with DestHeight and the image height. Images of 1, 4, 8, 16 (5-5-5),
// 24 and 32 bits. Needs no memory of the part's size besides the target.
// Throws std::bad_alloc or ResampleError when memory (or a worker thread) runs
// short; the part's pixels are undefined then.
PartRect ResampleInto(const TDib& image, const ImagePlacement& at, const ResampleTarget& target);

// Pixel memory for a resampled part, allocated on 2 MiB boundaries so that
// large parts can live on huge pages.
struct PartMemoryRelease {
    void operator()(std::uint8_t* bits) const;
};
using PartMemory = std::unique_ptr<std::uint8_t[], PartMemoryRelease>;

// The part of the destination rectangle that lies inside the target, as a
// 24-bit bottom-up DIB ready for SetDIBitsToDevice at (Left, Top).
struct ResampledPart {
    int Left = 0;
    int Top = 0;
    int Width = 0; // 0 when the rectangle misses the target
    int Height = 0;
    std::int32_t LineBytes = 0; // 4-byte aligned
    PartMemory Bits;
    BITMAPINFO Info; // 24 bits, Width x Height, BI_RGB

    bool empty() const { return Width <= 0 || Height <= 0; }
};

// ResampleInto a memory of the visible part's own, for a target whose pixels
// cannot be written in place (a device that only takes DIB transfers).
ResampledPart ResampleVisiblePart(const TDib& image, const ImagePlacement& at, int targetWidth,
                                  int targetHeight);

} // namespace pix
