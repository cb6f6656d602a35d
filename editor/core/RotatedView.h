// The view's image when it is turned: every visible pixel of the frame takes
// the source pixel its centre falls on (nearest neighbour, as the unturned
// view draws), found row by row by stepping the inverse map, so the cost
// follows the frame's visible pixels, not the image's size or the zoom.
#pragma once

#include "editor/core/FrameFit.h"
#include "platform/gdi/Gdi.h"

namespace pix {

struct EditorPicture;

// Draws picture's image placed by the placement rule and turned by
// picture.State.RotationDegrees into the frame of the memory DC dc (the
// frame's white shows where the image does not reach). Colours go to the
// raster as they are (no halftoning for displays of few colours).
void DrawTurnedImage(HDC dc, const FrameRect& frame, const EditorPicture& picture);

} // namespace pix
