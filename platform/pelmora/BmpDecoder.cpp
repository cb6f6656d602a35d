// Reads Windows and OS/2 bitmap files.
//
// Headers: OS/2 1.x core (12 bytes), OS/2 2.x (16 to 64 bytes, missing fields
// zero), Windows INFO (40), V2 (52), V3 (56), V4 (108) and V5 (124). Depths 1,
// 2, 4, 8, 16, 24 and 32; RLE4, RLE8, OS/2 RLE24; BI_BITFIELDS and
// BI_ALPHABITFIELDS with masks of any width. 1/2/4/8-bit images without
// bitfields stay indexed (2-bit ones widened to 4 bits), everything else
// becomes 24-bit BGR. Alpha is dropped.
//
// Hostile input: every size is formed in 64 bits, the output size is checked
// against MaxImageBytes() and uncompressed pixel data against the file's
// length before anything large is allocated; a file that ends inside its
// uncompressed pixel data is refused. RLE streams are clipped to the image and
// may end early: pixels they never reach stay 0 (colour index 0).
#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/DibStorage.h"
#include "platform/pelmora/LegacyCodecSupport.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sys/types.h>
#include <vector>

namespace pix::detail {

namespace {

constexpr std::int64_t fileHeaderSize = 14;

enum class Encoding { Rgb, Rle8, Rle4, Rle24, Bitfields };

std::uint16_t le16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}
std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

bool readAt(std::FILE* file, std::int64_t offset, void* buffer, std::size_t size) {
    if (offset < 0 || fseeko(file, off_t(offset), SEEK_SET) != 0)
        return false;
    return std::fread(buffer, 1, size, file) == size;
}

// One colour channel of a bitfield pixel, scaled from its own width to 0..255.
class Channel final {
public:
    explicit Channel(std::uint32_t mask) : mask_(mask) {
        if (mask == 0)
            return;
        shift_ = std::countr_zero(mask);
        max_ = mask >> shift_;
        // Up to 16 bits a table is cheaper than a division per pixel.
        if (max_ <= 0xFFFF) {
            table_.resize(std::size_t(max_) + 1);
            for (std::uint32_t v = 0; v <= max_; ++v)
                table_[v] = scale(v);
        }
    }

    std::uint8_t operator()(std::uint32_t pixel) const {
        if (mask_ == 0)
            return 0;
        const std::uint32_t v = (pixel & mask_) >> shift_;
        return table_.empty() ? scale(v) : table_[v];
    }

private:
    // Rounded v * 255 / max, in 64 bits because max may use all 32 bits.
    std::uint8_t scale(std::uint32_t v) const {
        return std::uint8_t((std::uint64_t(v) * 255u + max_ / 2) / max_);
    }

