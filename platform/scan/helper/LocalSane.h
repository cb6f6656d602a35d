// SANE itself, inside the scan helper process only: the library's lifetime,
// the device list, one opened device with the options a user sets before
// scanning, and a blocking scan that feeds a FrameAssembler and can be
// cancelled from another thread.
#pragma once

#include "platform/scan/core/ScanTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pix::scan {

// sane_init for as long as a holder lives (sane_exit after the last one).
class LocalSaneLibrary {
public:
    // nullptr with a German message when SANE cannot start.
    static std::shared_ptr<LocalSaneLibrary> acquire(std::string* error);
    ~LocalSaneLibrary();
    LocalSaneLibrary(const LocalSaneLibrary&) = delete;
    LocalSaneLibrary& operator=(const LocalSaneLibrary&) = delete;

    // Local and network devices. Empty when there are none.
    std::vector<ScannerInfo> devices() const;

private:
    LocalSaneLibrary() = default;
};

class LocalSaneDevice {
public:
    // nullptr with a German message giving the cause when it cannot be opened.
    static std::unique_ptr<LocalSaneDevice> open(std::shared_ptr<LocalSaneLibrary> library,
                                                 const std::string& name, std::string* error);
    ~LocalSaneDevice();
    LocalSaneDevice(const LocalSaneDevice&) = delete;
    LocalSaneDevice& operator=(const LocalSaneDevice&) = delete;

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
    // After scan(): the sane_cancel SANE wants before the next start. Apart,
    // because a backend may hang here after the result is known.
    void endScan();
    // Ends a running scan from any thread; scan() then gives Cancelled.
    void cancel();

    // Tests only: the fake fault of ReadFault, or none.
    void setReadFaultForTesting(std::optional<ReadFault> fault);

private:
    struct Impl;
    explicit LocalSaneDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace pix::scan
