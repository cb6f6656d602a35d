// Helpers shared by the PCX, TGA and IFF/ILBM codecs.
#include "platform/pelmora/LegacyCodecSupport.h"

#include "platform/pelmora/CodecInput.h"
#include "platform/pelmora/DibStorage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sys/types.h>

namespace pix::detail {

// Leaves the stream at its end, so a caller has to seek before it reads.
std::int64_t streamLength(std::FILE* file) {
    if (file == nullptr || fseeko(file, 0, SEEK_END) != 0)
        return -1;
    const off_t end = ftello(file);
    return end < 0 ? -1 : std::int64_t(end);
}

// On success the stream stands just past the bytes read; readBoxHeader relies on this to go on
// without a second seek.
bool readExactly(std::FILE* file, std::uint64_t offset, void* data, std::size_t count) {
    return fseeko(file, off_t(offset), SEEK_SET) == 0 && std::fread(data, 1, count, file) == count;
}

bool readBoxHeader(std::FILE* file, std::uint64_t at, BoxHeader& box) {
    std::uint8_t head[16] = {};
    if (!readExactly(file, at, head, 8))
        return false;
    box.type = readBe32(head + 4);
    box.headerBytes = 8;
    box.length = readBe32(head);
    if (box.length == 1) { // the length follows as 64 bits
        // Fills the second half of head. High word 1 and low word 16 give a length of 4294967312.
        if (std::fread(head + 8, 1, 8, file) != 8)
            return false;
        box.headerBytes = 16;
        box.length = std::uint64_t{readBe32(head + 8)} << 32 | readBe32(head + 12);
    }
    return true;
}

bool readRange(std::FILE* file, std::int64_t offset, std::int64_t size,
               std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    if (offset < 0 || size < 0 || fseeko(file, off_t(offset), SEEK_SET) != 0)
        return false;
    bytes.resize(std::size_t(size));
    // Cuts the buffer to what arrived: with size 100 and 40 bytes left, it ends at 40 and the call
    // still succeeds. Only a stream error makes it fail.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    return !std::ferror(file);
}

TDib allocateDibForRows(std::int64_t width, std::int64_t height) {
    if (!fitsImageLimit(width, height, 24))
        return {};
    return allocateDib(std::int32_t(width), std::int32_t(height), 24);
}

TDib allocateWhiteDib(std::int64_t width, std::int64_t height) {
    const TDib dib = allocateDibForRows(width, height);
    // An empty record has to be skipped because whitenFrom reads through dib.Info. Row 0 from byte
    // 0 covers the whole record.
    if (dib.Bits != nullptr)
        whitenFrom(dib, 0, 0);
    return dib;
}

// Needs an allocated 24-bit record and a row of 0 or more. In the rows above, only the padding is
// touched: width 5 has 15 pixel bytes, so a 16-byte line gets one byte set.
void whitenFrom(const TDib& dib, std::int64_t row, std::int64_t fromByte) {
    const std::int64_t height = dib.Info->bmiHeader.biHeight;
    const std::int64_t lineBytes = dib.LineBytes;
    const std::int64_t pixelBytes = 3 * std::int64_t(dib.Info->bmiHeader.biWidth);
    for (std::int64_t y = 0; y < std::min(row, height); ++y)
        std::memset(rowFromTop(dib, std::int32_t(y)) + pixelBytes, 0xFF,
                    std::size_t(lineBytes - pixelBytes));
    if (row >= height)
        return;
    // The clamp keeps the count below from going negative when fromByte lies past the line's end.
    const std::int64_t from = std::clamp<std::int64_t>(fromByte, 0, lineBytes);
    std::memset(rowFromTop(dib, std::int32_t(row)) + from, 0xFF, std::size_t(lineBytes - from));
    // The rows below lie before it in the bottom-up record, one block.
    std::memset(dib.Bits, 0xFF, std::size_t(lineBytes * (height - 1 - row)));
}

void rowAsBgr(const TDib& dib, std::int32_t y, std::uint8_t* bgr) {
    const BITMAPINFOHEADER& h = dib.Info->bmiHeader;
    const std::uint8_t* src = rowFromTop(dib, y);
    const std::int32_t width = h.biWidth;
    for (std::int32_t x = 0; x < width; ++x) {
        std::uint8_t* out = bgr + 3 * std::ptrdiff_t(x);
        switch (h.biBitCount) {
        case 1:
        case 4:
        case 8: {
            const int bits = h.biBitCount;
            const int perByte = 8 / bits;
            // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 gives byte 1 with
            // shift 4, and x = 3 the same byte with shift 0.
            const int shift = 8 - bits * (1 + x % perByte);
            const unsigned index = (src[x / perByte] >> shift) & ((1u << bits) - 1);
            // The colour table must have an entry for every index the pixels use.
            const RGBQUAD& q = dib.Info->bmiColors[index];
            out[0] = q.rgbBlue;
            out[1] = q.rgbGreen;
            out[2] = q.rgbRed;
            break;
        }
        case 16: { // 5-5-5
            const unsigned v = readLe16(src + 2 * x);
            // Scales 0..31 to 0..255, where adding 15 rounds to nearest: 16 becomes 4095 / 31 =
            // 132, and 31 becomes 255. The top bit of v is ignored.
            out[0] = std::uint8_t(((v & 31u) * 255u + 15u) / 31u);
            out[1] = std::uint8_t((((v >> 5) & 31u) * 255u + 15u) / 31u);
            out[2] = std::uint8_t((((v >> 10) & 31u) * 255u + 15u) / 31u);
            break;
        }
        case 32:
            // The pixel is already in BGR order; its fourth byte is dropped.
            std::memcpy(out, src + 4 * std::ptrdiff_t(x), 3);
            break;
        default:
            std::memcpy(out, src + 3 * std::ptrdiff_t(x), 3);
            break;
        }
    }
}

std::int32_t PelsPerMeterFromDpi(int dotsPerInch) {
    // An inch is 0.0254 m, so 72 dpi becomes 2835, which DpiFromPelsPerMeter turns back into 72.
    // Zero or negative input gives 0 in both directions.
    return dotsPerInch > 0 ? std::int32_t(std::lround(dotsPerInch / 0.0254)) : 0;
}

int DpiFromPelsPerMeter(std::int32_t pelsPerMeter) {
    return pelsPerMeter > 0 ? int(std::lround(pelsPerMeter * 0.0254)) : 0;
}

} // namespace pix::detail
