// TIFF reading through libtiff (the first page): contiguous, upright images (strips or tiles) of
// grey (1, 2, 4, 8, 16 bits), palette (1, 2, 4, 8 bits), 8-bit RGB or 16-bit CMYK (also in separate
// planes) go row by row from libtiff's strip, scanline or tile reader into the record: 1- and 4-bit
// grey and palette images stay indexed at their depth, 2-, 8- and 16-bit ones become 8-bit indexed
// (16-bit samples reduced with rounding), colour becomes 24-bit BGR. Every other layout libtiff
// knows (separate planes, 8-bit CMYK, YCbCr, Lab, 16-bit RGB, alpha, flipped orientations) goes
// through libtiff's RGBA image reader a strip or tile at a time, composited on white, into a 24-bit
// record. A header whose pixels the file's data cannot hold (more than kMaxInflation times the
// file's size unpacked) is refused before anything is allocated, and libtiff's own allocations are
// capped.
#include "platform/pelmora/CodecInput.h"
#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/DibStorage.h"
#include "platform/pelmora/EncoderInput.h"
#include "platform/pelmora/Pelmora2.h"
#include "platform/pelmora/TiffFileClient.h"
#include "platform/pelmora/TiffRows.h"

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

// Unpacked bytes per byte of file: above every ratio the codecs libtiff
// offers reach on real images (a blank fax page in CCITT G4 about 1500).
constexpr std::uint64_t kMaxInflation = 4096;
// Largest strip decoded whole into a buffer; larger ones go row by row.
constexpr std::uint64_t kMaxStripBufferBytes = 16u << 20;

// ---- reading -------------------------------------------------------------

template <class T> T field(TIFF* tif, ttag_t tag, T fallback) {
    T value = fallback;
    return TIFFGetFieldDefaulted(tif, tag, &value) == 1 ? value : fallback;
}

class TiffReader final {
public:
    explicit TiffReader(std::FILE* file) : file_(file), fileBytes_(streamBytes(file)) {}
    TiffReader(const TiffReader&) = delete;
    TiffReader& operator=(const TiffReader&) = delete;

