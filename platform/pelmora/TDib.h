// The image record shared by every part of the program.
//
// A TDib is a plain value: copies refer to the same memory. Only the image
// library allocates that memory; a record that holds an image (Bits != nullptr)
// is released exactly once with deldib(), and its copies die with it. A record
// whose Bits is nullptr holds nothing and is dropped without deldib().
#pragma once

#include "platform/gdi/Gdi.h"

#include <cstdint>

namespace pix {

namespace detail {
struct DibStorage; // the library's own block: header, colour table, pixels, palette
}

struct TDib {
    // Header and colour table; owned by the library, valid while the record lives.
    BITMAPINFO* Info = nullptr;
    // Pixel rows, bottom-up, LineBytes apart (4-byte aligned); nullptr = no image.
    std::uint8_t* Bits = nullptr;
    std::int32_t LineBytes = 0;
    // 1: select and realize Palette before drawing.
    std::uint8_t UsesPalette = 0;
    HPALETTE Palette = nullptr;
    // The library's own.
    detail::DibStorage* Storage = nullptr;
};

} // namespace pix
