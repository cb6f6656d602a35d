// The objects behind the device layer's handles. Internal to platform/gdi and
// its tests; callers use the handle functions of Gdi.h.
#pragma once

#include "platform/gdi/Gdi.h"

#include <vector>

namespace pix {

struct GdiPalette {
    std::vector<PALETTEENTRY> entries;
};

} // namespace pix
