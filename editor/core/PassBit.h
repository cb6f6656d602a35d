// The passport photo: the part of the image inside the crop frame, rendered at
// the photo's size in millimetres and a resolution.
#pragma once

#include "platform/gdi/GdiHandles.h"
#include "platform/pelmora/DibOwner.h"

#include <stdexcept>
#include <string>

namespace pix {

struct EditorPicture;

// A photo bitmap the platform could not make; what() is a German text for the
// user naming the size in pixels.
class PassBitError final : public std::runtime_error {
public:
    explicit PassBitError(const std::string& message) : std::runtime_error(message) {}
};

// W = MmToPixels(BreitEd, dpi) by H = MmToPixels(HochEd, dpi) pixels,
// compatible with compatibleWith (nullptr: the display), white, with the image
// placed by the placement rule at W / BreitEd pixels per millimetre and cut at
// the bitmap's edges. The image is resampled (area average when reduced,
// bicubic when enlarged), not drawn by nearest neighbour as in the view. The
// caller owns the result; the bitmap is not selected into any DC. Throws
// PassBitError when the bitmap cannot be made.
UniqueBitmap GetPassBit(const EditorPicture& picture, int dpi, HDC compatibleWith = nullptr);

// The same photo, pixel for pixel, as a 24-bit bottom-up image record: what a
// file is written from, rendered straight into the record's rows. The caller
// owns the record. Throws PassBitError when it cannot be made.
DibOwner GetPassDib(const EditorPicture& picture, int dpi);

// The same rendering at exactly width x height pixels, the image placed at
// width / BreitEd pixels per millimetre as GetPassDib places it (a height off
// the photo's proportions shows more or less below). Throws PassBitError when
// it cannot be made.
DibOwner GetPassDibOfSize(const EditorPicture& picture, int width, int height);

} // namespace pix
