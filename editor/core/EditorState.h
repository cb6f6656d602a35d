// The editor's working state and what its inputs do to it.
//
// Lengths are photo millimetres measured from the frame's top-left corner, x
// to the right, y downwards. Every function here is pure: it reads the
// controls' current values as arguments and changes only the state it is given.
#pragma once

#include <cstdint>

namespace pix {

struct EditorState {
    double DragStartOffsetX = 0.0; // ImageOffsetX when the current drag began, mm
    double DragStartOffsetY = 0.0; // ImageOffsetY when the current drag began, mm
    double ImageOffsetX = 0.0;     // image's left edge relative to the frame's, mm
    double ImageOffsetY = 0.0;     // image's top edge relative to the frame's, mm
    double ImageWidthMm = 35.0;    // width of the whole image on the photo, mm
    // The image turned about its centre, degrees, counter-clockwise as seen
    // (editor/core/ImageRotation.h); 0 draws and renders exactly as unturned.
    double RotationDegrees = 0.0;
    bool Dragging = false;
    std::int32_t DragStartX = 0; // view pixels where the drag began
    std::int32_t DragStartY = 0;
    std::int32_t FrameWidthPx = 0; // frame width in view pixels, written by every repaint
};

// BreitEdChange / HochEdChange: ImageWidthMm := breitEd * zoomEd / 100; the
// offsets stay in millimetres. A width or zoom of 0 or below (typed, before
// the edit clamps it) leaves the state as it was.
void ApplyWidthChange(EditorState& state, double breitEd, int zoomEd);

// ZoomEdChange: sets ImageWidthMm := breitEd * zoomEd / 100 and rescales the
// offsets about the frame's centre (breitEd / 2, hochEd / 2), so the image
// point under the centre stays there. Leaves the state as it was when the
// new width is not positive (zoom or width 0 typed).
void ApplyZoomChange(EditorState& state, double breitEd, double hochEd, int zoomEd);

// Mouse down in the view (any button): starts a drag at (x, y). No repaint.
void DragDown(EditorState& state, int x, int y);

// Mouse move: while dragging, moves the image by breitEd / FrameWidthPx mm per
// view pixel in both directions. Returns true when a drag is in progress (the
// caller repaints), false otherwise (nothing changed).
bool DragMove(EditorState& state, int x, int y, double breitEd);

// Mouse up: while dragging, ends the drag, then takes the last step as
// DragMove does. Returns true when a drag was in progress (repaint).
bool DragUp(EditorState& state, int x, int y, double breitEd);

} // namespace pix
