// Reading BITMAPINFO headers and converting DIB rows to RGB32.
#include "platform/gdi/DibLayout.h"

#include "platform/cpu/CpuFeatures.h"
#include "platform/gdi/GdiObjects.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#ifdef PIX_X86_64
#include <immintrin.h>
#endif

namespace pix::detail {

static_assert(std::endian::native == std::endian::little,
              "DIB rows are read as little-endian words");

namespace {

constexpr QRgb kOpaque = 0xFF000000u;

bool describeChannel(std::uint32_t mask, int maxBits, ChannelMask& channel) {
    if (mask == 0)
        return false;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    if (shift + bits > maxBits || (mask >> shift) != (std::uint32_t{0xFFFFFFFFu} >> (32 - bits)))
        return false; // outside the pixel, or not one run of bits
    if (bits >= 8) {
        channel.shift = shift + bits - 8;
        channel.indexMask = 0xFF;
        for (int i = 0; i < 256; ++i)
            channel.expand[std::size_t(i)] = std::uint8_t(i);
    } else {
        // Replicate the bits downwards, so that full scale maps to 255.
        channel.shift = shift;
        channel.indexMask = (1u << bits) - 1;
        for (std::uint32_t v = 0; v <= channel.indexMask; ++v) {
            std::uint32_t r = 0;
            int filled = 0;
            while (filled < 8) {
                r = (r << bits) | v;
                filled += bits;
            }
            channel.expand[v] = std::uint8_t(r >> (filled - 8));
        }
    }
    return true;
}

bool describeMasks(const BITMAPINFO* info, int bitCount, DibLayout& layout) {
    std::uint32_t masks[3];
    // The masks sit right after the 40-byte header, which is also where the
    // larger headers keep them.
    std::memcpy(masks, reinterpret_cast<const std::uint8_t*>(info) + sizeof(BITMAPINFOHEADER),
                sizeof masks);
    if (bitCount == 32 && masks[0] == 0x00FF0000u && masks[1] == 0x0000FF00u &&
        masks[2] == 0x000000FFu) {
        layout.format = DibFormat::Bgrx32;
        return true;
    }
    layout.format = bitCount == 16 ? DibFormat::Masked16 : DibFormat::Masked32;
    return describeChannel(masks[0], bitCount, layout.red) &&
           describeChannel(masks[1], bitCount, layout.green) &&
           describeChannel(masks[2], bitCount, layout.blue);
}

bool describeTable(const BITMAPINFO* info, UINT usage, HDC dc, int bitCount, DibLayout& layout) {
    const std::uint32_t maxColours = 1u << bitCount;
    const DWORD used = info->bmiHeader.biClrUsed;
    const std::uint32_t colours = used != 0 && used < maxColours ? used : maxColours;
    const std::uint8_t* source =
        reinterpret_cast<const std::uint8_t*>(info) + info->bmiHeader.biSize;
    if (usage == DIB_RGB_COLORS && bitCount == 8 && colours == maxColours) {
        layout.quads = source; // per row of the 8-bit line copier: no table to build
        return true;
    }
    if (usage == DIB_RGB_COLORS) {
        // Runs once per transfer (once per row for the line copiers): copied
        // whole and masked in one pass that the compiler vectorizes.
        std::memcpy(layout.table.data(), source,
                    4 * std::size_t(colours)); // blue, green, red, reserved
        std::fill(layout.table.begin() + colours, layout.table.end(), 0u);
        for (QRgb& entry : layout.table)
            entry = (entry & 0x00FFFFFFu) | kOpaque;
        return true;
    }
    layout.table.fill(kOpaque);
    if (usage == DIB_PAL_COLORS) {
        const HPALETTE palette = dc != nullptr ? dc->palette : nullptr;
        if (palette == nullptr || palette->entries.empty())
            return false;
        const std::size_t count = palette->entries.size();
        for (std::uint32_t i = 0; i < colours; ++i) {
            WORD index;
            std::memcpy(&index, source + 2 * i, 2);
            const PALETTEENTRY& e = palette->entries[index % count];
            layout.table[i] = qRgb(e.peRed, e.peGreen, e.peBlue);
        }
        return true;
    }
    return false;
}

#ifdef PIX_X86_64
// Sixteen indices at a time looked up in the 256 quads held in sixteen
// registers: each two-table permute picks from 32 entries by the index's low
// five bits, and its bits 5 to 7 choose among the eight results. Returns how
// many pixels it converted (a multiple of 16).
__attribute__((target("avx512f"))) int convertIndexed8Avx512(const std::uint8_t* indices,
                                                             const std::uint8_t* quads, int count,
                                                             QRgb* out) {
    if (count < 16)
        return 0;
    const __m512i opaque = _mm512_set1_epi32(static_cast<int>(kOpaque));
    __m512i t[16];
    for (int k = 0; k < 16; ++k)
        t[k] = _mm512_or_si512(_mm512_loadu_si512(quads + 64 * k), opaque);
    const __m512i bit5 = _mm512_set1_epi32(32);
    const __m512i bit6 = _mm512_set1_epi32(64);
    const __m512i bit7 = _mm512_set1_epi32(128);
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m512i index = _mm512_maskz_cvtepu8_epi32(
            0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + i)));
        __m512i r[8];
        for (int b = 0; b < 8; ++b)
            r[b] = _mm512_permutex2var_epi32(t[2 * b], index, t[2 * b + 1]);
        const __mmask16 m5 = _mm512_test_epi32_mask(index, bit5);
        const __mmask16 m6 = _mm512_test_epi32_mask(index, bit6);
        const __mmask16 m7 = _mm512_test_epi32_mask(index, bit7);
        for (int b = 0; b < 8; b += 2)
            r[b] = _mm512_mask_blend_epi32(m5, r[b], r[b + 1]);
        r[0] = _mm512_mask_blend_epi32(m6, r[0], r[2]);
        r[4] = _mm512_mask_blend_epi32(m6, r[4], r[6]);
        _mm512_storeu_si512(out + i, _mm512_mask_blend_epi32(m7, r[0], r[4]));
    }
    return i;
}

