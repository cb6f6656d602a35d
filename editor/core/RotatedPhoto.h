// The passport photo of a turned image: an affine warp of only the part of
// the image that shows in the photo, straight into the target's rows;
// bicubic when it enlarges. A reduction first averages that part down to
// the photo's scale (exact area averages, into the target's pixel layout),
// so a large image reduced does not alias, and the warp, bilinear then, only
// turns and fits.
#pragma once

#include "editor/core/PhotoResampler.h"

namespace pix {

// The image placed in the rectangle `at` of the target and turned by degrees
// about that rectangle's centre (editor/core/ImageRotation.h), resampled
// into target: every target pixel the turned image covers is written, all
// others keep their values. Throws std::bad_alloc or ResampleError when
// memory (or a worker thread) runs short; the target's pixels are undefined
// then.
void ResampleTurnedInto(const TDib& image, const ImagePlacement& at, double degrees,
                        const ResampleTarget& target);

} // namespace pix