    // profile, when given, receives the page's ICC profile.
    TDib read(IccProfile* profile = nullptr) {
        // Unmapped first: strips are then read one at a time into libtiff's
        // buffer, so the file never sits in memory beside the record.
        if (!open("rm"))
            return {};
        if (!decode())
            return {};
        std::uint32_t iccBytes = 0;
        void* icc = nullptr;
        if (profile != nullptr &&
            TIFFGetField(tif_.get(), TIFFTAG_ICCPROFILE, &iccBytes, &icc) == 1)
            KeepProfile(*profile, icc, iccBytes);
        return dib_.release();
    }

private:
    bool decode() {
        TIFF* tif = tif_.get();
        width_ = field<std::uint32_t>(tif, TIFFTAG_IMAGEWIDTH, 0);
        height_ = field<std::uint32_t>(tif, TIFFTAG_IMAGELENGTH, 0);
        const auto bits = field<std::uint16_t>(tif, TIFFTAG_BITSPERSAMPLE, 1);
        const auto samples = field<std::uint16_t>(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        if (width_ == 0 || height_ == 0 || bits == 0 || samples == 0)
            return false;
        const std::uint64_t unpacked =
            (std::uint64_t{width_} * bits * samples + 7) / 8 * std::uint64_t{height_};
        if (unpacked / kMaxInflation > fileBytes_)
            return false;
        if (directLayout(bits, samples))
            return readScanlines(bits);
        // The RGBA reader needs the file mapped (see tiffFileMap).
        tif_.reset();
        return open("r") && readRgba();
    }

    bool open(const char* mode) {
        const auto cap = tmsize_t(std::min<std::uint64_t>(MaxImageBytes(), INT64_MAX));
        std::rewind(file_); // libtiff reads the header from where the stream stands
        tif_ = openClient(mode, file_, tiffFileRead, tiffNoWrite, tiffFileSeek, tiffFileSize,
                          tiffFileMap, tiffFileUnmap, cap);
        return tif_ != nullptr;
    }

    bool directLayout(std::uint16_t bits, std::uint16_t samples) {
        TIFF* tif = tif_.get();
        std::uint16_t extraCount = 0;
        std::uint16_t* extraTypes = nullptr;
        TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
        const bool separatePlanes =
            field<std::uint16_t>(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) ==
            PLANARCONFIG_SEPARATE;
        if (extraCount != 0 ||
            field<std::uint16_t>(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) !=
                ORIENTATION_TOPLEFT ||
            field<std::uint16_t>(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT) != SAMPLEFORMAT_UINT)
            return false;
        std::uint16_t photometric = 0;
        if (TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) != 1)
            return false;
        photometric_ = photometric;
        planes_ = separatePlanes ? samples : 1;
        // libtiff's RGBA reader takes CMYK only at 8 bits: 16-bit ink is
        // converted here, in one plane or in four.
        if (photometric == PHOTOMETRIC_SEPARATED)
            return samples == 4 && bits == 16 &&
                   field<std::uint16_t>(tif, TIFFTAG_INKSET, INKSET_CMYK) == INKSET_CMYK;
        if (separatePlanes)
            return false;
        switch (photometric) {
        case PHOTOMETRIC_MINISBLACK:
        case PHOTOMETRIC_MINISWHITE:
            return samples == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16);
        case PHOTOMETRIC_PALETTE:
            return samples == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
        case PHOTOMETRIC_RGB:
            return samples == 3 && bits == 8;
        default:
            return false;
        }
    }

    void takeResolution() {
        float x = 0, y = 0;
        const auto unit = field<std::uint16_t>(tif_.get(), TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        const double perMetre = unit == RESUNIT_INCH         ? 1 / 0.0254
                                : unit == RESUNIT_CENTIMETER ? 100.0
                                                             : 0.0;
        auto toPels = [perMetre](float v) {
            const double pels = double(v) * perMetre;
            return std::isfinite(pels) && pels > 0 && pels < 2e9 ? LONG(std::lround(pels)) : 0;
        };
        if (TIFFGetField(tif_.get(), TIFFTAG_XRESOLUTION, &x) == 1)
            dib_.get().Info->bmiHeader.biXPelsPerMeter = toPels(x);
        if (TIFFGetField(tif_.get(), TIFFTAG_YRESOLUTION, &y) == 1)
            dib_.get().Info->bmiHeader.biYPelsPerMeter = toPels(y);
    }

    // The record at outBits with the file's resolution and, when indexed, its
    // colour table for samples of `bits`; false when it cannot be allocated.
    bool startRecord(std::uint16_t bits, int outBits) {
        dib_.reset(allocateDib(std::int32_t(width_), std::int32_t(height_), outBits));
        if (!dib_)
            return false;
        takeResolution();
        if (outBits <= 8)
            fillTable(bits, outBits);
        return true;
    }

    bool readScanlines(std::uint16_t bits) {
        TIFF* tif = tif_.get();
        const int outBits = colour() ? 24 : (bits == 1 || bits == 4) ? bits : 8;
        if (!fitsImageLimit(width_, height_, outBits))
            return false;
        if (TIFFIsTiled(tif))
            return readTiles(bits, outBits);
        const tmsize_t lineSize = TIFFScanlineSize(tif);
        if (lineSize <= 0)
            return false;
        if (!startRecord(bits, outBits))
            return false;
        const auto rowsPerStrip = std::clamp<std::uint32_t>(
            field<std::uint32_t>(tif, TIFFTAG_ROWSPERSTRIP, height_), 1, height_);
        const tmsize_t stripBytes = TIFFStripSize(tif);
        if (stripBytes > 0 && std::uint64_t(stripBytes) <= kMaxStripBufferBytes &&
            std::uint64_t(stripBytes) >= std::uint64_t(rowsPerStrip) * std::uint64_t(lineSize))
            return readStrips(bits, rowsPerStrip, std::size_t(lineSize), std::size_t(stripBytes));
        // Strips too large to buffer: one row at a time. Not for separate
        // planes: a row from each plane in turn restarts every strip's codec.
        if (planes_ != 1)
            return false;
        std::vector<std::uint8_t> line(static_cast<std::size_t>(lineSize));
        for (std::uint32_t y = 0; y < height_; ++y) {
            if (TIFFReadScanline(tif, line.data(), y, 0) < 0)
                return false;
            convertRow(line.data(), rowFromTop(dib_.get(), std::int32_t(y)), bits, width_);
        }
        return true;
    }

    // Whole strips through libtiff's strip reader (its fastest path: one
    // codec call per strip), each row converted into the record.
    bool readStrips(std::uint16_t bits, std::uint32_t rowsPerStrip, std::size_t lineSize,
                    std::size_t stripBytes) {
        TIFF* tif = tif_.get();
        // One strip per plane: with separate planes a row's samples lie in each.
        std::vector<std::vector<std::uint8_t>> strips(planes_,
                                                      std::vector<std::uint8_t>(stripBytes));
        for (std::uint32_t first = 0; first < height_; first += rowsPerStrip) {
            const std::uint32_t rows = std::min(rowsPerStrip, height_ - first);
            const tmsize_t wanted = tmsize_t(std::size_t(rows) * lineSize);
            for (std::uint16_t p = 0; p < planes_; ++p)
                if (TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, first, p), strips[p].data(),
                                         wanted) < wanted)
                    return false;
            for (std::uint32_t k = 0; k < rows; ++k)
                convertRow(rowOfPlanes(strips, std::size_t(k) * lineSize, width_),
                           rowFromTop(dib_.get(), std::int32_t(first + k)), bits, width_);
        }
        return true;
    }

    // Tile by tile; a tile's rows go into the record as its part of each row.
    // Tile widths are multiples of 16, so tiles start on whole bytes.
    bool readTiles(std::uint16_t bits, int outBits) {
        TIFF* tif = tif_.get();
        const auto tileWidth = field<std::uint32_t>(tif, TIFFTAG_TILEWIDTH, 0);
        const auto tileHeight = field<std::uint32_t>(tif, TIFFTAG_TILELENGTH, 0);
        const tmsize_t tileBytes = TIFFTileSize(tif);
        const tmsize_t tileRowBytes = TIFFTileRowSize(tif);
        if (tileWidth == 0 || tileHeight == 0 || tileWidth % 16 != 0 || tileBytes <= 0 ||
            tileRowBytes <= 0 || std::uint64_t(tileBytes) / kMaxInflation > fileBytes_ ||
            std::uint64_t(tileBytes) > MaxImageBytes())
            return false;
        if (!startRecord(bits, outBits))
            return false;
        std::vector<std::vector<std::uint8_t>> tiles(
            planes_, std::vector<std::uint8_t>(static_cast<std::size_t>(tileBytes)));
        for (std::uint32_t ty = 0; ty < height_; ty += tileHeight)
            for (std::uint32_t tx = 0; tx < width_; tx += tileWidth) {
                for (std::uint16_t p = 0; p < planes_; ++p)
                    if (TIFFReadTile(tif, tiles[p].data(), tx, ty, 0, p) < 0)
                        return false;
                const std::uint32_t columns = std::min(tileWidth, width_ - tx);
                const std::uint32_t rows = std::min(tileHeight, height_ - ty);
                for (std::uint32_t k = 0; k < rows; ++k)
                    convertRow(
                        rowOfPlanes(tiles, std::size_t(k) * std::size_t(tileRowBytes), columns),
                        rowFromTop(dib_.get(), std::int32_t(ty + k)) +
                            std::size_t{tx} * unsigned(outBits) / 8,
                        bits, columns);
            }
        return true;
    }

    bool colour() const {
        return photometric_ == PHOTOMETRIC_RGB || photometric_ == PHOTOMETRIC_SEPARATED;
    }

    // The row at `offset` in each plane's buffer as one row of whole pixels:
    // the first buffer itself when the file keeps its samples together.
    const std::uint8_t* rowOfPlanes(const std::vector<std::vector<std::uint8_t>>& buffers,
                                    std::size_t offset, std::uint32_t count) {
        if (planes_ == 1)
            return buffers[0].data() + offset;
        const std::uint8_t* rows[4] = {};
        for (std::size_t p = 0; p < planes_; ++p)
            rows[p] = buffers[p].data() + offset;
        woven_.resize(std::size_t{count} * planes_ * 2);
        interleavePlanes16(rows, planes_, woven_.data(), count);
        return woven_.data();
    }

    // `count` pixels of a stored row (or a tile's row) into the record's form.
    void convertRow(const std::uint8_t* in, std::uint8_t* out, std::uint16_t bits,
                    std::uint32_t count) const {
        if (photometric_ == PHOTOMETRIC_SEPARATED) {
            cmyk16ToBgr(in, out, count);
        } else if (photometric_ == PHOTOMETRIC_RGB) {
            for (std::uint32_t x = 0; x < count; ++x, in += 3, out += 3) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            }
        } else if (bits == 2) {
            for (std::uint32_t x = 0; x < count; ++x)
                out[x] = std::uint8_t((in[x / 4] >> (6 - 2 * (x % 4))) & 3);
        } else if (bits == 16) {
            const auto* samples = reinterpret_cast<const std::uint16_t*>(in);
            for (std::uint32_t x = 0; x < count; ++x) {
                std::uint16_t v = 0;
                std::memcpy(&v, samples + x, sizeof v); // native order: libtiff swapped it
                out[x] = std::uint8_t((unsigned(v) * 255u + 32767u) / 65535u);
            }
        } else {
            std::memcpy(out, in, (std::size_t{count} * bits + 7) / 8);
        }
    }

    void fillTable(std::uint16_t bits, int outBits) {
        RGBQUAD* table = dib_.get().Info->bmiColors;
        const int levels = 1 << std::min<int>(bits, 8);
        if (photometric_ == PHOTOMETRIC_PALETTE) {
            std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
            if (TIFFGetField(tif_.get(), TIFFTAG_COLORMAP, &red, &green, &blue) == 1) {
                // Old writers stored 8-bit values; take them as they are.
                bool eightBit = true;
                for (int i = 0; i < levels; ++i)
                    eightBit = eightBit && red[i] < 256 && green[i] < 256 && blue[i] < 256;
                const int shift = eightBit ? 0 : 8;
                for (int i = 0; i < levels; ++i)
                    table[i] = RGBQUAD{BYTE(blue[i] >> shift), BYTE(green[i] >> shift),
                                       BYTE(red[i] >> shift), 0};
            }
        } else {
            // 16-bit samples arrive reduced to 8 bits: a 256-step ramp.
            const int steps = bits == 16 ? 256 : levels;
            for (int i = 0; i < steps; ++i) {
                auto v = BYTE(i * 255 / (steps - 1));
                if (photometric_ == PHOTOMETRIC_MINISWHITE)
                    v = BYTE(255 - v);
                table[i] = RGBQUAD{v, v, v, 0};
            }
        }
        attachPalette(dib_, 1 << outBits);
    }

    // libtiff's RGBA reader one whole strip or tile at a time, as its own
    // TIFFReadRGBAStrip and TIFFReadRGBATile: codecs that decode a strip or
    // tile only from its start (old-style JPEG) are never asked for rows
    // within one. Each raster comes bottom-up in picture order, already
    // turned and mirrored as the file's orientation asks.
    bool readRgba() {
        TIFF* tif = tif_.get();
        if (!fitsImageLimit(width_, height_, 24))
            return false;
        char message[1024] = {};
        if (TIFFRGBAImageOK(tif, message) != 1)
            return false;
        const bool tiled = TIFFIsTiled(tif) != 0;
        const std::uint32_t blockWidth =
            tiled ? field<std::uint32_t>(tif, TIFFTAG_TILEWIDTH, 0) : width_;
        const std::uint32_t blockHeight =
            tiled ? field<std::uint32_t>(tif, TIFFTAG_TILELENGTH, 0)
                  : std::clamp<std::uint32_t>(
                        field<std::uint32_t>(tif, TIFFTAG_ROWSPERSTRIP, height_), 1, height_);
        const std::uint64_t rasterPixels = std::uint64_t{blockWidth} * blockHeight;
        if (rasterPixels == 0 || rasterPixels > MaxImageBytes() / sizeof(std::uint32_t))
            return false;
        const auto orientation =
            field<std::uint16_t>(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        const bool storedTopDown =
            orientation == ORIENTATION_TOPLEFT || orientation == ORIENTATION_TOPRIGHT ||
            orientation == ORIENTATION_LEFTTOP || orientation == ORIENTATION_RIGHTTOP;
        const bool storedMirrored =
            orientation == ORIENTATION_TOPRIGHT || orientation == ORIENTATION_RIGHTTOP ||
            orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_RIGHTBOT;
        std::vector<std::uint32_t> raster(static_cast<std::size_t>(rasterPixels));
        if (!startRecord(8, 24))
            return false;
        for (std::uint32_t y = 0; y < height_; y += blockHeight)
            for (std::uint32_t x = 0; x < width_; x += blockWidth) {
                const int read = tiled ? TIFFReadRGBATileExt(tif, x, y, raster.data(), 1)
                                       : TIFFReadRGBAStripExt(tif, y, raster.data(), 1);
                if (read != 1)
                    return false;
                const std::uint32_t columns = std::min(blockWidth, width_ - x);
                const std::uint32_t rows = std::min(blockHeight, height_ - y);
                // A tile's raster keeps its full height with the rows read at
                // its bottom; a strip's raster holds just its rows.
                const std::uint32_t rasterRows = tiled ? blockHeight : rows;
                const std::uint32_t left = storedMirrored ? width_ - x - columns : x;
                const std::uint32_t top = storedTopDown ? y : height_ - y - rows;
                for (std::uint32_t k = 0; k < rows; ++k)
                    rgbaOnWhiteToBgr(raster.data() + std::size_t(rasterRows - 1 - k) * blockWidth,
                                     rowFromTop(dib_.get(), std::int32_t(top + k)) +
                                         std::size_t{left} * 3,
                                     columns);
            }
        return true;
    }

    std::FILE* file_;
    std::uint64_t fileBytes_;
    TiffPtr tif_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::uint16_t photometric_ = 0;
    std::uint16_t planes_ = 1; // sample planes: 1, or 4 for CMYK kept apart
    std::vector<std::uint8_t> woven_;
    DibOwner dib_;
};

} // namespace

TDib DecodeTiff(std::FILE* file) {
    if (file == nullptr)
        return {};
    TiffReader reader(file);
    return reader.read();
}

TDib DecodeTiff(std::FILE* file, IccProfile& profile) {
    if (file == nullptr)
        return {};
    TiffReader reader(file);
    return reader.read(&profile);
}

} // namespace pix::detail
