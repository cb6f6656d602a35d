// The MessageBox seam's handler for the real program: a QMessageBox with the
// platform's standard buttons and icons (their captions from Qt's own
// translations). A request without caption gets the application's title.
#pragma once

#include "platform/gdi/MessageBoxSeam.h"

#include <QString>

namespace pix {

// MessageBox for the program's own texts (translated, hence QString); a null
// caption gives the box the system's default title.
int MessageBox(HWND owner, const QString& text, const QString& caption, UINT type);

// Shows the box modally and returns IDOK, IDCANCEL, IDYES, IDNO, ... Escape
// and the close button give the box's cancel answer (IDCANCEL where the box
// has Cancel, the only button's id for a one-button box).
int ShowQtMessageBox(const MessageBoxRequest& request);

// Makes ShowQtMessageBox the MessageBox handler; returns the one replaced.
MessageBoxHandler InstallQtMessageBox();

} // namespace pix
