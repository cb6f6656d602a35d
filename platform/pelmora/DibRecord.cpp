// Allocation, release and pixel access of image records.
#include "platform/pelmora/DibStorage.h"
#include "platform/pelmora/Pelmora2.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace pix {

namespace {
// Records made by allocateDib and not yet released; failed allocations are not counted.
std::atomic<long> liveDibs{0};
// Limit for one pixel block, 1 GiB (2^30 bytes) until SetMaxImageBytes changes it.
std::atomic<std::size_t> maxImageBytes{std::size_t{1} << 30};

bool supportedDepth(int bitCount) {
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
           bitCount == 32;
}
} // namespace

namespace detail {

// Rounds a row's bits up to whole 32-bit words: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32
// = 8 words, so 32 bytes with 2 of padding.
std::int64_t dibLineBytes(std::int64_t width, int bitCount) {
    const std::int64_t bytes = ((width * bitCount + 31) / 32) * 4;
    return bytes > std::numeric_limits<std::int32_t>::max() ? 0 : bytes;
}

TDib allocateDib(std::int32_t width, std::int32_t height, int bitCount) {
    if (width <= 0 || height <= 0 || !supportedDepth(bitCount))
        return {};
    const std::int64_t lineBytes = dibLineBytes(width, bitCount);
    if (lineBytes == 0)
        return {};
    // Both factors are below 2^31, so the product fits 64 bits and the limit is compared with the
    // true size.
    const std::int64_t total = lineBytes * std::int64_t{height};
    if (static_cast<std::uint64_t>(total) > maxImageBytes.load())
        return {};

    auto* storage = new (std::nothrow) DibStorage;
    if (storage == nullptr)
        return {};
    // Zeroed, so that padding bytes and rows a decoder leaves out have a defined value.
    storage->pixels = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(total), 1));
    if (storage->pixels == nullptr) {
        delete storage;
        return {};
    }
    storage->pixelBytes = static_cast<std::size_t>(total);

    BITMAPINFOHEADER& h = storage->info.bmiHeader;
    h.biWidth = width;
    h.biHeight = height;
    h.biBitCount = static_cast<WORD>(bitCount);
    h.biCompression = BI_RGB;
    // With a limit above 4 GiB the total may pass 32 bits; the header field is then capped, while
    // pixelBytes keeps the full size.
    h.biSizeImage =
        static_cast<DWORD>(std::min<std::int64_t>(total, std::numeric_limits<DWORD>::max()));
    h.biClrUsed = bitCount <= 8 ? (1u << bitCount) : 0;

    TDib dib;
    dib.Info = &storage->info;
    dib.Bits = storage->pixels;
    dib.LineBytes = static_cast<std::int32_t>(lineBytes);
    dib.Storage = storage;
    ++liveDibs;
    return dib;
}

// The record owns the palette: Palette repeats the handle kept in Storage, which deldib deletes. A
// second call deletes the earlier palette, so a copy of the TDib made before it still carries the
// dead handle.
void attachPalette(TDib& dib, int colorCount) {
    if (dib.Storage == nullptr || colorCount <= 0)
        return;
    if (dib.Storage->palette != nullptr)
        DeleteObject(dib.Storage->palette);
    LOGPALETTE lp;
    lp.palNumEntries = static_cast<WORD>(std::min(colorCount, 256));
    for (int i = 0; i < lp.palNumEntries; ++i) {
        const RGBQUAD& q = dib.Info->bmiColors[i];
        // RGBQUAD starts with blue, PALETTEENTRY with red, so the channels are assigned by name
        // and not copied as a block.
        lp.palPalEntry[i] = PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0};
    }
    dib.Storage->palette = CreatePalette(&lp);
    dib.Palette = dib.Storage->palette;
    dib.UsesPalette = dib.Palette != nullptr ? 1 : 0;
}

} // namespace detail

TDib newdib(std::int32_t width, std::int32_t height, int bitCount, const BITMAPINFO* colorSource,
            int colorCount) {
    TDib dib = detail::allocateDib(width, height, bitCount);
    if (dib.Bits != nullptr && colorSource != nullptr && bitCount <= 8 && colorCount > 0) {
        // Capped at what the depth can index: 256 colours offered to a 4-bit record copy 16.
        // colorSource must hold at least that many.
        const int n = std::min(colorCount, 1 << bitCount);
        std::memcpy(dib.Info->bmiColors, colorSource->bmiColors, sizeof(RGBQUAD) * std::size_t(n));
    }
    return dib;
}

