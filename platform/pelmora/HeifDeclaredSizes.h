// The picture sizes a HEIF file declares besides its primary image's size:
// the sizes of the sequence parameter sets (SPS) in every HEVC decoder
// configuration ('hvcC' property) and in every HEVC-coded item's own data,
// and the canvas sizes of every grid ('grid') and overlay ('iovl') item. libheif and
// its HEVC decoder allocate pictures and canvases at these sizes before they
// compare them with anything but a limit on each side, so a small image can
// hide a tile or canvas of gigabytes. Read from the file's HeifLayout (one
// walk over its boxes) and the items' data it locates, before libheif sees
// the file; each item is looked at once, every read is bounds-checked. AVIF's
// 'av1C' carries no picture size and is not looked at. Internal to
// platform/pelmora and its tests.
#pragma once

#include "platform/pelmora/HevcParameterSets.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace pix::detail {

// Reads the layout of the file's fileBytes bytes (see ReadHeifLayout) and
// adds every declared size to `sizes`: the decoder configurations' first,
// then per 'meta' box the grids' and overlays', then the coded items' own.
// False when the layout cannot be read, or an item's location or a grid's or
// overlay's description cannot be read. The stream's position is left
// anywhere.
bool HeifDeclaredSizes(std::FILE* file, std::uint64_t fileBytes, std::vector<PictureSize>& sizes);

} // namespace pix::detail
