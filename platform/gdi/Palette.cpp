// Logical palettes. On a true-colour raster a palette only records its
// entries; selecting and realizing it is tracked so callers can restore it.
#include "platform/gdi/GdiObjects.h"

#include <new>
#include <utility>

namespace pix {

namespace {

// GDI's DEFAULT_PALETTE: the twenty static colours.
GdiPalette makeDefaultPalette() {
    static constexpr BYTE colours[20][3] = {
        {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
        {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
    };
    // Lives for the process: left out of the live count.
    GdiPalette palette(detail::LiveGdiObject::Counting::Uncounted);
    palette.stock = true;
    for (const auto& c : colours)
        palette.entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
    return palette;
}

} // namespace

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    if (palette == nullptr || palette->palNumEntries == 0 || palette->palNumEntries > 256)
        return nullptr;
    auto* p = new (std::nothrow) GdiPalette;
    if (p == nullptr)
        return nullptr;
    p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return p;
}

HPALETTE GetDefaultPalette() {
    static GdiPalette palette = makeDefaultPalette();
    return &palette;
}

BOOL DeleteObject(HPALETTE palette) {
    if (palette == nullptr)
        return 0;
    if (palette->stock)
        return 1; // stock objects survive DeleteObject, as in GDI
    delete palette;
    return 1;
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground) {
    if (dc == nullptr || palette == nullptr)
        return nullptr;
    dc->paletteBackground = forceBackground != 0;
    return std::exchange(dc->palette, palette);
}

UINT RealizePalette(HDC dc) {
    if (dc == nullptr)
        return UINT(GDI_ERROR);
    return dc->palette == nullptr ? 0 : UINT(dc->palette->entries.size());
}

HPALETTE CurrentPalette(HDC dc) {
    return dc == nullptr ? nullptr : dc->palette;
}

} // namespace pix
