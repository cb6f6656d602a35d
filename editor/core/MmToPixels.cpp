/*
 * Converts millimetres to whole device pixels: 35 mm at 600 dpi is 826.77, giving 826.
 */
#include "editor/core/MmToPixels.h"

#include "editor/core/Truncate.h"

namespace pix {

int MmToPixels(double mm, int dpi) {
    const long double inches = static_cast<long double>(mm) / MmPerInch;
    return TruncToInt(inches * static_cast<long double>(dpi));
}

} // namespace pix
