// TIFF writing through libtiff: 24/32-bit images as 8-bit RGB, indexed ones
// as palette images, Deflate-compressed (colour with the horizontal
// predictor, coded here), with XResolution/YResolution in inches. libtiff
// writes into memory (it seeks back to link the directory); the finished file
// goes to the stream at once.
#include "platform/pelmora/CodecInput.h"
#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/DibStorage.h"
#include "platform/pelmora/EncoderInput.h"
#include "platform/pelmora/Pelmora2.h"
#include "platform/pelmora/TiffFileClient.h"
#include "platform/pelmora/TiffRows.h"
#include "platform/text/Translate.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <tiffio.h>
#include <utility>
#include <vector>
#include <zlib.h>

namespace pix::detail {

namespace {

int noMap(thandle_t, void**, toff_t*) {
    return 0;
}
void noUnmap(thandle_t, void*, toff_t) {}

// The growing output that libtiff's client procedures share through their handle. `position` may
// lie beyond the end of `bytes`; a write inside the existing bytes overwrites them and leaves the
// size alone, which is what linking the directory by seeking back relies on.
struct MemoryFile {
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
};

tmsize_t memoryRead(thandle_t handle, void* buffer, tmsize_t size) {
    auto* m = static_cast<MemoryFile*>(handle);
    // Clamped to what is left: with 100 bytes held and position 90, a request for 20 yields 10.
    const std::size_t n = std::min<std::size_t>(
        std::size_t(size), m->bytes.size() - std::min(m->position, m->bytes.size()));
    std::memcpy(buffer, m->bytes.data() + m->position, n);
    m->position += n;
    return tmsize_t(n);
}
tmsize_t memoryWrite(thandle_t handle, void* buffer, tmsize_t size) {
    auto* m = static_cast<MemoryFile*>(handle);
    // An exception must not travel through libtiff's C frames, so a failed allocation becomes -1,
    // which libtiff takes as a write error.
    try {
        if (m->position + std::size_t(size) > m->bytes.size())
            m->bytes.resize(m->position + std::size_t(size));
    } catch (...) {
        return -1;
    }
    std::memcpy(m->bytes.data() + m->position, buffer, std::size_t(size));
    m->position += std::size_t(size);
    return size;
}
toff_t memorySeek(thandle_t handle, toff_t offset, int whence) {
    auto* m = static_cast<MemoryFile*>(handle);
    // Seeking only moves the position, even past the end; the next write then grows the vector,
    // and resize fills the gap with zeros.
    const std::size_t base = whence == SEEK_CUR   ? m->position
                             : whence == SEEK_END ? m->bytes.size()
                                                  : 0;
    m->position = base + std::size_t(offset);
    return toff_t(m->position);
}
toff_t memorySize(thandle_t handle) {
    return toff_t(static_cast<MemoryFile*>(handle)->bytes.size());
}

// Used by both paths: as libtiff's ZIPQUALITY for palette strips and directly in deflateInit2 for
// colour strips.
constexpr int kDeflateLevel = 1;
constexpr std::size_t kStripBytes = 256 * 1024;

// Colour strips coded here and written raw: the horizontal predictor
// (each sample minus the one a pixel to its left), then deflate with
// Huffman coding only, whose codes fit those small differences about as
// tightly as a full match search on photos at a fraction of the time
// (libtiff offers no choice of strategy).
bool writeColourStrips(TIFF* t, const TDib& dib, std::uint32_t rowsPerStrip) {
    const BITMAPINFOHEADER& h = dib.Info->bmiHeader;
    const auto width = std::size_t(h.biWidth);
    const auto height = std::uint32_t(h.biHeight);
    const std::size_t bytesPerPixel = std::size_t(h.biBitCount) / 8;
    const std::size_t rowBytes = width * 3;
    std::vector<std::uint8_t> strip(rowBytes * rowsPerStrip);
    std::vector<std::uint8_t> coded(compressBound(uLong(strip.size())));
    z_stream z{};
    if (deflateInit2(&z, kDeflateLevel, Z_DEFLATED, 15, 8, Z_HUFFMAN_ONLY) != Z_OK)
        return false;
    // Declared only once deflateInit2 has succeeded, so that every later return releases the
    // deflate state.
    struct ZEnd {
        z_stream* z;
        ~ZEnd() { deflateEnd(z); }
    } zEnd{&z};
    for (std::uint32_t first = 0; first < height; first += rowsPerStrip) {
        // The last strip may be shorter: 50 rows at 21 per strip give 21, 21 and 8.
        const std::uint32_t rows = std::min(rowsPerStrip, height - first);
        for (std::uint32_t k = 0; k < rows; ++k) {
            const std::uint8_t* p = rowFromTop(dib, std::int32_t(first + k));
            std::uint8_t* out = strip.data() + std::size_t(k) * rowBytes;
            // The predictor starts afresh on each row, so the first pixel is stored as it is.
            std::uint8_t r0 = 0, g0 = 0, b0 = 0;
            for (std::size_t x = 0; x < width; ++x, p += bytesPerPixel, out += 3) {
                // Swaps B,G,R to R,G,B; in 32-bit pixels the fourth byte is skipped. Differences
                // wrap modulo 256: 5 after 10 is stored as 251, and the reader's 10 + 251 wraps
                // back to 5.
                out[0] = std::uint8_t(p[2] - r0);
                out[1] = std::uint8_t(p[1] - g0);
                out[2] = std::uint8_t(p[0] - b0);
                r0 = p[2], g0 = p[1], b0 = p[0];
            }
        }
        // Each strip has to be a complete zlib stream of its own, since readers decode strips
        // independently. The reset also zeroes total_out, which is used below as the strip's coded
        // length.
        if (deflateReset(&z) != Z_OK)
            return false;
        z.next_in = strip.data();
        z.avail_in = uInt(std::size_t(rows) * rowBytes);
        z.next_out = coded.data();
        z.avail_out = uInt(coded.size());
        // With Z_FINISH, anything but Z_STREAM_END means the stream did not fit or failed, so an
        // incomplete strip is not written.
        if (deflate(&z, Z_FINISH) != Z_STREAM_END)
            return false;
        if (TIFFWriteRawStrip(t, TIFFComputeStrip(t, first, 0), coded.data(),
                              tmsize_t(z.total_out)) < 0)
            return false;
    }
    return true;
}

// Sets the tags first, because strip layout and coding depend on them, then writes the strips,
// then the directory. `memory` must outlive the TIFF handle, which keeps a pointer to it until it
// is closed on return.
bool writeTiff(const TDib& dib, MemoryFile& memory, int dotsPerInch) {
    const TiffPtr tif = openClient("w", &memory, memoryRead, memoryWrite, memorySeek, memorySize,
                                   noMap, noUnmap, 0);
    if (tif == nullptr)
        return false;
    const BITMAPINFOHEADER& h = dib.Info->bmiHeader;
    const int bits = h.biBitCount;
    const bool indexed = bits <= 8;
    const auto width = std::uint32_t(h.biWidth);
    const auto height = std::uint32_t(h.biHeight);
    TIFF* t = tif.get();
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, indexed ? bits : 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, indexed ? 1 : 3);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, indexed ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // The compression comes before ZIPQUALITY and PREDICTOR: those tags belong to the codec and
    // are known to libtiff only once it is selected.
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(t, TIFFTAG_ZIPQUALITY, kDeflateLevel);
    TIFFSetField(t, TIFFTAG_PREDICTOR, indexed ? PREDICTOR_NONE : PREDICTOR_HORIZONTAL);
    // Palette rows are packed and rounded up to whole bytes: 5 pixels of 4 bits take (20 + 7) / 8
    // = 3 bytes.
    const std::size_t rowBytes =
        indexed ? (std::size_t{width} * bits + 7) / 8 : std::size_t{width} * 3;
    // As many whole rows as fit in kStripBytes, but at least one and no more than the image has. A
    // 4000-pixel colour row is 12000 bytes, giving 262144 / 12000 = 21 rows; a row longer than
    // kStripBytes gets a strip to itself.
    const auto rowsPerStrip =
        std::uint32_t(std::clamp<std::size_t>(kStripBytes / rowBytes, 1, height));
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    if (dotsPerInch > 0) {
        TIFFSetField(t, TIFFTAG_XRESOLUTION, float(dotsPerInch));
        TIFFSetField(t, TIFFTAG_YRESOLUTION, float(dotsPerInch));
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
    if (indexed) {
        // The TIFF colour map needs exactly 2^bits entries per channel, whatever the image's own
        // table holds. A biClrUsed of 0 means a full table, a larger value is cut to `count`, and
        // entries beyond `used` stay black.
        const int count = 1 << bits;
        const auto entries = static_cast<std::size_t>(count);
        std::vector<std::uint16_t> red(entries), green(entries), blue(entries);
        const int used = h.biClrUsed > 0 ? std::min<int>(count, int(h.biClrUsed)) : count;
        for (int i = 0; i < used; ++i) {
            const RGBQUAD& q = dib.Info->bmiColors[i];
            // Widens 8 bits to the 16 of a TIFF colour map so that the ends match: 255 * 257 =
            // 65535.
            red[std::size_t(i)] = std::uint16_t(q.rgbRed * 257);
            green[std::size_t(i)] = std::uint16_t(q.rgbGreen * 257);
            blue[std::size_t(i)] = std::uint16_t(q.rgbBlue * 257);
        }
        // libtiff copies the three arrays, so the vectors may go out of scope here.
        TIFFSetField(t, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    if (indexed) {
        // Whole strips: libtiff hands a strip written at once to libdeflate.
        std::vector<std::uint8_t> strip(rowBytes * rowsPerStrip);
        for (std::uint32_t first = 0; first < height; first += rowsPerStrip) {
            const std::uint32_t rows = std::min(rowsPerStrip, height - first);
            for (std::uint32_t k = 0; k < rows; ++k)
                std::memcpy(strip.data() + std::size_t(k) * rowBytes,
                            rowFromTop(dib, std::int32_t(first + k)), rowBytes);
            if (TIFFWriteEncodedStrip(t, TIFFComputeStrip(t, first, 0), strip.data(),
                                      tmsize_t(std::size_t(rows) * rowBytes)) < 0)
                return false;
        }
    } else if (!writeColourStrips(t, dib, rowsPerStrip)) {
        return false;
    }
    // Written explicitly because its result can be checked, whereas TIFFClose returns nothing.
    return TIFFWriteDirectory(t) == 1;
}

} // namespace

// `text` refers to a real string even when the caller passes no `reason`, so the steps below can
// set it unconditionally. Encoded bytes reach the stream only after writeTiff has succeeded.
bool EncodeTiff(const TDib& dib, std::FILE* file, int dotsPerInch, std::string* reason) {
    std::string ignored;
    std::string& text = reason != nullptr ? *reason : ignored;
    if (!libraryEncoderInput(dib, file, "TIFF", text))
        return false;
    MemoryFile memory;
    // Room for a photo's file at once (about half its pixel bytes), so the
    // buffer is rarely moved while it grows.
    try {
        memory.bytes.reserve(std::size_t(dib.LineBytes) *
                             std::size_t(dib.Info->bmiHeader.biHeight) / 2);
    } catch (...) { // grown as needed instead
    }
    if (!writeTiff(dib, memory, dotsPerInch)) {
        text = Translate("TiffEncoder", "Das Bild konnte nicht als TIFF kodiert werden");
        return false;
    }
    return writeEncodedFile(memory.bytes, file, text);
}

} // namespace pix::detail
