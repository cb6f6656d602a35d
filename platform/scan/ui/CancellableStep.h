// A step of the scanner library that may take long or never end (looking
// for network scanners, connecting to one): it runs on a worker thread
// behind a modal dialog, shown at once, that says what is going on and has
// "Abbrechen". Abbrechen calls abandon, which must make the work return
// soon (the scan helper is ended); the step then counts as cancelled. The
// windows keep painting; the dialog is what takes the input meanwhile.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace pix::scan {

// True when work ran to its end, false when the user cancelled.
bool RunCancellableStep(QWidget* owner, const QString& dialogName, const QString& text,
                        const std::function<void()>& work, const std::function<void()>& abandon);

} // namespace pix::scan
