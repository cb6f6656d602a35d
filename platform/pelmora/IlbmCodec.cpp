// Reads and writes IFF images (FORM ILBM, ACBM and PBM).
//
// Reading: ILBM with 1 to 8 bit planes through CMAP or a CMYK palette (greys
// without either), extra half-brite (CAMG flag, or 6 planes over a 32-colour
// map), HAM5, HAM6 and HAM8, deep 24-bit and 32-bit (alpha composited on
// white); ACBM, the same planes one after another in a raw ABIT; PBM with one
// byte a pixel. BODY raw or ByteRun1; a mask plane is skipped. Everything
// becomes 24-bit BGR; a DPI chunk gives the resolution. The size in BMHD is
// checked against the pixel limit and against the most the BODY can expand to
// before anything is allocated; a pixel whose index lies past the colour map
// refuses the file. A ByteRun1 BODY that ends early gives a partial image:
// the rows and pixels that arrived, the rest white, as the format's usual
// viewers show it. A raw BODY or ABIT that ends early is refused.
//
// Writing: ILBM with a ByteRun1 BODY and a DPI chunk; indexed images keep
// their colour table in CMAP (1, 4 or 8 planes), all others are written with
// 24 planes.
#include "platform/pelmora/CodecInput.h"
#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/DibStorage.h"
#include "platform/pelmora/EncoderInput.h"
#include "platform/pelmora/IlbmChunks.h"
#include "platform/pelmora/IlbmRows.h"
#include "platform/pelmora/LegacyCodecSupport.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace pix::detail {

namespace {

// Two bytes of ByteRun1 stand for at most 128 bytes.
constexpr std::int64_t kMaxRun = 128;

// Eight samples (the first leftmost) as eight plane bytes: byte b of the
// result (b = 0 the lowest) holds bit b of every sample, the first sample in
// its top bit.
std::uint64_t transposeBits(const std::uint8_t samples[8]) {
    std::uint64_t x = 0;
    for (int k = 0; k < 8; ++k)
        x |= std::uint64_t(samples[k]) << (8 * (7 - k));
    return transpose8x8(x);
}

// Expands the BODY row by row; a run that crosses a row's end carries on
// into the next one.
class BodyRows final {
public:
    BodyRows(ChunkReader& data, bool byteRun1) : data_(data), byteRun1_(byteRun1) {}

    // Fills `row`; returns the bytes produced, fewer when the data ends early.
    std::size_t fill(std::vector<std::uint8_t>& row) {
        const std::size_t size = row.size();
        std::size_t done = 0;
        while (done < size) {
            if (literalLeft_ > 0 || !byteRun1_) {
                const std::size_t want =
                    byteRun1_ ? std::min(literalLeft_, size - done) : size - done;
                const std::uint8_t* p = nullptr;
                const std::size_t got = data_.take(want, p);
                std::memcpy(row.data() + done, p, got);
                done += got;
                if (byteRun1_)
                    literalLeft_ -= got;
                if (got == 0)
                    break; // the data ended (inside a literal run)
                continue;
            }
            if (repeatLeft_ > 0) {
                const std::size_t count = std::min(repeatLeft_, size - done);
                std::memset(row.data() + done, repeatValue_, count);
                done += count;
                repeatLeft_ -= count;
                continue;
            }
            if (expandFromWindow(row.data(), size, done))
                continue;
            // A code whose bytes do not all lie in the window.
            const std::uint8_t* code = nullptr;
            if (data_.take(1, code) != 1)
                break;
            const int n = static_cast<std::int8_t>(code[0]);
            if (n >= 0) {
                literalLeft_ = std::size_t(n) + 1;
            } else if (n != -128) {
                const std::uint8_t* value = nullptr;
                if (data_.take(1, value) != 1)
                    break;
                repeatLeft_ = std::size_t(1 - n);
                repeatValue_ = value[0];
            }
        }
        return done;
    }

private:
    // Codes straight from the window while it holds each with its bytes;
    // false when it could take none.
    bool expandFromWindow(std::uint8_t* row, std::size_t size, std::size_t& done) {
        const std::uint8_t* window = nullptr;
        const std::size_t held = data_.peek(window);
        std::size_t i = 0;
        while (done < size && i < held) {
            const int n = static_cast<std::int8_t>(window[i]);
            if (n >= 0) {
                const auto length = std::size_t(n) + 1;
                if (i + 1 + length > held)
                    break;
                const std::size_t count = std::min(length, size - done);
                std::memcpy(row + done, window + i + 1, count);
                done += count;
                literalLeft_ = length - count; // the rest goes to the next row
                i += 1 + count;
            } else if (n != -128) {
                if (i + 1 >= held)
                    break;
                const auto length = std::size_t(1 - n);
                const std::size_t count = std::min(length, size - done);
                std::memset(row + done, window[i + 1], count);
                done += count;
                repeatLeft_ = length - count;
                repeatValue_ = window[i + 1];
                i += 2;
            } else {
                ++i;
            }
        }
        data_.consume(i);
        return i > 0;
    }

