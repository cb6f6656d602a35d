#include "editor/core/EditorState.h"

namespace pix {

namespace {

// BreitEd x ZoomEd / 100, or 0 when either is not a usable value yet.
double WidthOnPhoto(double breitEd, int zoomEd) {
    if (!(breitEd > 0.0) || zoomEd <= 0)
        return 0.0;
    return breitEd * double(zoomEd) / 100.0;
}

void DragStep(EditorState& state, int x, int y, double breitEd) {
    // The scale is breitEd / FrameWidthPx mm per view pixel; without a frame
    // (view too small) or a width there is no scale and the image stays put.
    if (state.FrameWidthPx <= 0 || !(breitEd > 0.0))
        return;
    const double b = breitEd;
    const double fw = double(state.FrameWidthPx);
    state.ImageOffsetX = b * (double(x) - double(state.DragStartX)) / fw + state.DragStartOffsetX;
    state.ImageOffsetY = b * (double(y) - double(state.DragStartY)) / fw + state.DragStartOffsetY;
}

} // namespace

void ApplyWidthChange(EditorState& state, double breitEd, int zoomEd) {
    const double width = WidthOnPhoto(breitEd, zoomEd);
    if (width > 0.0)
        state.ImageWidthMm = width;
}

void ApplyZoomChange(EditorState& state, double breitEd, double hochEd, int zoomEd) {
    // A 0 typed into the zoom or width edit leaves the state alone, so
    // ImageWidthMm always keeps the last usable width and is never 0. When
    // the value becomes usable again, the ratio new / old is taken against
    // that width: typing 100 -> 0 -> 05 scales about the centre exactly as
    // 100 -> 5 would, and no division by zero or NaN offset can arise.
    const double old = state.ImageWidthMm;
    const double width = WidthOnPhoto(breitEd, zoomEd);
    if (width <= 0.0 || !(old > 0.0))
        return;
    const double halfW = breitEd / 2.0;
    const double halfH = hochEd / 2.0;
    state.ImageWidthMm = width;
    state.ImageOffsetX = (state.ImageOffsetX - halfW) * width / old + halfW;
    state.ImageOffsetY = (state.ImageOffsetY - halfH) * width / old + halfH;
}

void DragDown(EditorState& state, int x, int y) {
    state.Dragging = true;
    state.DragStartX = x;
    state.DragStartY = y;
    state.DragStartOffsetX = state.ImageOffsetX;
    state.DragStartOffsetY = state.ImageOffsetY;
}

bool DragMove(EditorState& state, int x, int y, double breitEd) {
    if (!state.Dragging)
        return false;
    DragStep(state, x, y, breitEd);
    return true;
}

bool DragUp(EditorState& state, int x, int y, double breitEd) {
    if (!state.Dragging)
        return false;
    state.Dragging = false;
    DragStep(state, x, y, breitEd);
    return true;
}

} // namespace pix
