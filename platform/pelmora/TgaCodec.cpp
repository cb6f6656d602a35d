// Reads and writes TGA files.
//
// Reading: colour-mapped (types 1 and 9, 8-bit indices into a map of 15, 16,
// 24 or 32-bit entries), true colour (types 2 and 10: 15, 16, 24 or 32 bits)
// and grey (types 3 and 11: 8 bits, or 8 bits and 8 of alpha), raw or
// run-length, from either origin (bottom-left or top-left; right-to-left rows
// mirrored). Alpha is composited on white: that of 32-bit and grey pixels
// when the descriptor gives them attribute bits or the extension area calls
// them alpha (premultiplied where it says so); that of 32-bit map entries
// unless every entry's is 0, since the descriptor counts the indices' bits,
// not the entries'. The 16-bit attribute bit is ignored. Everything becomes
// 24-bit BGR. The header's size is checked against the pixel limit and
// against the most the file's data can expand to before anything is
// allocated; an index outside the colour map refuses the file. Run-length
// data that ends early gives a partial image: the pixels that arrived, the
// rest white, as the format's usual viewers show it. Raw data that ends early
// is refused.
//
// Writing: run-length true colour (type 10), 24 bits, bottom-left origin.
// The format has no resolution field.
#include "platform/pelmora/CodecInput.h"
#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/DibStorage.h"
#include "platform/pelmora/EncoderInput.h"
#include "platform/pelmora/LegacyCodecSupport.h"

#include <algorithm>
#include <cstring>