// Sixteen pixels from 48 bytes at a time: one byte permute spreads them into
// words whose fourth byte keeps the opaque alpha. Returns how many pixels it
// converted (a multiple of 16); reads no byte past the last pixel's.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) int
convertBgr24Avx512(const std::uint8_t* bgr, int count, QRgb* out) {
    // Byte k of the result takes source byte 3 (k / 4) + k % 4; byte 3 of each
    // word is not taken.
    alignas(64) static constexpr std::array<std::uint8_t, 64> kSpread = [] {
        std::array<std::uint8_t, 64> spread{};
        for (int k = 0; k < 64; ++k)
            spread[std::size_t(k)] = std::uint8_t(3 * (k / 4) + k % 4);
        return spread;
    }();
    const __m512i index = _mm512_load_si512(kSpread.data());
    const __m512i opaque = _mm512_set1_epi32(static_cast<int>(kOpaque));
    constexpr __mmask64 kColourBytes = 0x7777777777777777ull;
    constexpr __mmask64 kSixteenPixels = 0x0000FFFFFFFFFFFFull; // 48 bytes
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m512i source = _mm512_maskz_loadu_epi8(kSixteenPixels, bgr + 3 * i);
        _mm512_storeu_si512(out + i,
                            _mm512_mask_permutexvar_epi8(opaque, kColourBytes, index, source));
    }
    return i;
}
#endif

QRgb masked(const DibLayout& l, std::uint32_t v) {
    return kOpaque | (QRgb(l.red.expand[(v >> l.red.shift) & l.red.indexMask]) << 16) |
           (QRgb(l.green.expand[(v >> l.green.shift) & l.green.indexMask]) << 8) |
           QRgb(l.blue.expand[(v >> l.blue.shift) & l.blue.indexMask]);
}

// One loop per format, chosen before the loop; column(i) gives the source
// column of output pixel i.
template <typename Column>
void fetch(const DibLayout& l, const std::uint8_t* row, Column column, int count, QRgb* out) {
    const QRgb* table = l.table.data();
    switch (l.format) {
    case DibFormat::Indexed1:
        for (int i = 0; i < count; ++i) {
            const std::ptrdiff_t c = column(i);
            out[i] = table[(row[c >> 3] >> (7 - (c & 7))) & 1];
        }
        break;
    case DibFormat::Indexed4:
        for (int i = 0; i < count; ++i) {
            const std::ptrdiff_t c = column(i);
            out[i] = table[(row[c >> 1] >> ((~c & 1) << 2)) & 0xF];
        }
        break;
    case DibFormat::Indexed8:
        if (l.quads != nullptr) {
            for (int i = 0; i < count; ++i) {
                std::uint32_t quad; // blue, green, red, reserved
                std::memcpy(&quad, l.quads + 4 * std::ptrdiff_t(row[column(i)]), 4);
                out[i] = quad | kOpaque;
            }
        } else {
            for (int i = 0; i < count; ++i)
                out[i] = table[row[column(i)]];
        }
        break;
    case DibFormat::Masked16:
        for (int i = 0; i < count; ++i) {
            std::uint16_t v;
            std::memcpy(&v, row + 2 * std::ptrdiff_t(column(i)), 2);
            out[i] = masked(l, v);
        }
        break;
    case DibFormat::Bgr24:
        for (int i = 0; i < count; ++i) {
            const std::uint8_t* p = row + 3 * std::ptrdiff_t(column(i));
            out[i] = kOpaque | (QRgb(p[2]) << 16) | (QRgb(p[1]) << 8) | QRgb(p[0]);
        }
        break;
    case DibFormat::Bgrx32:
        for (int i = 0; i < count; ++i) {
            std::uint32_t v;
            std::memcpy(&v, row + 4 * std::ptrdiff_t(column(i)), 4);
            out[i] = v | kOpaque;
        }
        break;
    case DibFormat::Masked32:
        for (int i = 0; i < count; ++i) {
            std::uint32_t v;
            std::memcpy(&v, row + 4 * std::ptrdiff_t(column(i)), 4);
            out[i] = masked(l, v);
        }
        break;
    }
}

} // namespace

