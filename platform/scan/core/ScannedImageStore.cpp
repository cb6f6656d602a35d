/*
 * Parks images in a map under a running number, with one mutex held through each call, so that one
 * thread can deposit while another takes.
 */
#include "platform/scan/core/ScannedImageStore.h"

namespace pix::scan {

std::uint32_t ScannedImageStore::deposit(DibOwner image) {
    const std::lock_guard lock(mutex_);
    // After 4294967295 the counter wraps to 0, which is skipped, as are numbers whose image still
    // waits.
    do
        ++next_;
    while (next_ == 0 || images_.contains(next_));
    images_.emplace(next_, std::move(image));
    return next_;
}

TDib ScannedImageStore::take(std::uint32_t handle) {
    const std::lock_guard lock(mutex_);
    const auto it = images_.find(handle);
    if (it == images_.end())
        return {};
    // Ownership must leave the DibOwner before its entry is erased, or the erase would take the
    // image with it.
    const TDib dib = it->second.release();
    images_.erase(it);
    return dib;
}

std::size_t ScannedImageStore::pending() const {
    const std::lock_guard lock(mutex_);
    return images_.size();
}

ScannedImageStore& ScannedImageStore::instance() {
    static ScannedImageStore store;
    return store;
}

} // namespace pix::scan
