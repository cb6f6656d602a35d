/*
 * Converts decoded TIFF samples a run of pixels at a time, keeping no state; callers provide
 * buffers large enough for `count` pixels. With four planes, the output of interleavePlanes16 has
 * the layout cmyk16ToBgr reads.
 */
#include "platform/pelmora/TiffRows.h"

#include "platform/pelmora/CodecInput.h"

#include <cstring>
#include <tiffio.h>

namespace pix::detail {

void interleavePlanes16(const std::uint8_t* const* planes, std::size_t planeCount,
                        std::uint8_t* out, std::uint32_t count) {
    // With 4 planes, sample 1 of pixel 2 lands at byte (2 * 4 + 1) * 2 = 18. memcpy avoids
    // requiring 16-bit alignment.
    for (std::size_t p = 0; p < planeCount; ++p)
        for (std::uint32_t x = 0; x < count; ++x)
            std::memcpy(out + (std::size_t{x} * planeCount + p) * 2, planes[p] + std::size_t{x} * 2,
                        2);
}

void cmyk16ToBgr(const std::uint8_t* in, std::uint8_t* out, std::uint32_t count) {
    constexpr std::uint64_t full = 65535;
    constexpr std::uint64_t scale = full * full;
    for (std::uint32_t x = 0; x < count; ++x, in += 8, out += 3) {
        std::uint16_t ink[4];
        std::memcpy(ink, in, sizeof ink); // native order: libtiff swapped it
        const std::uint64_t paper = full - ink[3];
        // Needs 64 bits: the product reaches 65535 * 65535 * 255. Adding scale / 2 rounds to
        // nearest: no ink gives 255, full K gives 0.
        auto channel = [paper](std::uint16_t v) {
            return std::uint8_t(((full - v) * paper * 255 + scale / 2) / scale);
        };
        // Yellow governs blue, magenta green and cyan red, hence the reversed order.
        out[0] = channel(ink[2]);
        out[1] = channel(ink[1]);
        out[2] = channel(ink[0]);
    }
}

void rgbaOnWhiteToBgr(const std::uint32_t* in, std::uint8_t* out, std::uint32_t count) {
    for (std::uint32_t x = 0; x < count; ++x, out += 3) {
        const std::uint32_t p = in[x];
        out[0] = premultipliedOverWhite(TIFFGetB(p), TIFFGetA(p));
        out[1] = premultipliedOverWhite(TIFFGetG(p), TIFFGetA(p));
        out[2] = premultipliedOverWhite(TIFFGetR(p), TIFFGetA(p));
    }
}

} // namespace pix::detail
