// Helpers shared by the PCX, TGA and IFF/ILBM codecs.
#include "platform/pelmora/LegacyCodecSupport.h"

#include "platform/pelmora/DibStorage.h"
#include "platform/pelmora/Pelmora2.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace pix::detail {

bool readStream(std::FILE* file, std::size_t maxBytes, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    if (file == nullptr || std::fseek(file, 0, SEEK_SET) != 0)
        return false;
    std::uint8_t chunk[65536];
    while (bytes.size() < maxBytes) {
        const std::size_t want = std::min(sizeof chunk, maxBytes - bytes.size());
        const std::size_t got = std::fread(chunk, 1, want, file);
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < want)
            return !std::ferror(file);
    }
    return true;
}

std::size_t usefulInputBytes() {
    const std::size_t limit = MaxImageBytes();
    const std::size_t headroom = std::size_t{1} << 20;
    return limit > (std::numeric_limits<std::size_t>::max() - headroom) / 4
               ? std::numeric_limits<std::size_t>::max()
               : limit * 4 + headroom;
}

bool fitsPixelLimit(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0 || width > std::numeric_limits<std::int32_t>::max() ||
        height > std::numeric_limits<std::int32_t>::max())
        return false;
    const std::int64_t lineBytes = dibLineBytes(width, 24);
    return lineBytes != 0 &&
           std::uint64_t(lineBytes) * std::uint64_t(height) <= std::uint64_t(MaxImageBytes());
}

TDib allocateWhiteDib(std::int64_t width, std::int64_t height) {
    if (!fitsPixelLimit(width, height))
        return {};
    TDib dib = allocateDib(std::int32_t(width), std::int32_t(height), 24);
    if (dib.Bits != nullptr)
        std::memset(dib.Bits, 0xFF, std::size_t(dib.LineBytes) * std::size_t(height));
    return dib;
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
            const int shift = 8 - bits * (1 + x % perByte);
            const unsigned index = (src[x / perByte] >> shift) & ((1u << bits) - 1);
            const RGBQUAD& q = dib.Info->bmiColors[index];
            out[0] = q.rgbBlue;
            out[1] = q.rgbGreen;
            out[2] = q.rgbRed;
            break;
        }
        case 16: { // 5-5-5
            const unsigned v = readLe16(src + 2 * x);
            out[0] = std::uint8_t(((v & 31u) * 255u + 15u) / 31u);
            out[1] = std::uint8_t((((v >> 5) & 31u) * 255u + 15u) / 31u);
            out[2] = std::uint8_t((((v >> 10) & 31u) * 255u + 15u) / 31u);
            break;
        }
        case 32:
            std::memcpy(out, src + 4 * std::ptrdiff_t(x), 3);
            break;
        default:
            std::memcpy(out, src + 3 * std::ptrdiff_t(x), 3);
            break;
        }
    }
}

std::int32_t PelsPerMeterFromDpi(int dotsPerInch) {
    return dotsPerInch > 0 ? std::int32_t(std::lround(dotsPerInch / 0.0254)) : 0;
}

int DpiFromPelsPerMeter(std::int32_t pelsPerMeter) {
    return pelsPerMeter > 0 ? int(std::lround(pelsPerMeter * 0.0254)) : 0;
}

} // namespace pix::detail