void deldib(const TDib& dib) {
    // Copies of a TDib share this block, so just one of them may be passed here; the others dangle
    // afterwards.
    detail::DibStorage* storage = dib.Storage;
    if (storage == nullptr)
        return;
    if (storage->palette != nullptr)
        DeleteObject(storage->palette);
    std::free(storage->pixels);
    delete storage;
    --liveDibs;
}

// y counts stored rows, so y = 0 is the bottom line of a bottom-up record. Gives the index up to 8
// bits, the raw word for 16 and 0xRRGGBB above; 0 also stands for a point outside the image.
std::uint32_t getpixel(const TDib& dib, int x, int y) {
    if (dib.Bits == nullptr || dib.Info == nullptr)
        return 0;
    const BITMAPINFOHEADER& h = dib.Info->bmiHeader;
    if (x < 0 || y < 0 || x >= h.biWidth || y >= std::abs(h.biHeight))
        return 0;
    const std::uint8_t* row = dib.Bits + std::ptrdiff_t(y) * dib.LineBytes;
    switch (h.biBitCount) {
    case 1:
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 and shifts by 7 - 2 = 5.
        return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4:
        return (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
    case 8:
        return row[x];
    case 16:
        return std::uint32_t(row[2 * x]) | (std::uint32_t(row[2 * x + 1]) << 8);
    case 24: {
        const std::uint8_t* p = row + 3 * std::ptrdiff_t(x);
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
    }
    case 32: {
        const std::uint8_t* p = row + 4 * std::ptrdiff_t(x);
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
    }
    default:
        return 0;
    }
}

// Takes values in the form getpixel returns and cuts off surplus high bits; points outside the
// image are ignored.
void setpixel(const TDib& dib, int x, int y, std::uint32_t value) {
    if (dib.Bits == nullptr || dib.Info == nullptr)
        return;
    const BITMAPINFOHEADER& h = dib.Info->bmiHeader;
    if (x < 0 || y < 0 || x >= h.biWidth || y >= std::abs(h.biHeight))
        return;
    std::uint8_t* row = dib.Bits + std::ptrdiff_t(y) * dib.LineBytes;
    switch (h.biBitCount) {
    case 1: {
        const std::uint8_t bit = std::uint8_t(0x80u >> (x & 7));
        // Rewrites the whole byte to keep the other seven pixels, so threads must not set pixels
        // of the same byte at once.
        row[x >> 3] = (value & 1u) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
        break;
    }
    case 4: {
        std::uint8_t& b = row[x >> 1];
        b = (x & 1) ? std::uint8_t((b & 0xF0u) | (value & 0x0Fu))
                    : std::uint8_t((b & 0x0Fu) | ((value & 0x0Fu) << 4));
        break;
    }
    case 8:
        row[x] = std::uint8_t(value);
        break;
    case 16:
        row[2 * x] = std::uint8_t(value);
        row[2 * x + 1] = std::uint8_t(value >> 8);
        break;
    case 24: {
        std::uint8_t* p = row + 3 * std::ptrdiff_t(x);
        p[0] = std::uint8_t(value);
        p[1] = std::uint8_t(value >> 8);
        p[2] = std::uint8_t(value >> 16);
        break;
    }
    case 32: {
        // The fourth byte keeps its value, as getpixel does not report it either.
        std::uint8_t* p = row + 4 * std::ptrdiff_t(x);
        p[0] = std::uint8_t(value);
        p[1] = std::uint8_t(value >> 8);
        p[2] = std::uint8_t(value >> 16);
        break;
    }
    default:
        break;
    }
}

// Takes effect for later allocations; existing records are not measured again.
void SetMaxImageBytes(std::size_t bytes) {
    maxImageBytes = bytes;
}
std::size_t MaxImageBytes() {
    return maxImageBytes.load();
}
long LiveDibCount() {
    return liveDibs.load();
}

} // namespace pix
