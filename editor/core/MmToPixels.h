// Millimetres to device pixels, shared by the passport photo and the sheet so
// both agree to the pixel.
#pragma once

namespace pix {

// Millimetres per inch used for every millimetre-to-pixel conversion.
inline constexpr long double MmPerInch = 25.39995L;

// trunc(mm / 25.39995 * dpi): the quotient first, then the product, both in
// extended precision, truncated toward zero (never rounded). 35 mm at 3003 dpi
// is 4138 pixels. Results beyond the int range saturate at its limits.
int MmToPixels(double mm, int dpi);

} // namespace pix