    std::uint32_t mask_ = 0;
    int shift_ = 0;
    std::uint32_t max_ = 0;
    std::vector<std::uint8_t> table_;
};

struct BmpHeader {
    std::uint32_t dataOffset = 0; // bfOffBits
    std::uint32_t headerSize = 0;
    bool core = false; // OS/2 1.x: 16-bit sizes, 3-byte colour entries
    bool os2v2 = false;
    std::int64_t width = 0;
    std::int64_t height = 0; // negative: rows stored top-down
    std::uint32_t planes = 0;
    std::uint32_t bitCount = 0;
    std::uint32_t compression = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t clrUsed = 0;
    std::array<std::uint32_t, 3> masks{}; // red, green, blue
    std::int64_t tableStart = 0;          // first byte after header and masks
};

bool knownHeaderSize(std::uint32_t size) {
    return size == 12 || (size >= 16 && size <= 64) || size == 108 || size == 124;
}

bool readHeader(std::FILE* file, BmpHeader& h) {
    std::uint8_t fileHeader[fileHeaderSize + 4];
    if (!readAt(file, 0, fileHeader, sizeof fileHeader) || fileHeader[0] != 'B' ||
        fileHeader[1] != 'M')
        return false;
    h.dataOffset = le32(fileHeader + 10);
    h.headerSize = le32(fileHeader + 14);
    if (!knownHeaderSize(h.headerSize))
        return false;

    std::uint8_t b[124] = {};
    if (!readAt(file, fileHeaderSize, b, h.headerSize))
        return false;
    h.tableStart = fileHeaderSize + h.headerSize;

    if (h.headerSize == 12) {
        h.core = true;
        h.width = le16(b + 4);
        h.height = le16(b + 6);
        h.planes = le16(b + 8);
        h.bitCount = le16(b + 10);
        return true;
    }
    // The first 40 bytes share one layout in every later header; OS/2 2.x
    // headers may stop early, their missing fields read as zero.
    h.os2v2 = h.headerSize != 40 && h.headerSize != 52 && h.headerSize != 56 && h.headerSize <= 64;
    h.width = std::int32_t(le32(b + 4));
    h.height = std::int32_t(le32(b + 8));
    h.planes = le16(b + 12);
    h.bitCount = le16(b + 14);
    h.compression = le32(b + 16);
    h.xPelsPerMeter = std::int32_t(le32(b + 24));
    h.yPelsPerMeter = std::int32_t(le32(b + 28));
    h.clrUsed = le32(b + 32);

    constexpr std::uint32_t biBitfields = 3, biAlphaBitfields = 6;
    if (!h.os2v2 && (h.compression == biBitfields || h.compression == biAlphaBitfields)) {
        if (h.headerSize >= 52) {
            h.masks = {le32(b + 40), le32(b + 44), le32(b + 48)};
        } else {
            // An INFO header is followed by the masks (a fourth for alpha).
            const std::size_t count = h.compression == biAlphaBitfields ? 4 : 3;
            std::uint8_t m[16];
            if (!readAt(file, h.tableStart, m, count * 4))
                return false;
            h.masks = {le32(m), le32(m + 4), le32(m + 8)};
            h.tableStart += std::int64_t(count) * 4;
        }
    }
    return true;
}

Encoding encodingOf(const BmpHeader& h, bool& ok) {
    ok = true;
    switch (h.compression) {
    case 0:
        return Encoding::Rgb;
    case 1:
        return Encoding::Rle8;
    case 2:
        return Encoding::Rle4;
    case 3: // OS/2: Huffman 1D, which is not supported
        ok = !h.os2v2;
        return Encoding::Bitfields;
    case 4: // Windows: embedded JPEG, not supported
        ok = h.os2v2;
        return Encoding::Rle24;
    case 6:
        ok = !h.os2v2;
        return Encoding::Bitfields;
    default:
        ok = false;
        return Encoding::Rgb;
    }
}

bool depthFits(Encoding e, std::uint32_t bits) {
    switch (e) {
    case Encoding::Rgb:
        return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 ||
               bits == 32;
    case Encoding::Rle8:
        return bits == 8;
    case Encoding::Rle4:
        return bits == 4;
    case Encoding::Rle24:
        return bits == 24;
    case Encoding::Bitfields:
        return bits == 16 || bits == 24 || bits == 32;
    }
    return false;
}

// Decodes an RLE4, RLE8 or RLE24 stream into bottom-up rows. Runs past the
// right edge are clipped; decoding stops at the end of the bitmap, at the top
// row or where the data ends.
void decodeRle(const std::vector<std::uint8_t>& data, Encoding encoding, const TDib& dib,
               std::int64_t width, std::int64_t height) {
    const int bits = encoding == Encoding::Rle4 ? 4 : encoding == Encoding::Rle8 ? 8 : 24;
    const std::size_t unit = encoding == Encoding::Rle24 ? 3 : 1; // bytes per stored pixel value
    const std::size_t n = data.size();
    std::size_t p = 0;
    std::int64_t x = 0, y = 0;

    auto pixelAt = [&](std::size_t at) -> std::uint32_t {
        if (unit == 3)
            return std::uint32_t(data[at]) | (std::uint32_t(data[at + 1]) << 8) |
                   (std::uint32_t(data[at + 2]) << 16);
        return data[at];
    };

    while (p < n && y < height) {
        const unsigned count = data[p++];
        if (count > 0) {
            if (p + unit > n)
                return;
            const std::uint32_t value = pixelAt(p);
            p += unit;
            const std::int64_t visible = std::clamp<std::int64_t>(width - x, 0, count);
            for (std::int64_t i = 0; i < visible; ++i) {
                const std::uint32_t v =
                    bits == 4 ? ((i & 1) ? (value & 0x0Fu) : (value >> 4)) : value;
                setpixel(dib, int(x + i), int(y), v);
            }
            x += count;
            continue;
        }
        if (p >= n)
            return;
        const unsigned code = data[p++];
        if (code == 0) { // end of line
            x = 0;
            ++y;
        } else if (code == 1) { // end of bitmap
            return;
        } else if (code == 2) { // delta: move right and up
            if (p + 2 > n)
                return;
            x += data[p];
            y += data[p + 1];
            p += 2;
        } else { // absolute run of `code` pixels, padded to a 16-bit boundary
            const std::size_t bytes = bits == 4 ? (code + 1) / 2 : code * unit;
            if (p + bytes > n)
                return;
            const std::int64_t visible = std::clamp<std::int64_t>(width - x, 0, code);
            for (std::int64_t i = 0; i < visible; ++i) {
                std::uint32_t v;
                if (bits == 4)
                    v = (i & 1) ? (data[p + std::size_t(i / 2)] & 0x0Fu)
                                : (data[p + std::size_t(i / 2)] >> 4);
                else
                    v = pixelAt(p + std::size_t(i) * unit);
                setpixel(dib, int(x + i), int(y), v);
            }
            x += code;
            p += bytes + (bytes & 1);
        }
    }
}

// Converts one uncompressed file row into one stored row of the record.
class RowConverter final {
public:
    RowConverter(const BmpHeader& h, Encoding encoding, std::int64_t width)
        : bits_(h.bitCount), width_(width), red_(maskFor(h, encoding, 0)),
          green_(maskFor(h, encoding, 1)), blue_(maskFor(h, encoding, 2)),
          direct_(encoding == Encoding::Rgb && (bits_ == 24 || bits_ == 32)) {}

