/*
 * Copies small reads out of a buffer that a miss refills from the requested offset onwards, so
 * reads moving forwards gain most and a step back before the buffer's start misses.
 */
#include "platform/pelmora/FileWindow.h"

#include "platform/pelmora/LegacyCodecSupport.h"

#include <algorithm>
#include <cstring>

namespace pix::detail {

bool FileWindow::read(std::uint64_t offset, void* data, std::size_t count) {
    // Comparing count with the remainder avoids offset + count, which could wrap.
    if (offset > fileBytes_ || count > fileBytes_ - offset)
        return false;
    if (count > kWindowBytes)
        return readExactly(file_, offset, data, count);
    const bool inside = offset >= windowStart_ && offset - windowStart_ <= window_.size() &&
                        count <= window_.size() - (offset - windowStart_);
    if (!inside) {
        window_.resize(std::size_t(std::min<std::uint64_t>(kWindowBytes, fileBytes_ - offset)));
        windowStart_ = offset;
        if (!readExactly(file_, offset, window_.data(), window_.size())) {
            // Without this, a later read could be answered from a half-filled buffer.
            window_.clear();
            return false;
        }
    }
    std::memcpy(data, window_.data() + (offset - windowStart_), count);
    return true;
}

} // namespace pix::detail
