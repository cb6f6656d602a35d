/*
 * Turns the head of an IFF file into an IffImage record, then turns that record into the table
 * pixel values index. parseIffChunks runs first and leaves the pixels unread, noting only where
 * they start and how many bytes are there. iffColours needs no stream, just the filled record and
 * the caller's decision whether the image is HAM.
 */
#include "platform/pelmora/IlbmChunks.h"

#include "platform/pelmora/LegacyCodecSupport.h"

#include <algorithm>
#include <cstring>

namespace pix::detail {

namespace {

// Chunks whose contents matter are small (the largest a CMYK palette of 256
// four-byte entries); only this much of each is read.
constexpr std::int64_t kMaxSmallChunk = 1024;

// Ink (0 none, 255 full) as light, every ink taking its share of what the
// black lets through.
std::uint8_t lightOf(unsigned ink, unsigned black) {
    // Adding 127 rounds to the nearest value: ink 100 with black 55 gives 155 * 200 = 31000, and
    // (31000 + 127) / 255 = 122, where plain division would give 121.
    return std::uint8_t(((255u - ink) * (255u - black) + 127u) / 255u);
}

} // namespace

bool parseIffChunks(std::FILE* stream, IffImage& image) {
    const std::int64_t length = streamLength(stream);
    std::vector<std::uint8_t> bytes;
    if (length < 12 || !readRange(stream, 0, 12, bytes) || bytes.size() != 12 ||
        std::memcmp(bytes.data(), "FORM", 4) != 0)
        return false;
    const std::uint8_t* type = bytes.data() + 8;
    if (std::memcmp(type, "ILBM", 4) == 0)
        image.layout = IffLayout::Interleaved;
    else if (std::memcmp(type, "ACBM", 4) == 0)
        image.layout = IffLayout::Contiguous;
    else if (std::memcmp(type, "PBM ", 4) == 0)
        image.layout = IffLayout::Chunky;
    else
        return false;
    const char* pixels = image.layout == IffLayout::Contiguous ? "ABIT" : "BODY";
    // The FORM size leaves out its own eight-byte header, hence the + 8. The smaller of it and the
    // file length bounds the walk, so a cut file or an overstated size cannot lead past the data.
    const std::int64_t end =
        std::min<std::int64_t>(length, std::int64_t(readBe32(bytes.data() + 4)) + 8);
    std::vector<IffRgb> cmyk; // used when there is no CMAP
    std::int64_t at = 12;
    while (at + 8 <= end) {
        std::vector<std::uint8_t> head;
        if (!readRange(stream, at, 8, head) || head.size() != 8)
            return false;
        const std::int64_t declared = readBe32(head.data() + 4);
        const std::int64_t start = at + 8;
        const std::int64_t size = std::min(declared, end - start); // a cut BODY keeps what arrived
        const auto is = [&head](const char* id) {
            return std::memcmp(head.data(), id, 4) == 0;
        };
        if (is(pixels)) {
            image.bodyStart = start;
            image.bodySize = size;
            // Settled only here so that CMAP wins over CMYK whichever comes first.
            if (!image.haveCmap && !cmyk.empty()) {
                image.cmap = std::move(cmyk);
                image.haveCmap = true;
            }
            return image.haveHeader; // what follows the pixels is not needed
        }
        if (is("BMHD") || is("CMAP") || is("CMYK") || is("CAMG") || is("DPI ")) {
            std::vector<std::uint8_t> data;
            if (!readRange(stream, start, std::min(size, kMaxSmallChunk), data))
                return false;
            const std::uint8_t* p = data.data();
            if (is("BMHD")) {
                if (data.size() < 20)
                    return false;
                image.width = readBe16(p);
                image.height = readBe16(p + 2);
                image.planes = p[8];
                image.masking = p[9];
                image.compression = p[10];
                image.haveHeader = true;
            } else if (is("CMAP")) {
                // An incomplete last entry is dropped: 1024 bytes give 341 colours.
                image.cmap.resize(data.size() / 3);
                for (std::size_t i = 0; i < image.cmap.size(); ++i)
                    image.cmap[i] = {p[3 * i], p[3 * i + 1], p[3 * i + 2]};
                image.haveCmap = true;
            } else if (is("CMYK")) {
                cmyk.resize(data.size() / 4);
                for (std::size_t i = 0; i < cmyk.size(); ++i) {
                    const std::uint8_t* e = p + 4 * i; // cyan, magenta, yellow, black
                    cmyk[i] = {lightOf(e[0], e[3]), lightOf(e[1], e[3]), lightOf(e[2], e[3])};
                }
            } else if (is("CAMG") && data.size() >= 4) {
                image.camg = readBe32(p);
            } else if (is("DPI ") && data.size() >= 4) {
                image.xDpi = readBe16(p);
                image.yDpi = readBe16(p + 2);
            }
        }
        // Tested on the declared size, since the clamped one would hide that the chunk overruns
        // the end.
        if (declared > end - start)
            break;
        // Chunks start at even distances, so an odd one has a pad byte its size omits: 5 bytes
        // from 20 put the next header at 26.
        at = start + declared + (declared & 1);
    }
    return false;
}

std::vector<IffRgb> iffColours(const IffImage& image, bool ham) {
    std::vector<IffRgb> colours = image.cmap;
    if (!image.haveCmap && !ham) {
        // The cap at 8 keeps the table to 256 entries for deep images. Two planes give 0, 85, 170
        // and 255; zero planes give one black entry, without dividing by zero.
        const int count = 1 << std::min(image.planes, 8);
        colours.resize(std::size_t(count));
        for (int i = 0; i < count; ++i) {
            const auto v = std::uint8_t(count > 1 ? i * 255 / (count - 1) : 0);
            colours[std::size_t(i)] = {v, v, v};
        }
    }
    // Without any CAMG bits, six planes over exactly 32 colours also count as half-bright, as
    // indices 32 to 63 would otherwise have no colour.
    const bool ehb = !ham && image.planes == 6 &&
                     ((image.camg & kCamgEhb) != 0 || (image.cmap.size() == 32 && image.camg == 0));
    if (ehb) {
        // The table becomes exactly 64 entries, so plane 5 selects the half-bright copy: index 37
        // is colour 5 with each channel halved, 200 becoming 100.
        colours.resize(64);
        for (std::size_t i = 0; i < 32; ++i)
            colours[32 + i] = {std::uint8_t(colours[i].r >> 1), std::uint8_t(colours[i].g >> 1),
                               std::uint8_t(colours[i].b >> 1)};
    }
    return colours;
}

} // namespace pix::detail