    void convert(const std::uint8_t* src, std::uint8_t* dst) const {
        if (bits_ <= 8 && bits_ != 2) {
            std::memcpy(dst, src, std::size_t((width_ * bits_ + 7) / 8));
        } else if (bits_ == 2) { // widened to 4 bits: two pixels per byte
            for (std::int64_t x = 0; x < width_; ++x) {
                const unsigned v = (src[x >> 2] >> (6 - 2 * (x & 3))) & 3u;
                std::uint8_t& b = dst[x >> 1];
                b = (x & 1) ? std::uint8_t(b | v) : std::uint8_t(v << 4);
            }
        } else if (direct_ && bits_ == 24) {
            std::memcpy(dst, src, std::size_t(width_ * 3));
        } else if (direct_) { // 32-bit BGRX
            for (std::int64_t x = 0; x < width_; ++x) {
                dst[3 * x] = src[4 * x];
                dst[3 * x + 1] = src[4 * x + 1];
                dst[3 * x + 2] = src[4 * x + 2];
            }
        } else {
            const std::int64_t bytes = bits_ / 8;
            for (std::int64_t x = 0; x < width_; ++x) {
                const std::uint8_t* p = src + x * bytes;
                std::uint32_t v = p[0] | (std::uint32_t(p[1]) << 8);
                if (bytes >= 3)
                    v |= std::uint32_t(p[2]) << 16;
                if (bytes == 4)
                    v |= std::uint32_t(p[3]) << 24;
                dst[3 * x] = blue_(v);
                dst[3 * x + 1] = green_(v);
                dst[3 * x + 2] = red_(v);
            }
        }
    }

private:
    // Red, green, blue (0, 1, 2): the file's masks, else the depth's defaults.
    static std::uint32_t maskFor(const BmpHeader& h, Encoding encoding, int channel) {
        if (encoding == Encoding::Bitfields)
            return h.masks[std::size_t(channel)];
        constexpr std::uint32_t rgb555[] = {0x7C00u, 0x03E0u, 0x001Fu};
        constexpr std::uint32_t rgb888[] = {0xFF0000u, 0x00FF00u, 0x0000FFu};
        return h.bitCount == 16 ? rgb555[channel] : rgb888[channel];
    }

