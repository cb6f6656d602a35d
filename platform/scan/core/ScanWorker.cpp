/*
 * Runs one blocking scan on its own thread and passes the result to a callback, setting done_
 * first so that a later cancel leaves the device alone.
 */
#include "platform/scan/core/ScanWorker.h"

namespace pix::scan {

ScanWorker::ScanWorker(std::shared_ptr<SaneDevice> device, Finished finished)
    : device_(std::move(device)) {
    thread_ = std::jthread([this, finished = std::move(finished)] {
        ScanResult result = device_->scan(*progress_);
        done_ = true;
        finished(std::move(result));
    });
}

// Must not run on the worker thread, so the finished callback may not destroy its worker: the join
// would wait for itself.
ScanWorker::~ScanWorker() {
    cancel();
    if (thread_.joinable())
        thread_.join();
}

void ScanWorker::cancel() {
    if (!done_)
        device_->cancel();
}

} // namespace pix::scan
