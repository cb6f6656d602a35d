// What the editor and the scan helper process say about scanners: the
// devices, what one can do, the settings of a scan and how it ended. Plain
// values; no SANE and no process in here.
#pragma once

#include "platform/pelmora/DibOwner.h"
#include "platform/scan/core/HelperTexts.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pix::scan {

struct ScannerInfo {
    std::string name; // SANE's device name, e.g. "test:0" or "airscan:e0:..."
    std::string vendor;
    std::string model;
    std::string type; // "flatbed scanner", "virtual device", ...
};

// Maker and model ("Noname frontend-tester"), or SANE's name when the device
// gives neither.
std::string deviceTitle(const ScannerInfo& info);

enum class ScanMode { Color, Gray, LineArt };

// Millimetres from the device's top-left corner.
struct ScanAreaMm {
    double left = 0, top = 0, right = 0, bottom = 0;
};

struct DeviceCapabilities {
    bool color = false;
    bool gray = false;
    bool lineArt = false;
    int minDpi = 0;
    int maxDpi = 0;
    std::vector<int> dpiList;       // empty when any value in [minDpi, maxDpi] goes
    std::optional<ScanAreaMm> area; // the largest area, when the device has one
};

struct ScanSettings {
    ScanMode mode = ScanMode::Color;
    int dpi = 300;
    std::optional<ScanAreaMm> area; // nullopt: the device's default area
};

enum class ScanOutcome { Image, Cancelled, Failed };

struct ScanResult {
    ScanOutcome outcome = ScanOutcome::Failed;
    DibOwner image; // with Outcome::Image
    // German: why, with Outcome::Failed; with Outcome::Cancelled when the
    // device ignored the cancel and had to be cut off.
    std::string message;
};

// Bytes of the current frame, updated while scanning, read by the UI.
struct ScanProgress {
    std::atomic<std::int64_t> received{0};
    std::atomic<std::int64_t> expected{0}; // 0: not known
    std::atomic<int> frame{0};
    // steady_clock time (ns since its epoch) when bytes last arrived.
    std::atomic<std::int64_t> lastByteNs{0};
};

// Tests only (a fake device fault, for what the test backend cannot do):
// once the frame has passed afterBytes, each successful read gives this SANE
// status instead.
struct ReadFault {
    int saneStatus = 0;
    std::int64_t afterBytes = 0;
};

// The German messages both sides give (the helper's words; the editor shows
// them through TranslateHelperText).
inline constexpr const char* NoDataText = helper_text::NoData;
inline constexpr const char* OutOfMemoryText = helper_text::OutOfMemory;

} // namespace pix::scan
