// The passport photo's pixels resampled with a proper filter instead of by
// nearest neighbour: area averaging when the image is reduced, bicubic
// interpolation when it is enlarged. Only the part of the image that shows in
// the target (plus the filter's reach) is read and converted, one band of
// destination rows at a time.
#pragma once

#include "editor/core/Placement.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/pelmora/TDib.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace pix {

// The resampling library refused its work (out of memory, in practice).
class ResampleError final : public std::runtime_error {
public:
    explicit ResampleError(const std::string& message) : std::runtime_error(message) {}
};

// One band of rows of the resampled part, as a 24-bit bottom-up DIB ready for
// SetDIBitsToDevice at (Left, Top) of the target. Valid only during the call
// that hands it over.
struct ResampledBand {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    const std::uint8_t* Bits = nullptr;
    const BITMAPINFO* Info = nullptr;
};

using BandSink = std::function<void(const ResampledBand&)>;

// Band height chosen from the part's width and the scale so that a band's
// source rows and its result stay a few MiB.
constexpr int AutomaticBandRows = 0;

// Resamples the whole of image into the destination rectangle `at` of a
// target targetWidth x targetHeight pixels, keeping only what the target
// shows, and hands the result to sink band by band (nothing when the
// rectangle misses the target). The centre of destination pixel x (x + 0.5)
// takes the source point (x - XDest + 0.5) * imageWidth / DestWidth, rows
// alike with DestHeight and the image height. Band boundaries do not change
// the pixels: a reduction's bands start where a destination row starts on a
// source row's edge, or, when the scale has no such row nearby, where it
// starts closest to one (a shift of a small fraction of a pixel). Images of 1, 4, 8, 16 (5-5-5), 24
// and 32 bits. Throws std::bad_alloc or ResampleError when memory runs short.
void ResampleVisibleBands(const TDib& image, const ImagePlacement& at, int targetWidth,
                          int targetHeight, const BandSink& sink, int bandRows = AutomaticBandRows);

} // namespace pix
