// The picture sizes a HEIF file declares besides its primary image's size:
// the sizes of the sequence parameter sets (SPS) in every HEVC decoder
// configuration ('hvcC' property) and in every HEVC-coded item's own data,
// and the canvas sizes of every grid ('grid') and overlay ('iovl') item. libheif and
// its HEVC decoder allocate pictures and canvases at these sizes before they
// compare them with anything but a limit on each side, so a small image can
// hide a tile or canvas of gigabytes. Read from the file's boxes alone, before
// libheif sees the file; every read is bounds-checked. AVIF's 'av1C' carries
// no picture size and is not looked at. Internal to platform/pelmora and its
// tests.
#pragma once

#include "platform/pelmora/HevcParameterSets.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace pix::detail {

// Walks the boxes of the file's fileBytes bytes (top level; in 'meta' the
// item information, locations and data, and the item properties) and adds
// every declared size to `sizes`. The walk ends quietly at a top-level box
// that does not fit in the file, as libheif's does. False when a box does not
// fit in its container, the boxes nest too deep or are too many, an 'hvcC' cannot be
// parsed, or a grid's or overlay's description cannot be read. The stream's
// position is left anywhere.
bool HeifDeclaredSizes(std::FILE* file, std::uint64_t fileBytes, std::vector<PictureSize>& sizes);

} // namespace pix::detail
