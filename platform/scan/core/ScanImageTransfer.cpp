// Image rows through a memfd. Sealed against shrinking, growing and writing
// before it is passed, so the editor's read-only mapping cannot lose pages
// under it (no SIGBUS from a helper that truncates).
#include "platform/scan/core/ScanImageTransfer.h"

#include "platform/pelmora/Pelmora2.h"

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

namespace pix::scan {

namespace {

// imageToMemfd sets these and imageFromMemfd insists on all of them, so both sides change
// together. F_SEAL_SEAL closes the set to later additions.
constexpr unsigned RequiredSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL;

std::int64_t rowBytes(std::int32_t width, std::int32_t bitCount) {
    // Rounds a row up to whole 32-bit words: 33 pixels of 1 bit give 64 / 32 = 2 words, 8 bytes;
    // 10 pixels of 24 bits give 271 / 32 = 8 words, 32 bytes. The 64-bit product cannot overflow.
    return ((std::int64_t{width} * bitCount + 31) / 32) * 4;
}

std::uint32_t paletteFor(std::int32_t bitCount) {
    // 24 bits has no palette. Other depths also give 0, so the depth itself needs its own check.
    return bitCount == 1 ? 2u : bitCount == 8 ? 256u : 0u;
}

// A mapping released with its owner.
class Mapping final {
public:
    Mapping(std::size_t size, int prot, int fd) : size_(size) {
        void* p = ::mmap(nullptr, size, prot, MAP_SHARED, fd, 0);
        // MAP_FAILED is not a null pointer; turning it into one lets callers simply test data().
        data_ = p == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(p);
    }
    ~Mapping() {
        if (data_ != nullptr)
            ::munmap(data_, size_);
    }
    // A copy would unmap the same range twice.
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    std::uint8_t* data() const { return data_; }

private:
    std::size_t size_;
    std::uint8_t* data_ = nullptr;
};

} // namespace

void write(protocol::Writer& w, const ScanImageHeader& h) {
    // The order and widths of the fields must match read() below.
    w.i32(h.width).i32(h.height).i32(h.bitCount).u32(h.paletteCount);
    for (std::uint32_t i = 0; i < h.paletteCount && i < h.palette.size(); ++i) {
        const RGBQUAD& q = h.palette[i];
        // One colour becomes 0xRRGGBB: blue 0x11, green 0x22 and red 0x33 are sent as 0x332211.
        w.u32(std::uint32_t(q.rgbBlue) | std::uint32_t(q.rgbGreen) << 8 |
              std::uint32_t(q.rgbRed) << 16);
    }
    w.i32(h.xPelsPerMeter).i32(h.yPelsPerMeter).i64(h.dataBytes);
}

bool read(protocol::Reader& r, ScanImageHeader& h) {
    // The count is checked before the loop uses it as an index bound. Whether the sizes make sense
    // is left to imageFromMemfd.
    if (!r.i32(h.width) || !r.i32(h.height) || !r.i32(h.bitCount) || !r.u32(h.paletteCount) ||
        h.paletteCount > h.palette.size())
        return false;
    for (std::uint32_t i = 0; i < h.paletteCount; ++i) {
        std::uint32_t v = 0;
        // The top byte is unused and must be zero.
        if (!r.u32(v) || v > 0xFFFFFFu)
            return false;
        h.palette[i] = RGBQUAD{BYTE(v), BYTE(v >> 8), BYTE(v >> 16), 0};
    }
    return r.i32(h.xPelsPerMeter) && r.i32(h.yPelsPerMeter) && r.i64(h.dataBytes);
}

UniqueFd imageToMemfd(const TDib& image, ScanImageHeader& header) {
    const BITMAPINFOHEADER& info = image.Info->bmiHeader;
    header.width = info.biWidth;
    header.height = info.biHeight;
    header.bitCount = info.biBitCount;
    header.paletteCount = paletteFor(info.biBitCount);
    for (std::uint32_t i = 0; i < header.paletteCount; ++i)
        header.palette[i] = image.Info->bmiColors[i];
    header.xPelsPerMeter = info.biXPelsPerMeter;
    header.yPelsPerMeter = info.biYPelsPerMeter;
    // The rows are copied as one block, so the height must be positive, as it is for bottom-up
    // rows.
    header.dataBytes = std::int64_t{image.LineBytes} * info.biHeight;

    UniqueFd fd(::memfd_create("pixamund-scan", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!fd.valid() || ::ftruncate(fd.get(), off_t(header.dataBytes)) != 0)
        return UniqueFd();
    {
        // The block ends this mapping before the seals are set: F_SEAL_WRITE is refused while a
        // writable shared mapping exists.
        const Mapping map(std::size_t(header.dataBytes), PROT_READ | PROT_WRITE, fd.get());
        if (map.data() == nullptr)
            return UniqueFd();
        std::memcpy(map.data(), image.Bits, std::size_t(header.dataBytes));
    }
    if (::fcntl(fd.get(), F_ADD_SEALS, RequiredSeals) != 0)
        return UniqueFd();
    return fd;
}

DibOwner imageFromMemfd(const ScanImageHeader& h, int fd, ImageFault& fault) {
    // Preset, so that each early return reports it unless memory is the cause.
    fault = ImageFault::Inconsistent;
    const bool depthOk = h.bitCount == 1 || h.bitCount == 8 || h.bitCount == 24;
    if (!depthOk || h.width <= 0 || h.height <= 0 || h.width > MaxScanSide ||
        h.height > MaxScanSide || h.paletteCount != paletteFor(h.bitCount))
        return DibOwner();
    // The side limits were checked first, so this product stays far below the 64-bit range: at
    // most 786432 bytes a row times 262144 rows.
    const std::int64_t bytes = rowBytes(h.width, h.bitCount) * h.height;
    if (bytes != h.dataBytes || bytes > MaxScanImageBytes || fd < 0)
        return DibOwner();
    struct stat st {};
    // Read before the size: once the shrink and grow seals are seen, the size from fstat is final.
    // A descriptor that cannot be sealed gives -1.
    const int seals = ::fcntl(fd, F_GET_SEALS);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != bytes || seals < 0 ||
        (unsigned(seals) & RequiredSeals) != RequiredSeals)
        return DibOwner();
    const Mapping map(std::size_t(bytes), PROT_READ, fd);
    if (map.data() == nullptr) {
        fault = ImageFault::OutOfMemory;
        return DibOwner();
    }
    BITMAPINFO table;
    for (std::uint32_t i = 0; i < h.paletteCount; ++i)
        table.bmiColors[i] = h.palette[i];
    DibOwner dib(newdib(h.width, h.height, h.bitCount, h.paletteCount > 0 ? &table : nullptr,
                        int(h.paletteCount)));
    if (!dib) {
        fault = ImageFault::OutOfMemory;
        return DibOwner();
    }
    // The new record's own row length must agree too, or the copy below would run past its rows or
    // misplace them.
    if (std::int64_t{dib.get().LineBytes} * h.height != bytes)
        return DibOwner();
    // The result owns its rows, so it outlives the mapping; the descriptor stays the caller's to
    // close.
    std::memcpy(dib.get().Bits, map.data(), std::size_t(bytes));
    dib.get().Info->bmiHeader.biXPelsPerMeter = h.xPelsPerMeter;
    dib.get().Info->bmiHeader.biYPelsPerMeter = h.yPelsPerMeter;
    fault = ImageFault::None;
    return dib;
}

} // namespace pix::scan
