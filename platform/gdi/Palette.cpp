// Logical palettes. On a true-colour raster a palette only records its
// entries; selecting and realizing it is tracked so callers can restore it.
#include "platform/gdi/GdiObjects.h"

#include <new>

namespace pix {

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    if (palette == nullptr || palette->palNumEntries == 0 || palette->palNumEntries > 256)
        return nullptr;
    auto* p = new (std::nothrow) GdiPalette;
    if (p == nullptr)
        return nullptr;
    p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return p;
}

BOOL DeleteObject(HPALETTE palette) {
    if (palette == nullptr)
        return 0;
    delete palette;
    return 1;
}

} // namespace pix
