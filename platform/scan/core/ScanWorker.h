// One scan on a thread of its own, so the window stays responsive. The
// device is shared with the UI only for cancel(); the progress counters are
// shared with whoever shows them, so they outlive the worker.
#pragma once

#include "platform/scan/core/SaneScanner.h"

#include <functional>
#include <memory>
#include <thread>

namespace pix::scan {

class ScanWorker {
public:
    // Called once on the worker thread when the scan has ended.
    using Finished = std::function<void(ScanResult)>;

    ScanWorker(std::shared_ptr<SaneDevice> device, Finished finished);
    // Cancels a scan still running and waits for the thread.
    ~ScanWorker();
    ScanWorker(const ScanWorker&) = delete;
    ScanWorker& operator=(const ScanWorker&) = delete;

    void cancel();
    const ScanProgress& progress() const { return *progress_; }
    std::shared_ptr<const ScanProgress> sharedProgress() const { return progress_; }

private:
    std::shared_ptr<SaneDevice> device_;
    std::shared_ptr<ScanProgress> progress_ = std::make_shared<ScanProgress>();
    std::atomic<bool> done_{false};
    std::jthread thread_;
};

} // namespace pix::scan
