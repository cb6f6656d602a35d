// What an HWND stands for: a window of the Qt side, reached as a QObject so
// this layer needs no Widgets. The desktop window has no object. Whoever
// makes a WindowHandle for a window owns it and keeps it alive as long as
// the window may be named as an owner (message boxes, file dialogs).
#pragma once

#include "platform/gdi/Gdi.h"

class QObject;

namespace pix {

struct WindowHandle {
    QObject* object = nullptr; // the QWidget (or window) behind the handle; not owned
};

} // namespace pix
