// Truncation of floating-point pixel values to int, toward zero, saturating
// at the int range (NaN gives 0) so that absurd states never overflow.
#pragma once

#include <climits>
#include <cmath>

namespace pix {

template <typename Real> int TruncToInt(Real value) {
    if (std::isnan(value))
        return 0;
    if (value >= Real(INT_MAX))
        return INT_MAX;
    if (value <= Real(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value); // truncates toward zero
}

} // namespace pix
