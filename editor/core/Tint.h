// Translucent tint: every pixel of a four-cornered area mixed 65 % with its own
// colour and 35 % with a given colour; the rest of the canvas is left alone.
#pragma once

#include "editor/core/InclusiveRect.h"
#include "platform/gdi/GdiTypes.h"

namespace pix {

class Canvas;

// trunc(own * 0.65 + tint * 0.35) in double, truncated toward zero.
BYTE TintChannel(BYTE own, BYTE tint);
// The mix applied to each of red, green and blue of a COLORREF.
COLORREF TintColor(COLORREF own, COLORREF tint);

// Tints the area whose outline runs P1 -> P2 -> P4 -> P3 -> P1 (its inside and
// its one-pixel outline). The block is read from the canvas ignoring the clip
// region and written back through DrawDib, which obeys it. Color is a COLORREF
// (red in the low byte). Any failure is swallowed: the canvas then keeps what
// had been drawn back; every temporary is released in every case.
void HighLightRectYellow(Canvas& canvas, int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4,
                         int Y4, COLORREF Color);

// The rectangle form: P1 = top-left, P2 = top-right, P3 = bottom-left,
// P4 = bottom-right, so both Right and Bottom are tinted.
void HighLightRectYellow2(Canvas& canvas, const InclusiveRect& rect, COLORREF Color);

} // namespace pix
