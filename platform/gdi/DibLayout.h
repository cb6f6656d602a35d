// How a BITMAPINFO lays out its pixels, and the conversion of its rows to
// Format_RGB32 (0xFFRRGGBB). Internal to platform/gdi.
#pragma once

#include "platform/gdi/Gdi.h"

#include <QRgb>
#include <array>
#include <cstdint>

namespace pix::detail {

enum class DibFormat {
    Indexed1,
    Indexed4,
    Indexed8,
    Masked16, // 16 bits, BI_RGB (5-5-5) or BI_BITFIELDS
    Bgr24,
    Bgrx32,   // 32 bits with the 8-8-8 layout (BI_RGB, or BI_BITFIELDS with those masks)
    Masked32, // 32 bits, other BI_BITFIELDS masks
};

struct ChannelMask {
    int shift = 0; // right shift that brings the channel's index bits to bit 0
    std::uint32_t indexMask = 0;
    // index -> 8-bit value; only the entries up to indexMask are set. Not
    // zeroed on construction: a layout is made per transfer, once per row
    // for the line copiers.
    std::array<std::uint8_t, 256> expand;
};

struct DibLayout {
    DibFormat format = DibFormat::Bgr24;
    int width = 0;
    int height = 0; // |biHeight|
    bool topDown = false;
    std::int64_t stride = 0; // bytes per row, 4-byte aligned
    // Indexed formats: colour table as RGB32, filled by describeDib (not
    // zeroed on construction, for the same reason as expand).
    std::array<QRgb, 256> table;
    // 8 bits, DIB_RGB_COLORS, a full table: the header's own colour quads,
    // read in place instead of table (which is then not filled).
    const std::uint8_t* quads = nullptr;
    ChannelMask red, green, blue; // masked formats
};

// Reads and checks info. DIB_PAL_COLORS takes the colours from the palette
// selected into dc. False for what cannot be drawn: bad sizes, compressed or
// unknown formats, bad masks.
bool describeDib(const BITMAPINFO* info, UINT usage, HDC dc, DibLayout& layout);

// Start of a row counted from the DIB's top (row 0 is the top row).
inline const std::uint8_t* dibRow(const DibLayout& layout, const void* bits, int rowFromTop) {
    const int stored = layout.topDown ? rowFromTop : layout.height - 1 - rowFromTop;
    return static_cast<const std::uint8_t*>(bits) + layout.stride * stored;
}

// out[i] = pixel (x + i) of row, for i in [0, count).
void convertSpan(const DibLayout& layout, const std::uint8_t* row, int x, int count, QRgb* out);
// out[i] = pixel columns[i] of row, for i in [0, count).
void gatherSpan(const DibLayout& layout, const std::uint8_t* row, const int* columns, int count,
                QRgb* out);

// Bytes per row of a DIB, 4-byte aligned; formed in 64 bits on purpose.
inline std::int64_t dibStride(std::int64_t width, int bitCount) {
    return ((width * bitCount + 31) / 32) * 4;
}

} // namespace pix::detail
