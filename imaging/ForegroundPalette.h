// Selects a palette into a device context as its foreground palette and
// realizes it; selects the palette it replaced back when it goes out of scope.
#pragma once

#include "platform/gdi/Gdi.h"

namespace pix {

class ForegroundPalette final {
public:
    ForegroundPalette(HDC dc, HPALETTE palette) : dc_(dc), saved_(SelectPalette(dc, palette, 0)) {
        RealizePalette(dc);
    }
    ~ForegroundPalette() {
        // A failed selection changed nothing and leaves nothing to restore.
        if (saved_ != nullptr)
            SelectPalette(dc_, saved_, 0);
    }
    ForegroundPalette(const ForegroundPalette&) = delete;
    ForegroundPalette& operator=(const ForegroundPalette&) = delete;

private:
    HDC dc_;
    HPALETTE saved_;
};

} // namespace pix
