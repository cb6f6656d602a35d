// Reading a JPEG no finer and no further than a caller needs it: libjpeg's
// scaled decoding (n/8 of the size, the reduction done in the inverse DCT)
// and, for upright RGB files, only a region of the scaled image (columns cut
// by libjpeg to whole blocks, rows above and below skipped without their
// inverse DCT). Every other file is read whole, as OpenDib reads it.
#pragma once

#include "platform/pelmora/TDib.h"

#include <cstdint>
#include <functional>

namespace pix {

struct JpegReduction {
    // Called once the header is read, with the stored size and the file's
    // EXIF orientation (1 = upright); sets ScaleEighths and the wanted cut.
    std::function<void(JpegReduction& reduction, std::int32_t width, std::int32_t height,
                       int orientation)>
        Plan;
    int ScaleEighths = 8; // 1 .. 8: the size read is ceil(size * n / 8)
    // In: the region wanted in pixels of the scaled image (Cut set); out:
    // the region read (wider where libjpeg cuts to blocks), or the whole
    // scaled image when the cut could not be made.
    bool Cut = false;
    std::int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    // Out: the scaled image's full size (upright).
    std::int32_t ScaledWidth = 0, ScaledHeight = 0;
};

// OpenDib for a reduced read: a JPEG as reduction plans it, colours in sRGB;
// any other image read whole (then ScaleEighths 8, Cut false and the region
// the whole image). Bits nullptr on failure, as OpenDib.
TDib OpenDibReduced(const char* fileName, JpegReduction& reduction);

} // namespace pix