    ChunkReader& data_;
    bool byteRun1_;
    std::size_t literalLeft_ = 0;
    std::size_t repeatLeft_ = 0;
    std::uint8_t repeatValue_ = 0;
};

// Data bits of a HAM pixel below its two control bits: six with eight
// planes, four with six; with five the upper control bit is the missing
// sixth plane's, 0, so a pixel takes a colour or modifies blue.
int hamDataBits(int planes) {
    return planes == 8 ? 6 : 4;
}

TDib decode(std::FILE* stream) {
    IffImage image;
    if (!parseIffChunks(stream, image) || image.compression > 1 ||
        !fitsImageLimit(image.width, image.height, 24))
        return {};
    const bool chunky = image.layout == IffLayout::Chunky;
    const bool contiguous = image.layout == IffLayout::Contiguous;
    const bool ham = !chunky && (image.camg & kCamgHam) != 0;
    if (chunky) {
        if (image.planes != 8)
            return {};
    } else if (!((image.planes >= 1 && image.planes <= 8) || image.planes == 24 ||
                 image.planes == 32) ||
               (ham && image.planes != 5 && image.planes != 6 && image.planes != 8)) {
        return {};
    }
    if (contiguous && image.compression != 0)
        return {}; // ABIT holds its planes raw

    // Bytes of one expanded row: planar rows are 16-bit aligned, one per
    // plane plus the mask; chunky (PBM) rows one byte a pixel, even.
    const std::int64_t planeRowBytes = (image.width + 15) / 16 * 2;
    const int storedPlanes = image.planes + (image.masking == 1 ? 1 : 0);
    const std::int64_t rowBytes =
        chunky ? image.width + (image.width & 1) : planeRowBytes * storedPlanes;
    const std::int64_t expanded = rowBytes * image.height;
    const std::int64_t available = image.bodySize;
    const bool byteRun1 = image.compression == 1;
    if (byteRun1 ? available * kMaxRun / 2 < expanded : available < expanded)
        return {};

    const std::vector<IffRgb> colours = iffColours(image, ham);
    const bool deep = image.planes >= 24;
    if (!deep && !ham && colours.empty())
        return {};

    DibOwner dib(allocateDibForRows(image.width, image.height));
    if (!dib || ::fseeko(stream, off_t(image.bodyStart), SEEK_SET) != 0)
        return {};
    BITMAPINFOHEADER& info = dib.get().Info->bmiHeader;
    info.biXPelsPerMeter = PelsPerMeterFromDpi(image.xDpi);
    info.biYPelsPerMeter = PelsPerMeterFromDpi(image.yDpi);

    // Row by row; ByteRun1 never spends more than two bytes on one expanded
    // byte. A cut row and those below it end white. Contiguous planes are
    // gathered into the interleaved row's order, plane row by plane row.
    ChunkReader body(stream,
                     contiguous ? 0 : std::min(available, byteRun1 ? 2 * expanded : expanded));
    BodyRows rows(body, byteRun1);
    std::vector<std::uint8_t> rowBuffer(std::size_t(rowBytes), 0);
    const auto nextRow = [&](std::int64_t y) {
        if (!contiguous)
            return rows.fill(rowBuffer) == rowBuffer.size();
        for (std::int64_t plane = 0; plane < image.planes; ++plane)
            if (!readExactly(
                    stream,
                    std::uint64_t(image.bodyStart + (plane * image.height + y) * planeRowBytes),
                    rowBuffer.data() + plane * planeRowBytes, std::size_t(planeRowBytes)))
                return false;
        return true;
    };
    std::vector<std::uint32_t> values(std::size_t(image.width));
    std::vector<std::uint8_t> alpha(deep && image.planes == 32 ? std::size_t(image.width) : 0);
    const int hamBits = hamDataBits(image.planes);
    std::int64_t y = 0;
    for (; y < image.height; ++y) {
        if (!nextRow(y)) {
            if (contiguous)
                return {}; // raw planes the size check let through but could not be read
            break;
        }
        const std::uint8_t* row = rowBuffer.data();
        std::uint8_t* out = rowFromTop(dib.get(), std::int32_t(y));
        if (deep) {
            DeepPlanesToBgr(row, std::size_t(planeRowBytes), std::size_t(image.width), out,
                            RowLoops::Fastest);
            if (!alpha.empty()) { // planes 24-31
                EightPlanesToBytes(row + 24 * planeRowBytes, std::size_t(planeRowBytes),
                                   std::size_t(image.width), alpha.data());
                alphaRowOnWhite(alpha.data(), alpha.size(), out);
            }
            continue;
        }
        if (chunky) {
            for (std::int64_t x = 0; x < image.width; ++x)
                values[std::size_t(x)] = row[x];
        } else {
            std::fill(values.begin(), values.end(), 0u);
            for (int plane = 0; plane < image.planes; ++plane) {
                const std::uint8_t* bits = row + plane * planeRowBytes;
                for (std::int64_t x = 0; x < image.width; ++x)
                    values[std::size_t(x)] |= std::uint32_t((bits[x >> 3] >> (7 - (x & 7))) & 1)
                                              << plane;
            }
        }
        IffRgb previous = colours.empty() ? IffRgb{} : colours[0];
        for (std::int64_t x = 0; x < image.width; ++x) {
            const std::uint32_t v = values[std::size_t(x)];
            IffRgb c;
            if (ham) {
                const std::uint32_t control = v >> hamBits;
                const std::uint32_t data = v & ((1u << hamBits) - 1);
                // The data bits become the channel's top bits, repeated below.
                const auto level =
                    std::uint8_t(hamBits == 4 ? data * 17 : (data << 2) | (data >> 4));
                if (control == 0) {
                    if (data >= colours.size())
                        return {};
                    c = colours[data];
                } else {
                    c = previous;
                    (control == 1 ? c.b : control == 2 ? c.r : c.g) = level;
                }
                previous = c;
            } else {
                if (v >= colours.size())
                    return {};
                c = colours[v];
            }
            out[3 * x] = c.b;
            out[3 * x + 1] = c.g;
            out[3 * x + 2] = c.r;
        }
    }
    whitenFrom(dib.get(), y, 0);
    return dib.release();
}

void putBe16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
}
void putBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    putBe16(out, v >> 16);
    putBe16(out, v & 0xFFFF);
}
void putId(std::vector<std::uint8_t>& out, const char* id) {
    out.insert(out.end(), id, id + 4);
}

