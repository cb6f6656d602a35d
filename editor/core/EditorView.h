// The editor view, drawn off screen: grey surround, the crop frame fitted and
// centred, the image placed in it and clipped to it, and the template.
#pragma once

#include "platform/gdi/GdiHandles.h"

namespace pix {

struct EditorPicture;

struct RenderedView {
    // VW x VH, compatible with the display; nullptr when it could not be made
    // (a view of no size, or memory short). Not selected into any DC.
    UniqueBitmap Bitmap;
    // The fitted frame's width, to be stored in EditorState::FrameWidthPx.
    int FrameWidthPx = 0;
};

// Draws the whole view into a new bitmap of viewWidth x viewHeight made
// compatible with displayDc (nullptr: the display). The caller shows it in one
// step and frees it. Labels need a QGuiApplication (fonts).
RenderedView RenderEditorView(HDC displayDc, int viewWidth, int viewHeight,
                              const EditorPicture& picture);

} // namespace pix
