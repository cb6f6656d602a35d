// Big-endian fields of 0 to 8 bytes read front to back from a span of bytes
// that came from a hostile file: every read fails past the end. Internal to
// platform/pelmora.
#pragma once

#include <cstdint>
#include <span>

namespace pix::detail {

class BigEndianReader {
public:
    explicit BigEndianReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool read(std::uint64_t count, std::uint64_t& value) {
        value = 0;
        if (count > 8 || count > bytes_.size() - position_)
            return false;
        for (std::uint64_t i = 0; i < count; ++i)
            value = value << 8 | bytes_[position_++];
        return true;
    }

    bool skip(std::uint64_t count) {
        if (count > bytes_.size() - position_)
            return false;
        position_ += count;
        return true;
    }

    std::uint64_t left() const { return bytes_.size() - position_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

} // namespace pix::detail