// ByteRun1 codes for one plane row.
void byteRun1(const std::uint8_t* row, std::size_t size, std::vector<std::uint8_t>& out) {
    std::size_t i = 0;
    while (i < size) {
        std::size_t run = 1;
        while (i + run < size && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 3) {
            out.push_back(std::uint8_t(257 - run)); // -(run - 1)
            out.push_back(row[i]);
            i += run;
            continue;
        }
        std::size_t literal = 1;
        while (i + literal < size && literal < 128 &&
               !(i + literal + 2 < size && row[i + literal] == row[i + literal + 1] &&
                 row[i + literal] == row[i + literal + 2]))
            ++literal;
        out.push_back(std::uint8_t(literal - 1));
        out.insert(out.end(), row + i, row + i + literal);
        i += literal;
    }
}

} // namespace

TDib DecodeIlbm(std::FILE* file) {
    try {
        return decode(file);
    } catch (...) { // memory short for a working buffer
        return {};
    }
}

bool EncodeIlbm(const TDib& dib, std::FILE* file, int dotsPerInch, std::string* reason) {
    const BITMAPINFOHEADER* input = encoderInput(dib, file, "IFF", reason);
    if (input == nullptr)
        return false;
    const BITMAPINFOHEADER& in = *input;
    const int bits = in.biBitCount;
    if (!fitsSixteenBitSides(in, "IFF", reason))
        return false;

    const std::int32_t width = in.biWidth, height = in.biHeight;
    const bool indexed = bits <= 8;
    const int planes = indexed ? bits : 24;
    const int dpi = std::clamp(
        dotsPerInch > 0 ? dotsPerInch : DpiFromPelsPerMeter(in.biXPelsPerMeter), 0, 65535);

    std::vector<std::uint8_t> head;
    putId(head, "FORM");
    putBe32(head, 0); // filled in below
    putId(head, "ILBM");
    putId(head, "BMHD");
    putBe32(head, 20);
    putBe16(head, unsigned(width));
    putBe16(head, unsigned(height));
    putBe32(head, 0); // x, y
    head.push_back(std::uint8_t(planes));
    head.push_back(0); // no mask
    head.push_back(1); // ByteRun1
    head.push_back(0);
    putBe16(head, 0);  // transparent colour
    head.push_back(1); // square pixels
    head.push_back(1);
    putBe16(head, unsigned(width)); // page size
    putBe16(head, unsigned(height));
    if (indexed) {
        const std::size_t count = std::size_t{1} << bits;
        putId(head, "CMAP");
        putBe32(head, std::uint32_t(count * 3));
        for (std::size_t i = 0; i < count; ++i) {
            const RGBQUAD& q = dib.Info->bmiColors[i];
            head.insert(head.end(), {q.rgbRed, q.rgbGreen, q.rgbBlue});
        }
        // count * 3 is even for every depth written here
    }
    if (dpi > 0) {
        putId(head, "DPI ");
        putBe32(head, 4);
        putBe16(head, unsigned(dpi));
        putBe16(head, unsigned(dpi));
    }

    // The BODY in memory: the whole size must precede it.
    const std::size_t planeRowBytes = std::size_t(width + 15) / 16 * 2;
    std::vector<std::uint8_t> body;
    if (indexed) {
        std::vector<std::uint8_t> planeRow(planeRowBytes);
        const int perByte = 8 / bits;
        for (std::int32_t y = 0; y < height; ++y) {
            const std::uint8_t* src = rowFromTop(dib, y);
            for (int plane = 0; plane < planes; ++plane) {
                std::fill(planeRow.begin(), planeRow.end(), std::uint8_t{0});
                for (std::int32_t x = 0; x < width; ++x) {
                    const unsigned index =
                        (src[x / perByte] >> (8 - bits * (1 + x % perByte))) & ((1u << bits) - 1);
                    if (((index >> plane) & 1u) != 0)
                        planeRow[std::size_t(x) >> 3] |= std::uint8_t(0x80 >> (x & 7));
                }
                byteRun1(planeRow.data(), planeRow.size(), body);
            }
        }
    } else {
        // Planes 0-7 red, 8-15 green, 16-23 blue, eight pixels at a time; the
        // row's tail past the width stays zero.
        std::vector<std::uint8_t> bgr(planeRowBytes * 8 * 3, 0);
        std::vector<std::uint8_t> planeRows(24 * planeRowBytes);
        for (std::int32_t y = 0; y < height; ++y) {
            rowAsBgr(dib, y, bgr.data());
            for (std::size_t group = 0; group < planeRowBytes; ++group) {
                const std::uint8_t* eight = bgr.data() + group * 24;
                for (int channel = 0; channel < 3; ++channel) { // red, green, blue
                    std::uint8_t samples[8];
                    for (int k = 0; k < 8; ++k)
                        samples[k] = eight[3 * k + 2 - channel];
                    const std::uint64_t bitsOfPlanes = transposeBits(samples);
                    for (int bit = 0; bit < 8; ++bit)
                        planeRows[std::size_t(channel * 8 + bit) * planeRowBytes + group] =
                            std::uint8_t(bitsOfPlanes >> (8 * bit));
                }
            }
            for (int plane = 0; plane < 24; ++plane)
                byteRun1(planeRows.data() + std::size_t(plane) * planeRowBytes, planeRowBytes,
                         body);
        }
    }
    if (body.size() > 0xFFFFFFF0u - head.size())
        return encodeFailed(reason,
                            Translate("IlbmCodec", "Das Bild ist für eine IFF-Datei zu groß."));
    putId(head, "BODY");
    putBe32(head, std::uint32_t(body.size()));
    if (body.size() & 1)
        body.push_back(0);
    const std::uint32_t formSize = std::uint32_t(head.size() - 8 + body.size());
    head[4] = std::uint8_t(formSize >> 24);
    head[5] = std::uint8_t(formSize >> 16);
    head[6] = std::uint8_t(formSize >> 8);
    head[7] = std::uint8_t(formSize);

    const std::string writeError =
        Translate("IlbmCodec", "Die Datei konnte nicht vollständig geschrieben werden.");
    if (std::fwrite(head.data(), 1, head.size(), file) != head.size() ||
        std::fwrite(body.data(), 1, body.size(), file) != body.size())
        return encodeFailed(reason, writeError);
    return true;
}

} // namespace pix::detail
