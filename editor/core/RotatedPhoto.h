// The passport photo of a turned image: an affine warp of only the part of
// the image that shows in the photo, straight into the target's rows;
// bicubic when it enlarges. A reduction first averages that part down to
// the photo's scale (exact area averages, into the target's pixel layout),
// so a large image reduced does not alias, and the warp, bilinear then
// (editor/core/BilinearWarp.h), only turns and fits. From a reduction of 2
// on, the averaging starts from block averages of the image
// (editor/core/PhotoBlockCopy.h).
#pragma once

#include "editor/core/PhotoResampler.h"

#include <cstdint>

namespace pix {

class PhotoCopyCache;

// Where the block averages come from: the window's kept copies of the image
// counted by ImageGeneration, or (no cache) made for each photo.
struct TurnedPhotoCopies {
    PhotoCopyCache* Cache = nullptr;
    std::uint64_t ImageGeneration = 0;
};

// The image placed in the rectangle `at` of the target and turned by degrees
// about that rectangle's centre (editor/core/ImageRotation.h), resampled
// into target: every target pixel the turned image covers is written, all
// others keep their values. Throws std::bad_alloc or ResampleError when
// memory (or a worker thread) runs short; the target's pixels are undefined
// then.
void ResampleTurnedInto(const TDib& image, const ImagePlacement& at, double degrees,
                        const ResampleTarget& target, const TurnedPhotoCopies& copies = {});

} // namespace pix