    std::uint32_t bits_;
    std::int64_t width_;
    Channel red_, green_, blue_;
    bool direct_;
};

TDib decode(std::FILE* file) {
    const std::int64_t fileSize = streamLength(file);
    if (fileSize < 0)
        return {};
    BmpHeader h;
    if (!readHeader(file, h))
        return {};
    bool supported = false;
    const Encoding encoding = encodingOf(h, supported);
    if (!supported || h.planes != 1 || !depthFits(encoding, h.bitCount))
        return {};
    if (h.width <= 0 || h.height == 0 || h.height == std::numeric_limits<std::int32_t>::min())
        return {};
    const bool topDown = h.height < 0;
    const std::int64_t width = h.width;
    const std::int64_t height = topDown ? -h.height : h.height;
    const bool rle =
        encoding == Encoding::Rle4 || encoding == Encoding::Rle8 || encoding == Encoding::Rle24;
    if (rle && topDown)
        return {};

    // Colour table: an explicit length must fit the file; only entries before
    // the pixel data and within the depth's range are read.
    const std::int64_t entrySize = h.core ? 3 : 4;
    const bool indexed = h.bitCount <= 8 && encoding != Encoding::Bitfields;
    const std::int64_t maxEntries = indexed ? (std::int64_t{1} << h.bitCount) : 0;
    const std::int64_t declared = h.core ? maxEntries : (h.clrUsed != 0 ? h.clrUsed : maxEntries);
    const std::int64_t tableEnd = h.tableStart + declared * entrySize;
    if (h.clrUsed != 0 && tableEnd > fileSize)
        return {};
    const std::int64_t dataStart =
        h.dataOffset >= fileHeaderSize + h.headerSize ? std::int64_t(h.dataOffset) : tableEnd;
    if (dataStart >= fileSize)
        return {};
    std::int64_t entries = std::min(declared, maxEntries);
    if (dataStart < tableEnd)
        entries =
            std::min(entries, std::max<std::int64_t>(0, dataStart - h.tableStart) / entrySize);

    // Output size, checked before anything is allocated.
    const int outBits = !indexed ? 24 : h.bitCount == 2 ? 4 : int(h.bitCount);
    const std::int64_t outLineBytes = dibLineBytes(width, outBits);
    if (outLineBytes == 0 || width > std::numeric_limits<std::int32_t>::max() ||
        std::uint64_t(outLineBytes) * std::uint64_t(height) > MaxImageBytes())
        return {};
    const std::int64_t srcLineBytes = (width * h.bitCount + 31) / 32 * 4;
    if (!rle) {
        // The last row may lack its padding; anything shorter is truncated.
        const std::int64_t needed = srcLineBytes * (height - 1) + (width * h.bitCount + 7) / 8;
        if (needed > fileSize - dataStart)
            return {};
    }

    DibOwner dib(allocateDib(std::int32_t(width), std::int32_t(height), outBits));
    if (!dib)
        return {};
    BITMAPINFOHEADER& out = dib.get().Info->bmiHeader;
    out.biXPelsPerMeter = std::max(0, h.xPelsPerMeter);
    out.biYPelsPerMeter = std::max(0, h.yPelsPerMeter);

    if (indexed && entries > 0) {
        std::vector<std::uint8_t> table(std::size_t(entries * entrySize));
        if (!readAt(file, h.tableStart, table.data(), table.size()))
            return {};
        for (std::int64_t i = 0; i < entries; ++i) {
            const std::uint8_t* e = table.data() + i * entrySize;
            dib.get().Info->bmiColors[i] = RGBQUAD{e[0], e[1], e[2], 0};
        }
    }

    if (rle) {
        // More than this cannot describe the image (no code spends more than
        // 4 bytes on an output byte, plus 2 a row for line ends); the rest of
        // the file is not read.
        const std::uint64_t outBytes = std::uint64_t(outLineBytes) * std::uint64_t(height);
        const std::int64_t useful =
            outBytes > std::uint64_t(std::numeric_limits<std::int64_t>::max() / 8)
                ? std::numeric_limits<std::int64_t>::max()
                : std::int64_t(4 * outBytes) + 4 * height + 16;
        std::vector<std::uint8_t> data(std::size_t(std::min(fileSize - dataStart, useful)));
        if (!readAt(file, dataStart, data.data(), data.size()))
            return {};
        decodeRle(data, encoding, dib.get(), width, height);
    } else {
        const RowConverter converter(h, encoding, width);
        std::vector<std::uint8_t> row(std::size_t(srcLineBytes), 0);
        if (fseeko(file, off_t(dataStart), SEEK_SET) != 0)
            return {};
        const std::size_t minimum = std::size_t((width * h.bitCount + 7) / 8);
        for (std::int64_t r = 0; r < height; ++r) {
            if (std::fread(row.data(), 1, row.size(), file) < minimum)
                return {};
            const std::int64_t stored = topDown ? height - 1 - r : r;
            converter.convert(row.data(), dib.get().Bits + stored * dib.get().LineBytes);
        }
    }

    if (indexed) {
        TDib result = dib.release();
        attachPalette(result, int(std::max<std::int64_t>(entries, 1)));
        return result;
    }
    return dib.release();
}

} // namespace

TDib DecodeBmp(std::FILE* file) {
    if (file == nullptr)
        return {};
    try {
        return decode(file);
    } catch (...) { // memory short for a working buffer
        return {};
    }
}

} // namespace pix::detail
