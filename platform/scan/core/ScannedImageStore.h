// Scanned images waiting for the main window: each is deposited under a new
// 32-bit handle (what message $0401's WParam carries) and taken out once.
// Images never taken are released when the store ends. Thread-safe.
#pragma once

#include "platform/pelmora/DibOwner.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace pix::scan {

class ScannedImageStore {
public:
    // Takes ownership; returns the handle (never 0).
    std::uint32_t deposit(DibOwner image);
    // The image for handle, once; a record with Bits nullptr for an unknown,
    // stale or already used handle.
    TDib take(std::uint32_t handle);
    std::size_t pending() const;

    // The store of the run.
    static ScannedImageStore& instance();

private:
    mutable std::mutex mutex_;
    std::map<std::uint32_t, DibOwner> images_;
    std::uint32_t next_ = 0;
};

} // namespace pix::scan
