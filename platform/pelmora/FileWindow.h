// Reads of small pieces at scattered offsets of a file, served from a window
// of its bytes that is refilled when a read falls outside it: a walk over
// many small boxes then costs one read of the file per window, not a seek
// and a read per box. Internal to platform/pelmora.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace pix::detail {

class FileWindow final {
public:
    // The file's first fileBytes bytes; reads past them fail.
    FileWindow(std::FILE* file, std::uint64_t fileBytes) : file_(file), fileBytes_(fileBytes) {}

    // Exactly `count` bytes from `offset`; false when the file has fewer there
    // or cannot be read. Reads larger than the window go to the file directly.
    bool read(std::uint64_t offset, void* data, std::size_t count);

private:
    static constexpr std::size_t kWindowBytes = 64 * 1024;

    std::FILE* file_;
    std::uint64_t fileBytes_;
    std::vector<std::uint8_t> window_;
    std::uint64_t windowStart_ = 0;
};

} // namespace pix::detail