namespace pix::detail {

namespace {

constexpr std::size_t kHeaderSize = 18;
constexpr std::int64_t kMaxPacket = 128; // pixels in one run-length packet

// What the fourth byte of a 32-bit value, or the second of a grey one, is.
enum class AlphaKind { None, Straight, Premultiplied };

struct TgaHeader {
    int idLength = 0;
    int colorMapType = 0;
    int imageType = 0;
    int mapFirst = 0;
    int mapLength = 0;
    int mapEntryBits = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    int pixelBits = 0;
    int alphaBits = 0;
    bool rightToLeft = false;
    bool topDown = false;
};

bool parseHeader(const std::vector<std::uint8_t>& file, TgaHeader& h) {
    if (file.size() < kHeaderSize)
        return false;
    const std::uint8_t* p = file.data();
    h.idLength = p[0];
    h.colorMapType = p[1];
    h.imageType = p[2];
    h.mapFirst = readLe16(p + 3);
    h.mapLength = readLe16(p + 5);
    h.mapEntryBits = p[7];
    h.width = readLe16(p + 12);
    h.height = readLe16(p + 14);
    h.pixelBits = p[16];
    h.alphaBits = p[17] & 0x0F;
    h.rightToLeft = (p[17] & 0x10) != 0;
    h.topDown = (p[17] & 0x20) != 0;
    return true;
}

bool mapEntryBitsKnown(int bits) {
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

bool layoutKnown(const TgaHeader& h) {
    if (h.colorMapType > 1 || h.width <= 0 || h.height <= 0)
        return false;
    if (h.colorMapType == 1 && !mapEntryBitsKnown(h.mapEntryBits))
        return false;
    switch (h.imageType) {
    case 1:
    case 9:
        return h.colorMapType == 1 && h.pixelBits == 8 && h.mapLength > 0;
    case 2:
    case 10:
        return h.pixelBits == 15 || h.pixelBits == 16 || h.pixelBits == 24 || h.pixelBits == 32;
    case 3:
    case 11:
        return h.pixelBits == 8 || h.pixelBits == 16;
    default:
        return false;
    }
}

struct Bgr {
    std::uint8_t b = 255, g = 255, r = 255;
};

Bgr onWhite(Bgr c, unsigned a, AlphaKind alpha) {
    if (alpha == AlphaKind::Premultiplied)
        return {premultipliedOverWhite(c.b, a), premultipliedOverWhite(c.g, a),
                premultipliedOverWhite(c.r, a)};
    return {overWhite(c.b, a), overWhite(c.g, a), overWhite(c.r, a)};
}

// One stored colour of 15 to 32 bits; alpha composited on white unless
// `alpha` is None.
Bgr colourOf(const std::uint8_t* p, int bits, AlphaKind alpha) {
    if (bits == 15 || bits == 16) {
        const unsigned v = readLe16(p);
        auto scale = [](unsigned five) {
            return std::uint8_t((five * 255u + 15u) / 31u);
        };
        return {scale(v & 31u), scale((v >> 5) & 31u), scale((v >> 10) & 31u)};
    }
    if (bits == 32 && alpha != AlphaKind::None)
        return onWhite({p[0], p[1], p[2]}, p[3], alpha);
    return {p[0], p[1], p[2]};
}

// One stored grey value of 8 bits, or 8 and 8 of alpha.
Bgr greyOf(const std::uint8_t* p, int bits, AlphaKind alpha) {
    const Bgr grey{p[0], p[0], p[0]};
    return bits == 16 && alpha != AlphaKind::None ? onWhite(grey, p[1], alpha) : grey;
}

// The extension area's attributes type (TGA 2.0, found through the footer):
// 3 alpha, 4 premultiplied alpha; -1 without a readable extension area.
int extensionAttributesType(std::FILE* stream, std::int64_t length, std::int64_t dataStart) {
    constexpr std::int64_t kFooterSize = 26, kExtensionSize = 495, kAttributesAt = 494;
    std::vector<std::uint8_t> footer;
    if (length < dataStart + kFooterSize ||
        !readRange(stream, length - kFooterSize, kFooterSize, footer) ||
        footer.size() != std::size_t(kFooterSize) ||
        std::memcmp(footer.data() + 8, "TRUEVISION-XFILE.", 18) != 0)
        return -1;
    const std::int64_t at =
        std::int64_t(readLe16(footer.data())) | std::int64_t(readLe16(footer.data() + 2)) << 16;
    std::vector<std::uint8_t> extension;
    if (at < dataStart || at + kExtensionSize > length - kFooterSize ||
        !readRange(stream, at, kExtensionSize, extension) ||
        extension.size() != std::size_t(kExtensionSize) ||
        readLe16(extension.data()) < kExtensionSize)
        return -1;
    return extension[std::size_t(kAttributesAt)];
}

// How the alpha of pixels with attribute bits is meant: the descriptor's
// bits say there is alpha, the extension area may say more.
AlphaKind pixelAlpha(const TgaHeader& h, int attributesType) {
    if (attributesType == 4)
        return AlphaKind::Premultiplied;
    return h.alphaBits > 0 || attributesType == 3 ? AlphaKind::Straight : AlphaKind::None;
}

TDib decode(std::FILE* stream) {
    const std::int64_t length = streamLength(stream);
    std::vector<std::uint8_t> file; // header, ID and colour map
    if (length < std::int64_t(kHeaderSize) || !readRange(stream, 0, kHeaderSize, file))
        return {};
    TgaHeader h;
    if (!parseHeader(file, h) || !layoutKnown(h) || !fitsImageLimit(h.width, h.height, 24))
        return {};

    const std::size_t mapEntryBytes = std::size_t(h.mapEntryBits + 7) / 8;
    const std::size_t mapStart = kHeaderSize + std::size_t(h.idLength);
    const std::size_t mapBytes = h.colorMapType == 1 ? std::size_t(h.mapLength) * mapEntryBytes : 0;
    const std::size_t dataStart = mapStart + mapBytes;
    if (std::int64_t(dataStart) > length || !readRange(stream, 0, std::int64_t(dataStart), file) ||
        file.size() != dataStart)
        return {};

    const bool rle = h.imageType >= 9;
    const std::int64_t pixelBytes = (h.pixelBits + 7) / 8;
    const std::int64_t pixelCount = h.width * h.height;
    const std::int64_t available = length - std::int64_t(dataStart);
    // Raw data needs every pixel; a packet of 1 + pixelBytes bytes stands for
    // at most kMaxPacket pixels.
    const std::int64_t needed = rle ? (pixelCount + kMaxPacket - 1) / kMaxPacket * (1 + pixelBytes)
                                    : pixelCount * pixelBytes;
    if (available < needed)
        return {};

    const bool grey = h.imageType == 3 || h.imageType == 11;
    const bool mapped = h.imageType == 1 || h.imageType == 9;
    const bool attributeBits = (!mapped && h.pixelBits == 32) || (grey && h.pixelBits == 16);
    const bool mapAttributeBits = mapped && h.mapEntryBits == 32;
    const int attributesType =
        attributeBits || mapAttributeBits ? extensionAttributesType(stream, length, dataStart) : -1;
    const AlphaKind alpha = attributeBits ? pixelAlpha(h, attributesType) : AlphaKind::None;

    std::vector<Bgr> map;
    if (mapped) {
        map.resize(std::size_t(h.mapLength));
        const std::uint8_t* entries = file.data() + mapStart;
        AlphaKind mapAlpha = AlphaKind::None;
        if (mapAttributeBits) {
            mapAlpha = attributesType == 4 ? AlphaKind::Premultiplied : AlphaKind::Straight;
            bool anyAlpha = false;
            for (std::size_t i = 0; i < map.size() && !anyAlpha; ++i)
                anyAlpha = entries[4 * i + 3] != 0;
            if (!anyAlpha && h.alphaBits == 0 && attributesType != 3 && attributesType != 4)
                mapAlpha = AlphaKind::None; // a writer's zero filling, not a clear map
        }
        for (std::size_t i = 0; i < map.size(); ++i)
            map[i] = colourOf(entries + i * mapEntryBytes, h.mapEntryBits, mapAlpha);
    }
    bool badIndex = false;
    auto colourAt = [&](const std::uint8_t* p) -> Bgr {
        if (grey)
            return greyOf(p, h.pixelBits, alpha);
        if (mapped) {
            const int entry = int(p[0]) - h.mapFirst;
            if (entry < 0 || entry >= h.mapLength) {
                badIndex = true;
                return {};
            }
            return map[std::size_t(entry)];
        }
        return colourOf(p, h.pixelBits, alpha);
    };

    DibOwner dib(allocateWhiteDib(h.width, h.height));
    if (!dib || ::fseeko(stream, off_t(dataStart), SEEK_SET) != 0)
        return {};
    // `count` stored pixels into the record's row at out, left to right.
    const bool plainBgr = (h.imageType == 2 || h.imageType == 10) &&
                          (h.pixelBits == 24 || (h.pixelBits == 32 && alpha == AlphaKind::None));
    auto convert = [&](const std::uint8_t* p, std::int64_t count, std::uint8_t* out) {
        if (plainBgr && pixelBytes == 3) {
            std::memcpy(out, p, std::size_t(count) * 3);
            return;
        }
        for (std::int64_t i = 0; i < count; ++i, p += pixelBytes, out += 3) {
            if (plainBgr) {
                std::memcpy(out, p, 3);
                continue;
            }
            const Bgr c = colourAt(p);
            out[0] = c.b;
            out[1] = c.g;
            out[2] = c.r;
        }
    };

    // Row by row from a buffered window on the data; run-length packets may
    // run on into the next row.
    ChunkReader data(stream, available);
    std::int64_t runLeft = 0;
    bool repeat = false;
    std::uint8_t runColour[3] = {};
    bool ended = false;
    for (std::int64_t row = 0; row < h.height && !ended && !badIndex; ++row) {
        std::uint8_t* out =
            rowFromTop(dib.get(), std::int32_t(h.topDown ? row : h.height - 1 - row));
        std::int64_t x = 0;
        while (x < h.width && !badIndex) {
            if (!rle) {
                const auto want = std::size_t((h.width - x) * pixelBytes);
                const std::uint8_t* p = nullptr;
                if (data.take(want, p) != want)
                    return {}; // raw data that ends early is refused
                convert(p, h.width - x, out + 3 * x);
                x = h.width;
                break;
            }
            if (runLeft == 0) {
                const std::uint8_t* packet = nullptr;
                if (data.take(1, packet) != 1) {
                    ended = true;
                    break;
                }
                runLeft = (packet[0] & 0x7F) + 1;
                repeat = (packet[0] & 0x80) != 0;
                if (repeat) {
                    const std::uint8_t* p = nullptr;
                    if (data.take(std::size_t(pixelBytes), p) != std::size_t(pixelBytes)) {
                        ended = true;
                        break;
                    }
                    convert(p, 1, runColour);
                }
            }
            const std::int64_t n = std::min(runLeft, h.width - x);
            if (repeat) {
                for (std::int64_t i = 0; i < n; ++i)
                    std::memcpy(out + 3 * (x + i), runColour, 3);
                x += n;
                runLeft -= n;
                continue;
            }
            const std::uint8_t* p = nullptr;
            const std::size_t got = data.take(std::size_t(n * pixelBytes), p);
            const std::int64_t whole = std::int64_t(got) / pixelBytes; // pixels that arrived whole
            convert(p, whole, out + 3 * x);
            x += whole;
            runLeft -= whole;
            if (whole < n) {
                ended = true;
                break;
            }
        }
        if (h.rightToLeft) // stored right to left: mirror the row
            for (std::int64_t l = 0, r = h.width - 1; l < r; ++l, --r)
                std::swap_ranges(out + 3 * l, out + 3 * l + 3, out + 3 * r);
    }
    if (badIndex)
        return {};
    return dib.release();
}

void putLe16(std::uint8_t* p, unsigned v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}

// Packets for one row of BGR pixels; packets never cross the row's end.
void encodeRow(const std::uint8_t* bgr, std::size_t width, std::vector<std::uint8_t>& out) {
    auto same = [bgr](std::size_t a, std::size_t b) {
        return std::memcmp(bgr + 3 * a, bgr + 3 * b, 3) == 0;
    };
    std::size_t i = 0;
    while (i < width) {
        std::size_t run = 1;
        while (i + run < width && run < std::size_t(kMaxPacket) && same(i, i + run))
            ++run;
        if (run >= 2) {
            out.push_back(std::uint8_t(0x80 | (run - 1)));
            out.insert(out.end(), bgr + 3 * i, bgr + 3 * i + 3);
            i += run;
            continue;
        }
        // Literal pixels up to the next pair of equal ones.
        std::size_t literal = 1;
        while (i + literal < width && literal < std::size_t(kMaxPacket) &&
               !(i + literal + 1 < width && same(i + literal, i + literal + 1)))
            ++literal;
        out.push_back(std::uint8_t(literal - 1));
        out.insert(out.end(), bgr + 3 * i, bgr + 3 * (i + literal));
        i += literal;
    }
}

} // namespace

TDib DecodeTga(std::FILE* file) {
    try {
        return decode(file);
    } catch (...) { // memory short for a working buffer
        return {};
    }
}

bool LooksLikeTga(const std::uint8_t* p, std::size_t size) {
    if (size < kHeaderSize)
        return false;
    TgaHeader h;
    h.colorMapType = p[1];
    h.imageType = p[2];
    h.mapLength = readLe16(p + 5);
    h.mapEntryBits = p[7];
    h.width = readLe16(p + 12);
    h.height = readLe16(p + 14);
    h.pixelBits = p[16];
    // The two descriptor bits above the origin are reserved and zero.
    return (p[17] & 0xC0) == 0 && layoutKnown(h);
}

bool EncodeTga(const TDib& dib, std::FILE* file, std::string* reason) {
    const BITMAPINFOHEADER* input = encoderInput(dib, file, "TGA", reason);
    if (input == nullptr)
        return false;
    const BITMAPINFOHEADER& in = *input;
    if (!fitsSixteenBitSides(in, "TGA", reason))
        return false;

    std::uint8_t header[kHeaderSize] = {0, 0, 10};
    putLe16(header + 12, unsigned(in.biWidth));
    putLe16(header + 14, unsigned(in.biHeight));
    header[16] = 24;
    header[17] = 0; // bottom-left origin, no alpha: rows go out as stored

    const std::string writeError =
        Translate("TgaCodec", "Die Datei konnte nicht vollständig geschrieben werden.");
    if (std::fwrite(header, 1, sizeof header, file) != sizeof header)
        return encodeFailed(reason, writeError);
    std::vector<std::uint8_t> bgr(std::size_t(in.biWidth) * 3);
    std::vector<std::uint8_t> encoded;
    for (std::int32_t y = in.biHeight - 1; y >= 0; --y) {
        rowAsBgr(dib, y, bgr.data());
        encoded.clear();
        encodeRow(bgr.data(), std::size_t(in.biWidth), encoded);
        if (std::fwrite(encoded.data(), 1, encoded.size(), file) != encoded.size())
            return encodeFailed(reason, writeError);
    }
    return true;
}

} // namespace pix::detail
