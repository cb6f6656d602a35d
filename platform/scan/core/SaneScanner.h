// The scanner library's view of SANE, which runs in the scan helper process
// (ScanHelperProcess): the library's lifetime (one helper), the device list,
// one opened device with the options a user sets before scanning, and a
// blocking scan that can be cancelled from another thread. A helper that
// hangs or dies costs only the call or scan under way: it is ended, and the
// next acquire() starts a fresh one. A helper that ended after delivering a
// scan's result (its backend hung in the cleanup) is replaced on the
// device's next call, which opens the device again with the options set
// so far.
#pragma once

#include "platform/scan/core/ScanProtocol.h"
#include "platform/scan/core/ScanTypes.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace pix::scan {

class ScanHelperProcess;

// One scan helper (sane_init in it) for as long as a holder lives.
class SaneLibrary {
public:
    // The running helper, or a fresh one; nullptr with a German message when
    // it cannot start.
    // stop (when given) set from another thread gives up the start.
    static std::shared_ptr<SaneLibrary> acquire(std::string* error,
                                                const std::atomic<bool>* stop = nullptr);
    ~SaneLibrary();
    SaneLibrary(const SaneLibrary&) = delete;
    SaneLibrary& operator=(const SaneLibrary&) = delete;

    // Local and network devices. Empty when there are none or the helper
    // has gone.
    std::vector<ScannerInfo> devices() const;

    // Any thread: ends the helper now; a call waiting for it returns with
    // nothing. Used when the user cancels a step that does not end.
    void abandon();
    bool alive() const;
    pid_t helperPid() const;

    // The current helper; restart() replaces one that has ended.
    std::shared_ptr<ScanHelperProcess> helper() const;
    std::shared_ptr<ScanHelperProcess> restart(std::string* error);

private:
    explicit SaneLibrary(std::shared_ptr<ScanHelperProcess> helper);
    mutable std::mutex mutex_;
    std::shared_ptr<ScanHelperProcess> helper_;
};

// One opened device of a library (one at a time per library).
class SaneDevice {
public:
    // nullptr with a German message naming the device (title, or its name)
    // and the cause when it cannot be opened.
    static std::unique_ptr<SaneDevice> open(std::shared_ptr<SaneLibrary> library,
                                            const std::string& name, std::string* error,
                                            const std::string& title = {});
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

    // Scans one image; blocks. The result owns the image. After cancel() it
    // returns within 2 s: a helper that has not ended the scan by then is
    // killed.
    ScanResult scan(ScanProgress& progress);
    // Ends a running scan from any thread; scan() then gives Cancelled.
    void cancel();

    // A scan whose bytes stop coming for this long is given up (the helper
    // is ended): a device that stalls for good.
    void setStallLimit(std::chrono::milliseconds limit) { stallLimit_ = limit; }

    // Tests only: a fake device fault (ReadFault), or none.
    void setReadFaultForTesting(std::optional<ReadFault> fault);

private:
    SaneDevice(std::shared_ptr<SaneLibrary> library, std::shared_ptr<ScanHelperProcess> helper,
               std::string name);
    // The helper the device is open in: after a helper has ended, a fresh
    // one with the device opened again and the settings replayed; nullptr
    // when that fails.
    std::shared_ptr<ScanHelperProcess> openHelper() const;
    // Remembers a setting request that succeeded, for a replay.
    void remember(const protocol::Writer& request);

    std::shared_ptr<SaneLibrary> library_;
    mutable std::shared_ptr<ScanHelperProcess> helper_;
    std::string name_;
    std::vector<protocol::Writer> settings_; // requests that succeeded, in order
    std::atomic<bool> cancelRequested_{false};
    std::atomic<std::int64_t> cancelAtNs_{0};
    std::chrono::milliseconds stallLimit_{std::chrono::seconds(90)};
};

} // namespace pix::scan
