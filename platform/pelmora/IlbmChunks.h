// The chunks of an IFF image (FORM ILBM, ACBM or PBM) up to its pixels,
// walked once into a plain record that the IFF reader's checks and decoding
// use, and the colour table that record gives. Internal to platform/pelmora.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace pix::detail {

constexpr std::uint32_t kCamgHam = 0x800, kCamgEhb = 0x80;

struct IffRgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

enum class IffLayout {
    Interleaved, // ILBM: each row's plane rows in turn, in BODY
    Contiguous,  // ACBM: each plane's rows in turn, raw, in ABIT
    Chunky,      // PBM: one byte a pixel, in BODY
};

struct IffImage {
    IffLayout layout = IffLayout::Interleaved;
    bool haveHeader = false;
    std::int64_t width = 0, height = 0;
    int planes = 0;
    int masking = 0;
    int compression = 0;
    std::vector<IffRgb> cmap; // from CMAP, or else from a CMYK chunk
    bool haveCmap = false;
    std::uint32_t camg = 0;
    int xDpi = 0, yDpi = 0;
    std::int64_t bodyStart = 0; // BODY, or ABIT
    std::int64_t bodySize = 0;  // what the file holds of it
};

// Walks the chunks up to the pixels, reading only the small ones that
// matter; false when the file is no IFF image or has no header before them.
bool parseIffChunks(std::FILE* stream, IffImage& image);

// The colour table a planar image indexes: the colour map (with its
// half-bright second half where asked for), or greys spread over the planes'
// range when there is none (except for HAM, which then has none).
std::vector<IffRgb> iffColours(const IffImage& image, bool ham);

} // namespace pix::detail
