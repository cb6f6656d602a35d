// The framing assistant's lines under "Schablone anzeigen" and the status
// bar's summary: what a finished face search reports, or where the search
// stands.
#pragma once

#include "editor/core/FaceMeasurements.h"

#include <cstddef>
#include <span>

class QLabel;
class QStatusBar;

namespace pix {

// The first withReasonRow lines show their reason on a second row; the ones
// after them get the line cut to their width, the whole line in the tool tip.
void ShowFramingReport(std::span<QLabel* const> lines, std::size_t withReasonRow,
                       QStatusBar& status, const FramingReport& report);

// No face to measure: the first line (and the status bar) says whether the
// search still runs, could not run, or found none; the others are empty.
void ShowFaceSearchState(std::span<QLabel* const> lines, QStatusBar& status, bool running,
                         bool failed, bool searched);

} // namespace pix
