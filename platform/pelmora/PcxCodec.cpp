// Reads and writes PCX files.
//
// Reading: 1, 2, 4 and 8 bits in one plane, 1 bit in two to four planes
// (EGA), 8 bits in three planes (24-bit colour; a fourth plane is alpha,
// composited on white); the 16-colour palette of the header, the 256-colour palette at
// the end of the file (greys when it is missing), run-length or raw data.
// Everything becomes 24-bit BGR. The header's size is checked against the
// pixel limit and against the most the file's data can expand to before
// anything is allocated. Run-length data that ends early gives a partial
// image: the rows and pixels that arrived, the rest white, as the format's
// usual viewers show it. Raw data that ends early is refused.
//
// Writing: 24-bit colour in three run-length planes, with the resolution in
// the header.
#include "platform/pelmora/CodecInput.h"
#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/DibStorage.h"
#include "platform/pelmora/EncoderInput.h"
#include "platform/pelmora/LegacyCodecSupport.h"
#include "platform/pelmora/PcxRows.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace pix::detail {

namespace {

constexpr std::size_t kHeaderSize = 128;
// A run code and its value (two bytes) stand for at most 63 bytes.
constexpr std::int64_t kMaxRun = 63;
// Writers pad a plane's line to 2 or 4 bytes; more than this is not an image.
constexpr std::int64_t kMaxLinePadding = 64;
constexpr std::int64_t kVgaPaletteSize = 769; // 0x0C and 256 RGB triples

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

struct PcxHeader {
    int version = 0;
    bool rle = false;
    int bitsPerPixel = 0;
    int planes = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t bytesPerLine = 0;
    int paletteInfo = 0;
    int hDpi = 0;
    int vDpi = 0;
};

bool parseHeader(const std::vector<std::uint8_t>& header, PcxHeader& h) {
    if (header.size() < kHeaderSize || header[0] != 0x0A || header[2] > 1)
        return false;
    const std::uint8_t* p = header.data();
    h.version = p[1];
    h.rle = p[2] == 1;
    h.bitsPerPixel = p[3];
    const int xMin = readLe16(p + 4), yMin = readLe16(p + 6);
    const int xMax = readLe16(p + 8), yMax = readLe16(p + 10);
    h.width = std::int64_t(xMax) - xMin + 1;
    h.height = std::int64_t(yMax) - yMin + 1;
    h.hDpi = readLe16(p + 12);
    h.vDpi = readLe16(p + 14);
    h.planes = p[65];
    h.bytesPerLine = readLe16(p + 66);
    h.paletteInfo = readLe16(p + 68);
    return h.width > 0 && h.height > 0;
}

bool layoutKnown(const PcxHeader& h) {
    if (h.planes == 1)
        return h.bitsPerPixel == 1 || h.bitsPerPixel == 2 || h.bitsPerPixel == 4 ||
               h.bitsPerPixel == 8;
    if (h.bitsPerPixel == 1)
        return h.planes >= 2 && h.planes <= 4;
    return h.bitsPerPixel == 8 && (h.planes == 3 || h.planes == 4);
}

// The colours of an indexed image: 256 from the end of the file, 2 for
// monochrome, otherwise the header's 16.
std::array<Rgb, 256> paletteOf(const std::vector<std::uint8_t>& header,
                               const std::vector<std::uint8_t>& vga, const PcxHeader& h) {
    std::array<Rgb, 256> palette{};
    if (h.bitsPerPixel == 8) {
        if (vga.size() == std::size_t(kVgaPaletteSize) && vga[0] == 0x0C) {
            for (std::size_t i = 0; i < 256; ++i)
                palette[i] = {vga[1 + 3 * i], vga[2 + 3 * i], vga[3 + 3 * i]};
        } else {
            for (std::size_t i = 0; i < 256; ++i)
                palette[i] = {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)};
        }
    } else if (h.bitsPerPixel == 1 && h.planes == 1) {
        palette[1] = {255, 255, 255};
    } else {
        for (std::size_t i = 0; i < 16; ++i)
            palette[i] = {header[16 + 3 * i], header[17 + 3 * i], header[18 + 3 * i]};
    }
    return palette;
}

// Expands the data line by line; a run that crosses a line's end carries
// on into the next one.
class LineExpander final {
public:
    LineExpander(ChunkReader& data, bool rle) : data_(data), rle_(rle) {}

