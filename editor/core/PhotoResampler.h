// The passport photo's pixels resampled with a proper filter instead of by
// nearest neighbour: area averaging when the image is reduced, bicubic
// interpolation when it is enlarged. Only the part of the image that shows in
// the target (plus the filter's reach) is read and converted.
#pragma once

#include "editor/core/Placement.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/pelmora/TDib.h"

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

// Pixel memory for a resampled part, allocated on 2 MiB boundaries so that
// large parts can live on huge pages (a 4800-dpi photo's part is some 90 MB,
// and touching it page by page would cost more than the resampling).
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

// Resamples the whole of image into the destination rectangle `at` of a
// target targetWidth x targetHeight pixels, keeping only what the target
// shows. The centre of destination pixel x (x + 0.5) takes the source point
// (x - XDest + 0.5) * imageWidth / DestWidth, rows alike with DestHeight and
// the image height. Images of 1, 4, 8, 16 (5-5-5), 24 and 32 bits.
// Throws std::bad_alloc or ResampleError when memory runs short.
ResampledPart ResampleVisiblePart(const TDib& image, const ImagePlacement& at, int targetWidth,
                                  int targetHeight);

} // namespace pix
