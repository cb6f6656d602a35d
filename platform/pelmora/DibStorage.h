// The library's own block behind a TDib. Internal to platform/pelmora.
#pragma once

#include "platform/pelmora/TDib.h"

#include <cstddef>
#include <cstdint>

namespace pix::detail {

struct DibStorage {
    BITMAPINFO info;
    std::uint8_t* pixels = nullptr; // calloc'ed, freed by deldib
    std::size_t pixelBytes = 0;
    HPALETTE palette = nullptr;
};

// Bytes per stored row for a width and depth, 4-byte aligned; 0 when it does
// not fit 32 bits. Formed in 64 bits on purpose.
std::int64_t dibLineBytes(std::int64_t width, int bitCount);

// Makes a record around a fresh zeroed block; Bits nullptr on failure.
// The header's biSizeImage and resolution are set; the colour table is zero.
TDib allocateDib(std::int32_t width, std::int32_t height, int bitCount);

// A GDI palette for the first colorCount entries of the record's colour
// table; sets UsesPalette and Palette. Used for indexed images read from files.
void attachPalette(TDib& dib, int colorCount);

// Row y counted from the image's top; records store their rows bottom-up.
inline std::uint8_t* rowFromTop(const TDib& dib, std::int32_t y) {
    return dib.Bits + std::ptrdiff_t(dib.Info->bmiHeader.biHeight - 1 - y) * dib.LineBytes;
}

} // namespace pix::detail
