// A scanned image between the helper process and the editor: the helper
// copies the record's rows into a sealed memfd and describes them in a
// header; the editor checks the header against itself and the memfd before
// it maps the memfd read-only and builds its own record from it.
#pragma once

#include "platform/pelmora/DibOwner.h"
#include "platform/scan/core/ScanProtocol.h"
#include "platform/scan/core/UniqueFd.h"

#include <array>
#include <cstdint>
#include <string>

namespace pix::scan {

// Refused beyond these, like an image file of that size.
inline constexpr std::int64_t MaxScanImageBytes = std::int64_t{1} << 30;
inline constexpr std::int32_t MaxScanSide = 1 << 18;

struct ScanImageHeader {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitCount = 0; // 1, 8 or 24
    std::uint32_t paletteCount = 0;
    std::array<RGBQUAD, 256> palette{};
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::int64_t dataBytes = 0; // rows, bottom-up, 4-byte aligned
};

void write(protocol::Writer& w, const ScanImageHeader& header);
bool read(protocol::Reader& r, ScanImageHeader& header);

// Helper side: the rows of image in a new sealed memfd, and their header.
// An invalid fd when memory is short.
UniqueFd imageToMemfd(const TDib& image, ScanImageHeader& header);

// Editor side: the record the header and memfd describe. No image, with a
// German reason, when they do not agree or memory is short.
enum class ImageFault { None, Inconsistent, OutOfMemory };
DibOwner imageFromMemfd(const ScanImageHeader& header, int fd, ImageFault& fault);

} // namespace pix::scan
