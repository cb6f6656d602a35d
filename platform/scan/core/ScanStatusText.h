// German texts for what a scanner reports, naming the cause.
#pragma once

#include <string>

namespace pix::scan {

// The message for a SANE status other than success, EOF or cancel.
std::string ScanStatusText(int saneStatus);

} // namespace pix::scan