    // Fills `line`; returns the bytes produced, fewer when the data ends early.
    std::size_t fill(std::vector<std::uint8_t>& line) {
        const std::size_t size = line.size();
        if (!rle_) {
            const std::uint8_t* p = nullptr;
            const std::size_t n = data_.take(size, p);
            std::memcpy(line.data(), p, n);
            return n;
        }
        std::size_t done = 0;
        while (done < size) {
            // Codes straight from the window while it holds them whole.
            const std::uint8_t* window = nullptr;
            const std::size_t held = pending_.left > 0 ? 0 : data_.peek(window);
            const PcxExpansion step = ExpandPcxCodes(window, held, line.data() + done, size - done,
                                                     pending_, RowLoops::Fastest);
            data_.consume(step.consumed);
            done += step.produced;
            if (step.consumed > 0 || step.produced > 0)
                continue;
            if (held == 0)
                break;
            // A run code whose value lies past the window.
            const std::uint8_t* code = nullptr;
            if (data_.take(1, code) != 1)
                break;
            const std::size_t count = code[0] & 0x3F; // read before the window may move
            const std::uint8_t* value = nullptr;
            if (data_.take(1, value) != 1)
                break;
            pending_ = {count, value[0]};
        }
        return done;
    }

private:
    ChunkReader& data_;
    bool rle_;
    PcxPendingRun pending_;
};

TDib decode(std::FILE* stream) {
    const std::int64_t length = streamLength(stream);
    std::vector<std::uint8_t> header;
    if (length < std::int64_t(kHeaderSize) || !readRange(stream, 0, kHeaderSize, header))
        return {};
    PcxHeader h;
    if (!parseHeader(header, h) || !layoutKnown(h))
        return {};
    const std::int64_t minimumLine = (h.width * h.bitsPerPixel + 7) / 8;
    if (h.bytesPerLine < minimumLine || h.bytesPerLine > minimumLine + kMaxLinePadding ||
        !fitsImageLimit(h.width, h.height, 24))
        return {};

    // What the data can hold: raw data byte for byte, run-length data at most
    // kMaxRun bytes from every two.
    const std::int64_t lineBytes = h.bytesPerLine * h.planes;
    const std::int64_t expanded = lineBytes * h.height;
    const std::int64_t available = length - std::int64_t(kHeaderSize);
    if (h.rle ? available * kMaxRun / 2 < expanded : available < expanded)
        return {};

    std::vector<std::uint8_t> vga;
    if (h.bitsPerPixel == 8 && h.planes == 1 && available >= kVgaPaletteSize &&
        !readRange(stream, length - kVgaPaletteSize, kVgaPaletteSize, vga))
        return {};

    DibOwner dib(allocateDibForRows(h.width, h.height));
    if (!dib || ::fseeko(stream, off_t(kHeaderSize), SEEK_SET) != 0)
        return {};
    BITMAPINFOHEADER& info = dib.get().Info->bmiHeader;
    info.biXPelsPerMeter = PelsPerMeterFromDpi(h.hDpi);
    info.biYPelsPerMeter = PelsPerMeterFromDpi(h.vDpi);

    const std::array<Rgb, 256> palette = paletteOf(header, vga, h);
    const bool trueColour = h.bitsPerPixel == 8 && h.planes >= 3;
    const bool alpha = trueColour && h.planes == 4;
    // A pixel is whole when its last plane's byte arrived.
    const std::int64_t lastPlaneAt = (trueColour ? h.planes - 1 : 0) * h.bytesPerLine;
    // Line by line: run-length data never needs more than two bytes for one
    // expanded byte, and runs may cross line ends. A row cut short keeps the
    // pixels that arrived whole; what was not written ends white.
    ChunkReader data(stream, std::min(available, h.rle ? 2 * expanded : expanded));
    LineExpander expander(data, h.rle);
    std::vector<std::uint8_t> pixels(std::size_t(lineBytes), 0);
    std::int64_t y = 0;
    std::int64_t rowBytesWritten = 0; // of row y, where the data ended
    for (; y < h.height; ++y) {
        const std::int64_t lineArrived = std::int64_t(expander.fill(pixels));
        if (lineArrived == 0)
            break;
        const std::uint8_t* line = pixels.data();
        std::uint8_t* out = rowFromTop(dib.get(), std::int32_t(y));
        if (trueColour && lineArrived == lineBytes) { // the common case: whole planes
            SpreadPcxPlanes(line, std::size_t(h.bytesPerLine), std::size_t(h.width), out,
                            RowLoops::Fastest);
            if (alpha)
                alphaRowOnWhite(line + lastPlaneAt, std::size_t(h.width), out);
            continue;
        }
        std::int64_t x = 0;
        for (; x < h.width; ++x) {
            Rgb c;
            if (trueColour) {
                if (lineArrived < lastPlaneAt + x + 1)
                    break;
                c = {line[x], line[h.bytesPerLine + x], line[2 * h.bytesPerLine + x]};
                if (alpha) {
                    const std::uint8_t a = line[lastPlaneAt + x];
                    c = {overWhite(c.r, a), overWhite(c.g, a), overWhite(c.b, a)};
                }
            } else if (h.planes == 1) {
                const int bits = h.bitsPerPixel;
                const std::int64_t byte = x * bits / 8;
                if (lineArrived < byte + 1)
                    break;
                const int shift = 8 - bits - int(x * bits % 8);
                c = palette[std::size_t((line[byte] >> shift) & ((1 << bits) - 1))];
            } else {
                if (lineArrived < (h.planes - 1) * h.bytesPerLine + x / 8 + 1)
                    break;
                unsigned index = 0;
                for (int plane = 0; plane < h.planes; ++plane)
                    index |= unsigned((line[plane * h.bytesPerLine + x / 8] >> (7 - x % 8)) & 1)
                             << plane;
                c = palette[index];
            }
            out[3 * x] = c.b;
            out[3 * x + 1] = c.g;
            out[3 * x + 2] = c.r;
        }
        if (lineArrived < lineBytes) {
            rowBytesWritten = 3 * x;
            break;
        }
    }
    whitenFrom(dib.get(), y, y < h.height ? rowBytesWritten : 0);
    return dib.release();
}

