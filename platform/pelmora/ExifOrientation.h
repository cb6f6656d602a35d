// EXIF orientation of JPEG files: reading the tag and turning the decoded
// image upright. Internal to platform/pelmora.
#pragma once

#include "platform/pelmora/TDib.h"

#include <cstddef>
#include <cstdint>

namespace pix::detail {

// The Orientation tag (0x0112) of IFD0 in an APP1 payload that starts with
// "Exif\0\0" followed by a TIFF header in either byte order. 1 (upright) when
// the payload is no EXIF block, has no such tag, or is malformed; every offset
// is checked against size.
int exifOrientation(const std::uint8_t* payload, std::size_t size);

// Turns a decoded 24-bit image so that it shows as the orientation value says
// it should (2..8; other values leave it as it is). Takes ownership of dib and
// returns the upright image: the same record for flips and half turns (done in
// place), a new record for orientations 5..8 (width and height swap), with the
// input released. Bits nullptr when that new record cannot be allocated.
TDib applyExifOrientation(TDib dib, int orientation);

} // namespace pix::detail
