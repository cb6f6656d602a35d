// The editor benchmarks' large photos: opencv-doc's sample portrait scaled up
// to a 6000 x 4000 photo, the state a user's camera picture puts the editor
// in, and a drawn photo of the same size.
#pragma once

#include "platform/pelmora/DibOwner.h"

namespace pix {

inline constexpr int LargePhotoWidth = 6000;
inline constexpr int LargePhotoHeight = 4000;
inline constexpr const char* SamplePortraitPath =
    "/usr/share/doc/opencv-doc/opencv4/html/230501201_1.jpg";

// The portrait scaled to the photo's height and centred, its outermost
// columns repeated to the sides; a 24-bit record (bottom-up rows), or none
// without the portrait.
TDib MakeLargePortrait();

// One such photo for the whole benchmark run.
const DibOwner& LargePortrait();

// A 6000 x 4000 24-bit photo with detail at every scale, so that no filter
// gets an easy even area; one for the whole run.
const DibOwner& DetailedPhoto();

} // namespace pix
