// A reduced copy of the current image for the turned view: when the view
// shows less than one screen pixel per source pixel, reading the full image
// along a turned row touches a cache line per drawn pixel. The view instead
// reads a copy reduced by a power of two, box-averaged, so neighbouring
// screen pixels read neighbouring copy pixels. The copy is kept between
// repaints and made anew only when the image or the level changes.
#pragma once

#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/TDib.h"

#include <cstdint>

namespace pix {

// The level L whose 2^L source pixels come nearest one screen pixel (on a
// log scale, so a copy pixel spans at most sqrt(2) screen pixels; 0 when
// the view enlarges or shows the image at about its size), kept so the copy
// of a width x height image is at least one pixel on each axis.
int ReductionLevel(double screenPixelsPerSourcePixel, int width, int height);

// image reduced by 2^level on each axis (rounded up): every pixel the
// rounded average of the source block it covers (edge blocks of the pixels
// they have), 32-bit, bottom-up like every record. Empty on short memory or
// a depth that is not read.
DibOwner ReduceByPowerOfTwo(const TDib& image, int level);

// What tells one current image from another: its pixels' address and shape,
// and the editor's count of replacements (an address may be reused).
struct ImageIdentity {
    const std::uint8_t* Bits = nullptr;
    int Width = 0, Height = 0, BitCount = 0;
    std::uint64_t Generation = 0;
    bool operator==(const ImageIdentity&) const = default;
};

ImageIdentity IdentityOf(const TDib& image, std::uint64_t generation);

class ReducedImageCache {
public:
    // The copy of the image named by identity at level, made now only if
    // the kept one is of another image or level. Empty when it cannot be made.
    const TDib& Reduced(const TDib& image, const ImageIdentity& identity, int level);
    // How often a copy was made (for checking that repaints reuse it).
    int Builds() const { return builds_; }

private:
    ImageIdentity identity_;
    int level_ = -1;
    DibOwner copy_;
    int builds_ = 0;
};

} // namespace pix
