// The application's current printer: one QPrinter for the run, at the
// printer's own resolution. It starts as the system's default printer; the
// set-up dialog of "Drucker einrichten..." changes it, and its settings stay
// for the rest of the run. Needs a QGuiApplication; lives until it ends.
#pragma once

class QPrinter;

namespace pix {

QPrinter& CurrentPrinter();

} // namespace pix
