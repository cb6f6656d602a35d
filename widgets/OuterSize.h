// A window's size including the window manager's frame. The frame is known
// only once the window manager has taken the shown window (on X11 after it
// has been mapped), so the size is applied twice: at once, with the frame
// known so far (often none: the client area gets the whole size), and again
// when the frame appears.
#pragma once

#include <QMargins>
#include <QSize>

class QWidget;

namespace pix {

// The client size that gives a window with these frame margins the outer
// size outer; never negative.
QSize ClientSizeForOuterSize(QSize outer, QMargins frame);

// The frame margins the window has now (none while it has no frame).
QMargins FrameMargins(const QWidget& window);

// Sizes window so that its outer size is outer: now, and once more when the
// window manager's frame appears. The late step is dropped when someone else
// (the user, the window manager) has resized the window in between.
void ApplyOuterSize(QWidget& window, QSize outer);

} // namespace pix
