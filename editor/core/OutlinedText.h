// White text with a black outline, readable on any background.
#pragma once

#include <QString>

namespace pix {

class Canvas;

// Draws text with its top-left at (X, Y) in the canvas's current font: sixteen
// black copies at (X + dx, Y + dy) for dx, dy in -1 .. +2 (dx outer), then the
// text in white at (X, Y). Leaves the canvas's font colour white. With a
// transparent background the glyphs are rendered once per font and text and
// kept for the process (thread-safe); the pixels are those of the copies.
void OutlinedTextOut(Canvas& canvas, int X, int Y, const QString& Text);

} // namespace pix
