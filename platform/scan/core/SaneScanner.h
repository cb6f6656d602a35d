// The SANE side of the scanner library: the library's lifetime, the device
// list, one opened device with the options a user sets before scanning, and
// a blocking scan that feeds a FrameAssembler and can be cancelled from
// another thread.
#pragma once

#include "platform/pelmora/DibOwner.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pix::scan {

struct ScannerInfo {
    std::string name; // SANE's device name, e.g. "test:0" or "airscan:e0:..."
    std::string vendor;
    std::string model;
    std::string type; // "flatbed scanner", "virtual device", ...
};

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
    DibOwner image;      // with Outcome::Image
    std::string message; // German, with Outcome::Failed
};

// Bytes of the current frame, updated while scanning, read by the UI.
struct ScanProgress {
    std::atomic<std::int64_t> received{0};
    std::atomic<std::int64_t> expected{0}; // 0: not known
    std::atomic<int> frame{0};
    // steady_clock time (ns since its epoch) when bytes last arrived.
    std::atomic<std::int64_t> lastByteNs{0};
};

// sane_init for as long as a holder lives (sane_exit after the last one).
class SaneLibrary {
public:
    // nullptr with a German message when SANE cannot start.
    static std::shared_ptr<SaneLibrary> acquire(std::string* error);
    ~SaneLibrary();
    SaneLibrary(const SaneLibrary&) = delete;
    SaneLibrary& operator=(const SaneLibrary&) = delete;

    // Local and network devices. Empty when there are none.
    std::vector<ScannerInfo> devices() const;

private:
    SaneLibrary() = default;
};

class SaneDevice {
public:
    // nullptr with a German message naming the cause when it cannot be opened.
    static std::unique_ptr<SaneDevice> open(std::shared_ptr<SaneLibrary> library,
                                            const std::string& name, std::string* error);
    ~SaneDevice();
    SaneDevice(const SaneDevice&) = delete;
    SaneDevice& operator=(const SaneDevice&) = delete;

    DeviceCapabilities capabilities() const;
    // Mode, resolution (the nearest the device offers) and area.
    bool apply(const ScanSettings& settings, std::string* error);
    // Any option by its SANE name: a string, or a number (int, fixed or bool).
    bool setOption(std::string_view name, std::string_view value);
    bool setOption(std::string_view name, double value);
    // The resolution the device will scan at.
    int dpi() const;

    // Scans one image; blocks. The result owns the image.
    ScanResult scan(ScanProgress& progress);
    // Ends a running scan from any thread; scan() then gives Cancelled.
    void cancel();

    // Tests only (a fake device fault, for what the test backend cannot do):
    // asked after each successful read with the bytes of the frame so far;
    // a SANE status it returns replaces that read's result.
    using ReadFault = std::function<std::optional<int>(std::int64_t frameBytes)>;
    void setReadFaultForTesting(ReadFault fault);

private:
    struct Impl;
    explicit SaneDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace pix::scan
