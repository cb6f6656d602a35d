// The process's resident memory as Linux reports it in /proc/self, for the
// benchmarks' peak-memory figures.
#pragma once

#include <fstream>
#include <string>

namespace pix {

// A "Vm…:" line of /proc/self/status in KiB ("VmRSS": now; "VmHWM": the
// peak since the start or the last ResetResidentPeak), or -1.
inline long ResidentKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return -1;
}

// Sets the peak ("VmHWM") to the current resident size; false when the
// system does not allow it.
inline bool ResetResidentPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return bool(clear);
}

} // namespace pix
