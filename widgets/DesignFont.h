// The font the fixed-geometry windows were laid out for: a sans-serif at
// 8 points, 11 pixels high. Liberation Sans has the advance widths of the
// face the control widths were made for, so every caption fits its control
// whatever the desktop's own font is. Set it on a window before sizing
// controls to their captions (adjustSize).
#pragma once

#include <QFont>

namespace pix {

// Liberation Sans at 11 pixels (the nearest sans-serif if it is missing).
QFont DesignFont();

} // namespace pix
