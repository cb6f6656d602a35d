// Which of DrawDib's ways draws an image on a device.
#pragma once

namespace pix {

enum class DibDrawPath {
    Halftone, // the image library halftones, the device copies
    Lines24,  // the 24-bit line copier
    Lines8,   // the 8-bit line copier
    Direct,   // the device's StretchDIBits, with its fallbacks
};

struct DibPathInputs {
    int bitCount = 0;           // the image's depth
    bool printer = false;       // the device is a raster printer
    bool halftone = false;      // the caller asked for halftoning
    int screenBitsPerPixel = 0; // the display's depth
};

// The first match of: 24 bits on a display of 8 bits or fewer with halftoning
// asked -> Halftone (printers too); 24 bits -> Lines24 and 8 bits -> Lines8
// unless printing; anything else -> Direct.
DibDrawPath ChooseDibDrawPath(const DibPathInputs& in);

} // namespace pix
