// Shared by the PCX, TGA and IFF/ILBM codecs (the stream's length by the BMP
// reader too, box headers by the JPEG 2000 and HEIF readers): ranges of the file, a buffered window
// on it, byte order helpers, a white 24-bit record checked against the size limit, and a record's
// rows as BGR for the writers. Internal to platform/pelmora.
#pragma once

#include "platform/pelmora/TDib.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace pix::detail {

inline std::uint16_t readLe16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}
inline std::uint16_t readBe16(const std::uint8_t* p) {
    return std::uint16_t((p[0] << 8) | p[1]);
}
inline std::uint32_t readBe32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

// The stream's length in bytes, or -1 when it cannot be measured.
std::int64_t streamLength(std::FILE* file);

// Exactly `count` bytes from `offset`; false when the stream has fewer there.
bool readExactly(std::FILE* file, std::uint64_t offset, void* data, std::size_t count);

// The header of a box (ISO base media file format: HEIF; JPEG 2000) at `at`:
// its type as a big-endian four-character code, its size (8 bytes, or 16 with
// a 64-bit length) and the length it declares, the whole box's. A box
// declaring length 0 in its 32-bit field reaches to its container's end.
// False when the stream cannot be read there.
struct BoxHeader {
    std::uint32_t type = 0;
    std::uint64_t headerBytes = 8;
    std::uint64_t length = 0;
    bool toEnd() const { return headerBytes == 8 && length == 0; }
};
bool readBoxHeader(std::FILE* file, std::uint64_t at, BoxHeader& box);

// A four-character code as readBoxHeader gives box types.
constexpr std::uint32_t fourCc(const char (&name)[5]) {
    return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
           std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint32_t(std::uint8_t(name[3]));
}

// Up to `size` bytes from `offset` (fewer where the stream ends); false when
// the stream cannot be read there.
bool readRange(std::FILE* file, std::int64_t offset, std::int64_t size,
               std::vector<std::uint8_t>& bytes);

// A 24-bit record with every pixel white; Bits nullptr when over the limit
// or out of memory.
TDib allocateWhiteDib(std::int64_t width, std::int64_t height);

// A 24-bit record for a reader that writes its rows top first and then
// calls whitenFrom: every byte 0 until then, so no pixel is written twice;
// Bits nullptr when over the limit or out of memory.
TDib allocateDibForRows(std::int64_t width, std::int64_t height);

// Makes white what such a reader did not write: the padding of the rows
// above `row` (0 = top), row `row` from byte `fromByte` on, and every row
// below it. `row` equal to the height whitens the padding alone.
void whitenFrom(const TDib& dib, std::int64_t row, std::int64_t fromByte);

// Row y (0 = top) of a record of depth 1, 4, 8, 16, 24 or 32 as BGR triples,
// width * 3 bytes; indexed pixels through the colour table.
void rowAsBgr(const TDib& dib, std::int32_t y, std::uint8_t* bgr);

// A window on `size` bytes of the stream from where it stands, refilled as
// it is consumed: take() gives up to n contiguous bytes (n <= kWindowBytes,
// which holds the widest raw row). Never larger than the data. A pointer it
// gave is valid until the next take() or peek().
class ChunkReader final {
public:
    static constexpr std::int64_t kWindowBytes = 256 * 1024;

    ChunkReader(std::FILE* stream, std::int64_t size)
        : stream_(stream), left_(size),
          window_(std::size_t(std::clamp<std::int64_t>(size, 0, kWindowBytes))) {}

    std::size_t take(std::size_t n, const std::uint8_t*& p) {
        if (end_ - pos_ < n)
            refill();
        n = std::min(n, end_ - pos_);
        p = window_.data() + pos_;
        pos_ += n;
        return n;
    }

    // The bytes the window holds from the current position (refilled when
    // none are left); 0 at the data's end. consume() moves past n of them.
    std::size_t peek(const std::uint8_t*& p) {
        if (pos_ == end_)
            refill();
        p = window_.data() + pos_;
        return end_ - pos_;
    }
    void consume(std::size_t n) { pos_ += std::min(n, end_ - pos_); }

private:
    void refill() {
        std::memmove(window_.data(), window_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
        const auto want =
            std::size_t(std::min<std::int64_t>(left_, std::int64_t(window_.size() - end_)));
        const std::size_t got = want == 0 ? 0 : std::fread(window_.data() + end_, 1, want, stream_);
        end_ += got;
        left_ = got < want ? 0 : left_ - std::int64_t(got);
    }

    std::FILE* stream_;
    std::int64_t left_;
    std::vector<std::uint8_t> window_;
    std::size_t pos_ = 0, end_ = 0;
};

// Pixels per metre for a resolution in dots per inch, and back (rounded).
std::int32_t PelsPerMeterFromDpi(int dotsPerInch);
int DpiFromPelsPerMeter(std::int32_t pelsPerMeter);

} // namespace pix::detail
