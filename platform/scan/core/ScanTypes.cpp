/*
 * Joins a scanner's vendor and model with a space, or gives its name when both are empty.
 */
#include "platform/scan/core/ScanTypes.h"

namespace pix::scan {

std::string deviceTitle(const ScannerInfo& info) {
    std::string title = info.vendor;
    if (!info.model.empty())
        title += (title.empty() ? "" : " ") + info.model;
    return title.empty() ? info.name : title;
}

} // namespace pix::scan
