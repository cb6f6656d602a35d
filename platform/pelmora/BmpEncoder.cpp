// Writes a record as an uncompressed Windows bitmap (INFO header, BI_RGB):
// indexed depths with their colour table, 16, 24 and 32 bits as stored.
#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/DibStorage.h"
#include "platform/pelmora/EncoderInput.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace pix::detail {

namespace {

// Stores the low byte first whatever the host's byte order, and drops the bits above 16; put32
// relies on that when it passes v whole for its lower half.
void put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}

} // namespace

// Dividing by 0.0254 turns dots per inch into dots per metre: 96 gives 3779.53, rounded to 3780.
std::int32_t PelsPerMeter(int dotsPerInch) {
    return dotsPerInch > 0 ? std::int32_t(std::lround(dotsPerInch / 0.0254)) : 0;
}

bool EncodeBmp(const TDib& dib, std::FILE* file, int dotsPerInch, std::string* reason) {
    const BITMAPINFOHEADER* input = encoderInput(dib, file, "BMP", reason);
    if (input == nullptr)
        return false;
    const BITMAPINFOHEADER& in = *input;
    const int bits = in.biBitCount;
    // The smallest LONG has no positive counterpart, so it must be refused before std::abs below.
    // Other negative heights pass. LineBytes has to equal the 4-byte aligned row size because the
    // rows are later written as one block, without padding them again.
    if (in.biWidth <= 0 || in.biHeight == 0 || in.biHeight == std::numeric_limits<LONG>::min() ||
        dib.LineBytes != dibLineBytes(in.biWidth, bits))
        return encodeFailed(reason, invalidDimensionsText());

    // Sizes in 64 bits: a large image's pixel bytes alone pass 32 bits.
    const std::int64_t colors = bits <= 8 ? (std::int64_t{1} << bits) : 0;
    // Pixels follow both headers and the full colour table: 8 bits give 54 + 256 * 4 = 1078, 24
    // bits give 54.
    const std::int64_t offset = 14 + 40 + colors * 4;
    const std::int64_t pixelBytes = std::int64_t(dib.LineBytes) * std::abs(in.biHeight);
    const std::int64_t fileSize = offset + pixelBytes;
    constexpr std::int64_t dwordMax = std::numeric_limits<std::uint32_t>::max();
    // Tested before the first write, so a refused image leaves the stream untouched; it also keeps
    // the 32-bit casts below lossless.
    if (fileSize > dwordMax)
        return encodeFailed(reason,
                            Translate("BmpEncoder", "Das Bild ist für eine BMP-Datei zu groß."));

    // Without a requested resolution the record's own values are kept.
    const std::int32_t xRes = dotsPerInch > 0 ? PelsPerMeter(dotsPerInch) : in.biXPelsPerMeter;
    const std::int32_t yRes = dotsPerInch > 0 ? PelsPerMeter(dotsPerInch) : in.biYPelsPerMeter;

    std::uint8_t header[14 + 40] = {'B', 'M'};
    put32(header + 2, std::uint32_t(fileSize));
    put32(header + 10, std::uint32_t(offset));
    std::uint8_t* h = header + 14;
    put32(h, 40);
    put32(h + 4, std::uint32_t(in.biWidth));
    // A negative height keeps its sign through the cast, so the row order still matches the pixels
    // written unchanged.
    put32(h + 8, std::uint32_t(in.biHeight));
    put16(h + 12, 1);
    put16(h + 14, std::uint32_t(bits));
    put32(h + 16, BI_RGB);
    put32(h + 20, std::uint32_t(pixelBytes));
    put32(h + 24, std::uint32_t(xRes));
    put32(h + 28, std::uint32_t(yRes));
    put32(h + 32, std::uint32_t(colors));
    put32(h + 36, 0);

    const std::string writeError =
        Translate("BmpEncoder", "Die Datei konnte nicht vollständig geschrieben werden.");
    if (std::fwrite(header, 1, sizeof header, file) != sizeof header)
        return encodeFailed(reason, writeError);
    // Reads all 2^bits entries whatever biClrUsed says, so the record's table must be that long.
    for (std::int64_t i = 0; i < colors; ++i) {
        const RGBQUAD& q = dib.Info->bmiColors[i];
        const std::uint8_t entry[4] = {q.rgbBlue, q.rgbGreen, q.rgbRed, 0};
        if (std::fwrite(entry, 1, 4, file) != 4)
            return encodeFailed(reason, writeError);
    }
    if (std::fwrite(dib.Bits, 1, std::size_t(pixelBytes), file) != std::size_t(pixelBytes))
        return encodeFailed(reason, writeError);
    return true;
}

} // namespace pix::detail