bool describeDib(const BITMAPINFO* info, UINT usage, HDC dc, DibLayout& layout) {
    if (info == nullptr)
        return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biHeight == std::numeric_limits<LONG>::min() || h.biPlanes == 0)
        return false;
    const int bitCount = h.biBitCount;
    layout.width = h.biWidth;
    layout.topDown = h.biHeight < 0;
    layout.height = layout.topDown ? -h.biHeight : h.biHeight;
    layout.stride = dibStride(layout.width, bitCount);
    // GDI refuses images over 4 GiB; 64 bits on purpose.
    if (layout.stride == 0 ||
        layout.stride * std::int64_t{layout.height} > std::int64_t{0xFFFFFFFF})
        return false;

    if (h.biCompression == BI_BITFIELDS) {
        if (bitCount != 16 && bitCount != 32)
            return false;
        return describeMasks(info, bitCount, layout);
    }
    if (h.biCompression != BI_RGB)
        return false; // RLE and others: not drawn here
    switch (bitCount) {
    case 1:
        layout.format = DibFormat::Indexed1;
        return describeTable(info, usage, dc, bitCount, layout);
    case 4:
        layout.format = DibFormat::Indexed4;
        return describeTable(info, usage, dc, bitCount, layout);
    case 8:
        layout.format = DibFormat::Indexed8;
        return describeTable(info, usage, dc, bitCount, layout);
    case 16:
        layout.format = DibFormat::Masked16;
        return describeChannel(0x7C00, 16, layout.red) &&
               describeChannel(0x03E0, 16, layout.green) &&
               describeChannel(0x001F, 16, layout.blue);
    case 24:
        layout.format = DibFormat::Bgr24;
        return true;
    case 32:
        layout.format = DibFormat::Bgrx32;
        return true;
    default:
        return false;
    }
}

void convertSpan(const DibLayout& layout, const std::uint8_t* row, int x, int count, QRgb* out) {
    if (layout.format == DibFormat::Bgr24) {
        // Four pixels from three little-endian words: the hot path of rows
        // drawn one at a time.
        const std::uint8_t* p = row + 3 * std::ptrdiff_t(x);
        int i = 0;
#ifdef PIX_X86_64
        if (CpuHasAvx512BytePermutes()) {
            i = convertBgr24Avx512(p, count, out);
            p += 3 * std::ptrdiff_t(i);
        }
#endif
        for (; i + 4 <= count; i += 4, p += 12) {
            std::uint32_t w[3];
            std::memcpy(w, p, 12);
            out[i] = kOpaque | (w[0] & 0xFFFFFFu);
            out[i + 1] = kOpaque | (w[0] >> 24) | ((w[1] & 0xFFFFu) << 8);
            out[i + 2] = kOpaque | (w[1] >> 16) | ((w[2] & 0xFFu) << 16);
            out[i + 3] = kOpaque | (w[2] >> 8);
        }
        for (; i < count; ++i, p += 3)
            out[i] = kOpaque | (QRgb(p[2]) << 16) | (QRgb(p[1]) << 8) | QRgb(p[0]);
        return;
    }
    if (layout.format == DibFormat::Indexed8 && layout.quads != nullptr) {
        // Eight indices per load, each looked up in the header's colour quads.
        const std::uint8_t* p = row + x;
        const std::uint8_t* quads = layout.quads;
        auto colour = [quads](std::uint32_t index) {
            std::uint32_t quad; // blue, green, red, reserved
            std::memcpy(&quad, quads + 4 * index, 4);
            return quad | kOpaque;
        };
        int i = 0;
#ifdef PIX_X86_64
        if (CpuHasAvx512()) {
            i = convertIndexed8Avx512(p, quads, count, out);
            p += i;
        }
#endif
        for (; i + 8 <= count; i += 8, p += 8) {
            std::uint64_t eight;
            std::memcpy(&eight, p, 8);
            for (int k = 0; k < 8; ++k)
                out[i + k] = colour(std::uint32_t(eight >> (8 * k)) & 0xFFu);
        }
        for (; i < count; ++i, ++p)
            out[i] = colour(*p);
        return;
    }
    fetch(
        layout, row, [x](int i) { return x + i; }, count, out);
}

void gatherSpan(const DibLayout& layout, const std::uint8_t* row, const int* columns, int count,
                QRgb* out) {
    fetch(
        layout, row, [columns](int i) { return columns[i]; }, count, out);
}

} // namespace pix::detail