void putLe16(std::uint8_t* p, unsigned v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}

// Run-length codes for one plane of one row; runs never cross the row's end.
void encodeLine(const std::uint8_t* line, std::size_t size, std::vector<std::uint8_t>& out) {
    std::size_t i = 0;
    while (i < size) {
        std::size_t run = 1;
        while (i + run < size && run < std::size_t(kMaxRun) && line[i + run] == line[i])
            ++run;
        if (run > 1 || (line[i] & 0xC0) == 0xC0)
            out.push_back(std::uint8_t(0xC0 | run));
        out.push_back(line[i]);
        i += run;
    }
}

} // namespace

TDib DecodePcx(std::FILE* file) {
    try {
        return decode(file);
    } catch (...) { // memory short for a working buffer
        return {};
    }
}

bool EncodePcx(const TDib& dib, std::FILE* file, int dotsPerInch, std::string* reason) {
    const BITMAPINFOHEADER* input = encoderInput(dib, file, "PCX", reason);
    if (input == nullptr)
        return false;
    const BITMAPINFOHEADER& in = *input;
    if (!fitsSixteenBitSides(in, "PCX", reason))
        return false;

    const std::int32_t width = in.biWidth, height = in.biHeight;
    const std::size_t bytesPerLine = std::size_t(width + (width & 1)); // even, as readers expect
    const int dpi = dotsPerInch > 0 ? dotsPerInch : DpiFromPelsPerMeter(in.biXPelsPerMeter);
    const int clampedDpi = std::clamp(dpi, 0, 65535);

    std::uint8_t header[kHeaderSize] = {0x0A, 5, 1, 8};
    putLe16(header + 8, unsigned(width - 1));
    putLe16(header + 10, unsigned(height - 1));
    putLe16(header + 12, unsigned(clampedDpi));
    putLe16(header + 14, unsigned(clampedDpi));
    header[65] = 3;
    putLe16(header + 66, unsigned(bytesPerLine));
    putLe16(header + 68, 1);

    const std::string writeError =
        Translate("PcxCodec", "Die Datei konnte nicht vollständig geschrieben werden.");
    if (std::fwrite(header, 1, sizeof header, file) != sizeof header)
        return encodeFailed(reason, writeError);
    std::vector<std::uint8_t> bgr(std::size_t(width) * 3);
    std::vector<std::uint8_t> plane(bytesPerLine, 0);
    std::vector<std::uint8_t> encoded;
    for (std::int32_t y = 0; y < height; ++y) {
        rowAsBgr(dib, y, bgr.data());
        encoded.clear();
        for (int channel = 2; channel >= 0; --channel) { // red, green, blue planes
            for (std::int32_t x = 0; x < width; ++x)
                plane[std::size_t(x)] = bgr[3 * std::size_t(x) + std::size_t(channel)];
            encodeLine(plane.data(), plane.size(), encoded);
        }
        if (std::fwrite(encoded.data(), 1, encoded.size(), file) != encoded.size())
            return encodeFailed(reason, writeError);
    }
    return true;
}

} // namespace pix::detail
