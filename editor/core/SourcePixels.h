// One source pixel of an image record as a 0xFFRRGGBB raster word, per
// storage layout, shared by the turned view's drawing and its reduced copy.
#pragma once

#include "imaging/Pelmora.h"
#include "platform/gdi/Gdi.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace pix::source_pixels {

// x and row (from the bottom, as stored) are inside the image.
struct Bgr24 {
    const TDib& image;
    std::uint32_t operator()(int x, const std::uint8_t* row) const {
        const std::uint8_t* p = row + std::ptrdiff_t(3) * x;
        return 0xFF000000u | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    }
};

struct Bgrx32 {
    const TDib& image;
    std::uint32_t operator()(int x, const std::uint8_t* row) const {
        std::uint32_t word;
        std::memcpy(&word, row + std::ptrdiff_t(4) * x, 4);
        return 0xFF000000u | word;
    }
};

struct Indexed {
    std::array<std::uint32_t, 256> Table{};
    int BitCount = 8;
    explicit Indexed(const TDib& image) : BitCount(DibBitCount(image)) {
        for (int i = 0; i < (1 << BitCount); ++i) {
            const RGBQUAD& q = image.Info->bmiColors[i];
            Table[std::size_t(i)] = 0xFF000000u | std::uint32_t(q.rgbRed) << 16 |
                                    std::uint32_t(q.rgbGreen) << 8 | q.rgbBlue;
        }
    }
    std::uint32_t operator()(int x, const std::uint8_t* row) const {
        const int perByte = 8 / BitCount;
        const int shift = (perByte - 1 - x % perByte) * BitCount;
        return Table[(unsigned(row[x / perByte]) >> shift) & ((1u << BitCount) - 1)];
    }
};

// 5-5-5 unless the header carries masks of its own; each channel widened to
// 8 bits as the photo's resampler widens it.
struct Masked16 {
    struct Channel {
        std::uint32_t Mask = 0;
        int Shift = 0;
        std::uint32_t Top = 0; // largest value of the channel
        std::uint32_t Widen(std::uint32_t word) const {
            return Top == 0 ? 0 : ((word & Mask) >> Shift) * 255 / Top;
        }
    };
    std::array<Channel, 3> Channels; // red, green, blue
    explicit Masked16(const TDib& image) {
        const bool own = image.Info->bmiHeader.biCompression == BI_BITFIELDS;
        const auto* masks = reinterpret_cast<const DWORD*>(image.Info->bmiColors);
        const std::array<std::uint32_t, 3> chosen = {
            own ? masks[0] : 0x7C00u, own ? masks[1] : 0x03E0u, own ? masks[2] : 0x001Fu};
        for (std::size_t i = 0; i < 3; ++i) {
            const std::uint32_t m = chosen[i];
            const int bits = std::popcount(m);
            Channels[i] = {m, m ? std::countr_zero(m) : 0, bits ? (1u << bits) - 1 : 0};
        }
    }
    std::uint32_t operator()(int x, const std::uint8_t* row) const {
        const std::uint32_t word = std::uint32_t(row[2 * x]) | std::uint32_t(row[2 * x + 1]) << 8;
        return 0xFF000000u | Channels[0].Widen(word) << 16 | Channels[1].Widen(word) << 8 |
               Channels[2].Widen(word);
    }
};

// Calls body(fetch) with the fetcher of image's depth; false for a depth
// that is not read.
template <class Body> bool WithFetcher(const TDib& image, Body&& body) {
    switch (DibBitCount(image)) {
    case 24:
        body(Bgr24{image});
        return true;
    case 32:
        body(Bgrx32{image});
        return true;
    case 16:
        body(Masked16(image));
        return true;
    case 1:
    case 4:
    case 8:
        body(Indexed(image));
        return true;
    default:
        return false;
    }
}

} // namespace pix::source_pixels
