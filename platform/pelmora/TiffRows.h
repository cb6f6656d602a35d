// Row conversions of the TIFF reader: 16-bit CMYK samples kept in separate
// planes woven into pixels, ink values turned into B,G,R, and libtiff's RGBA
// raster composited on white. Internal to platform/pelmora.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pix::detail {

// `count` pixels of `planeCount` 16-bit samples, sample p taken from
// planes[p], into `out` with the samples of each pixel side by side.
void interleavePlanes16(const std::uint8_t* const* planes, std::size_t planeCount,
                        std::uint8_t* out, std::uint32_t count);

// `count` pixels of 16-bit C, M, Y, K ink (0 = none, native byte order) into
// 8-bit B, G, R: each colour is (1 - ink)(1 - K), rounded.
void cmyk16ToBgr(const std::uint8_t* in, std::uint8_t* out, std::uint32_t count);

// `count` pixels of libtiff's RGBA raster (premultiplied) over white into
// 8-bit B, G, R.
void rgbaOnWhiteToBgr(const std::uint32_t* in, std::uint8_t* out, std::uint32_t count);

} // namespace pix::detail
