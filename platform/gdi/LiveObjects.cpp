// The count behind LiveGdiObjectCount().
#include "platform/gdi/GdiObjects.h"

#include <atomic>

namespace pix {

namespace {
// Constructing a Counted object adds one to this process-wide total and destroying it takes one
// away; relaxed order is enough because the number guards no other data.
std::atomic<long> liveObjects{0};
} // namespace

namespace detail {

LiveGdiObject::LiveGdiObject(Counting counting) noexcept : counting_(counting) {
    if (counting_ == Counting::Counted)
        liveObjects.fetch_add(1, std::memory_order_relaxed);
}

LiveGdiObject::~LiveGdiObject() {
    if (counting_ == Counting::Counted)
        liveObjects.fetch_sub(1, std::memory_order_relaxed);
}

} // namespace detail

long LiveGdiObjectCount() {
    return liveObjects.load(std::memory_order_relaxed);
}

} // namespace pix
