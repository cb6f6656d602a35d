/*
 * Chooses the drawing path from plain values alone, without touching a device.
 */
#include "imaging/DibDrawPath.h"

namespace pix {

DibDrawPath ChooseDibDrawPath(const DibPathInputs& in) {
    // Must come first: the next test would take these images on any non-printer.
    if (in.bitCount == 24 && in.screenBitsPerPixel <= 8 && in.halftone)
        return DibDrawPath::Halftone;
    if (in.bitCount == 24 && !in.printer)
        return DibDrawPath::Lines24;
    if (in.bitCount == 8 && !in.printer)
        return DibDrawPath::Lines8;
    return DibDrawPath::Direct;
}

} // namespace pix
