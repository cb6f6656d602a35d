// PNG reading and writing through libpng and zlib.
//
// What a PNG becomes:
// - palette images stay indexed (1, 4 or 8 bits; 2-bit ones become 8-bit),
//   with the PLTE colours as the colour table;
// - grey images become indexed on a grey ramp (1 and 4 bits stay, 2, 8 and
//   16 bits become 8-bit);
// - colour images become 24-bit BGR, 16-bit samples scaled to 8 with rounding;
// - transparency (alpha channels, tRNS) is composited on white, the paper the
//   photo is printed on: palette entries in the colour table, a grey tRNS
//   value as a white table entry, alpha channels per pixel;
// - gAMA, cHRM, iCCP, sRGB and bKGD are ignored: samples are taken as stored.
// libpng's error callback longjmps back to the guard; the frames it skips hold
// only trivially destructible locals (see JpegCodec.cpp for the same scheme).
#include "platform/pelmora/CodecInput.h"
#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/DibStorage.h"
#include "platform/pelmora/JpegPngWriteError.h"
#include "platform/pelmora/Pelmora2.h"
#include "platform/text/Translate.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <new>
#include <png.h>
#include <utility>
#include <zlib.h>

namespace pix::detail {

namespace {

constexpr double kMetresPerInch = 0.0254;
constexpr png_uint_32 kPngDimensionMax = 0x7fffffff;
// Deflate turns one byte into at most 1032; a file cannot hold more rows.
constexpr std::uint64_t kMaxInflation = 1032;
// Ancillary chunks: how many are kept, and how large one may grow unpacked.
constexpr png_uint_32 kMaxAncillaryChunks = 128;
constexpr png_alloc_size_t kMaxChunkBytes = 8 * 1000 * 1000;

struct PngJump {
    std::jmp_buf jump;
};

[[noreturn]] void jumpOnError(png_structp png, png_const_charp) {
    std::longjmp(static_cast<PngJump*>(png_get_error_ptr(png))->jump, 1);
}
void ignoreWarning(png_structp, png_const_charp) {}

template <class Body> [[gnu::noinline]] bool runGuarded(std::jmp_buf& jump, Body& body) {
    if (setjmp(jump) != 0)
        return false;
    return body();
}

// Last read transform: 8-bit B,G,R,A to B,G,R and grey+alpha to grey, in
// place. libpng sets the row's new channel count itself from the values given
// to png_set_user_transform_info.
void compositeRowOnWhite(png_structp, png_row_infop row, png_bytep data) {
    if (row->bit_depth != 8)
        return;
    const png_uint_32 width = row->width;
    if (row->channels == 4) {
        const png_byte* s = data;
        png_byte* d = data;
        for (png_uint_32 x = 0; x < width; ++x, s += 4, d += 3) {
            const unsigned b = s[0], g = s[1], r = s[2], a = s[3];
            d[0] = overWhite(b, a);
            d[1] = overWhite(g, a);
            d[2] = overWhite(r, a);
        }
    } else if (row->channels == 2) {
        for (png_uint_32 x = 0; x < width; ++x)
            data[x] = overWhite(data[2 * x], data[2 * x + 1]);
    }
}

std::int32_t pelsPerMetre(png_uint_32 perUnit, int unit) {
    return unit == PNG_RESOLUTION_METER && perUnit <= 0x7fffffff ? std::int32_t(perUnit) : 0;
}

// The fewest bytes the image data inflates to: the packed pixels, and one
// filter byte per row when not interlaced.
std::uint64_t leastInflatedBytes(png_uint_32 width, png_uint_32 height, int bitsPerPixel,
                                 bool interlaced) {
    const std::uint64_t rowBytes = (std::uint64_t{width} * unsigned(bitsPerPixel) + 7) / 8;
    return interlaced ? std::uint64_t{width} * height * unsigned(bitsPerPixel) / 8
                      : (rowBytes + 1) * height;
}

class PngReader final {
public:
    // profile, when given, receives the file's iCCP profile.
    explicit PngReader(std::FILE* file, IccProfile* profile = nullptr)
        : file_(file), fileBytes_(streamBytes(file)), profile_(profile) {}
    ~PngReader() {
        if (png_ != nullptr)
            png_destroy_read_struct(&png_, &info_, nullptr);
        if (dib_.Bits != nullptr)
            deldib(dib_);
    }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    TDib read() {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &jump_, jumpOnError, ignoreWarning);
        if (png_ == nullptr)
            return {};
        info_ = png_create_info_struct(png_);
        if (info_ == nullptr)
            return {};
        auto body = [this] {
            return decode();
        };
        if (!runGuarded(jump_.jump, body))
            return {};
        return std::exchange(dib_, TDib{});
    }

private:
    bool decode() {
        png_init_io(png_, file_);
        // Coarse bounds before the header is read: one byte holds at most
        // eight pixels, every row takes at least four bytes of the record,
        // and each row at least one byte of inflated data.
        const std::uint64_t maxBytes = MaxImageBytes();
        const std::uint64_t maxInflatedBytes = fileBytes_ * kMaxInflation;
        png_set_user_limits(png_,
                            png_uint_32(std::min<std::uint64_t>(
                                {kPngDimensionMax, maxBytes * 8, maxInflatedBytes * 8})),
                            png_uint_32(std::min<std::uint64_t>(
                                {kPngDimensionMax, maxBytes / 4, maxInflatedBytes})));
        png_set_chunk_cache_max(png_, kMaxAncillaryChunks);
        png_set_chunk_malloc_max(png_, kMaxChunkBytes);
        png_read_info(png_, info_);

        png_uint_32 width = 0, height = 0;
        int depth = 0, colorType = 0, interlace = 0;
        png_get_IHDR(png_, info_, &width, &height, &depth, &colorType, &interlace, nullptr,
                     nullptr);
        // A header that the file's data cannot fill is refused before any
        // image memory is taken.
        if (leastInflatedBytes(width, height, depth * png_get_channels(png_, info_),
                               interlace != PNG_INTERLACE_NONE) > maxInflatedBytes)
            return false;
        const bool hasTrns = png_get_valid(png_, info_, PNG_INFO_tRNS) != 0;
        png_charp iccName = nullptr;
        png_bytep icc = nullptr;
        png_uint_32 iccBytes = 0;
        int iccCompression = 0;
        if (profile_ != nullptr &&
            png_get_iCCP(png_, info_, &iccName, &iccCompression, &icc, &iccBytes) != 0)
            KeepProfile(*profile_, icc, iccBytes);

        int outBits = 8;
        int outChannels = 0; // set when rows are composited down to this many channels
        switch (colorType) {
        case PNG_COLOR_TYPE_PALETTE:
        case PNG_COLOR_TYPE_GRAY:
            if (depth == 16) {
                if (hasTrns) {
                    png_set_tRNS_to_alpha(png_);
                    outChannels = 1;
                }
                png_set_scale_16(png_);
            } else if (depth == 2) {
                png_set_packing(png_);
            } else {
                outBits = depth;
            }
            break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            png_set_scale_16(png_);
            outChannels = 1;
            break;
        case PNG_COLOR_TYPE_RGB:
        case PNG_COLOR_TYPE_RGB_ALPHA:
            png_set_scale_16(png_);
            png_set_bgr(png_);
            if (colorType == PNG_COLOR_TYPE_RGB_ALPHA || hasTrns) {
                png_set_tRNS_to_alpha(png_);
                outChannels = 3;
            }
            outBits = 24;
            break;
        default:
            return false;
        }
        // Image bytes in 64 bits: both sides may be up to 2^31 - 1.
        const std::int64_t lineBytes = dibLineBytes(width, outBits);
        if (lineBytes == 0 ||
            lineBytes * std::int64_t{height} > static_cast<std::int64_t>(MaxImageBytes()))
            return false;

        const int passes = png_set_interlace_handling(png_);
        if (outChannels != 0) {
            png_set_read_user_transform_fn(png_, compositeRowOnWhite);
            png_set_user_transform_info(png_, nullptr, 8, outChannels);
        }
        png_read_update_info(png_, info_);
        if (png_get_rowbytes(png_, info_) > static_cast<std::size_t>(lineBytes))
            return false;

        dib_ = allocateDib(std::int32_t(width), std::int32_t(height), outBits);
        if (dib_.Bits == nullptr)
            return false;
        png_uint_32 resX = 0, resY = 0;
        int unit = 0;
        if (png_get_pHYs(png_, info_, &resX, &resY, &unit) != 0) {
            dib_.Info->bmiHeader.biXPelsPerMeter = pelsPerMetre(resX, unit);
            dib_.Info->bmiHeader.biYPelsPerMeter = pelsPerMetre(resY, unit);
        }
        if (outBits <= 8) {
            const int colours = colorType == PNG_COLOR_TYPE_PALETTE ? paletteTable(outBits)
                                                                    : greyTable(depth, outBits);
            attachPalette(dib_, colours);
        }

        // Straight into the record, row by row and bottom-up: no table of
        // row pointers, whose size would follow the header and not the data.
        // Interlaced passes add their pixels to the rows already read.
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < height; ++y)
                png_read_row(png_, rowFromTop(dib_, std::int32_t(y)), nullptr);
        png_read_end(png_, nullptr);
        return true;
    }

    // PLTE into the colour table, tRNS alpha composited on white; entries past
    // PLTE stay black. Gives the table's entry count.
    int paletteTable(int outBits) {
        png_colorp palette = nullptr;
        int count = 0;
        if (png_get_PLTE(png_, info_, &palette, &count) == 0)
            return 0;
        png_bytep alpha = nullptr;
        int alphaCount = 0;
        png_get_tRNS(png_, info_, &alpha, &alphaCount, nullptr);
        count = std::min(count, 1 << outBits);
        RGBQUAD* table = dib_.Info->bmiColors;
        for (int i = 0; i < count; ++i) {
            const unsigned a = (alpha != nullptr && i < alphaCount) ? alpha[i] : 255u;
            table[i].rgbRed = overWhite(palette[i].red, a);
            table[i].rgbGreen = overWhite(palette[i].green, a);
            table[i].rgbBlue = overWhite(palette[i].blue, a);
        }
        return 1 << outBits;
    }

    // An even ramp over the stored grey levels; a tRNS grey level shows white.
    int greyTable(int depth, int outBits) {
        const int levels = depth >= 8 ? 256 : 1 << depth;
        RGBQUAD* table = dib_.Info->bmiColors;
        for (int i = 0; i < levels; ++i) {
            const auto v = static_cast<BYTE>(i * 255 / (levels - 1));
            table[i] = RGBQUAD{v, v, v, 0};
        }
        png_color_16p trans = nullptr;
        if (depth <= 8 && png_get_tRNS(png_, info_, nullptr, nullptr, &trans) != 0 &&
            trans != nullptr && trans->gray < levels)
            table[trans->gray] = RGBQUAD{255, 255, 255, 0};
        return std::max(levels, 1 << outBits);
    }

    std::FILE* file_;
    std::uint64_t fileBytes_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    PngJump jump_{};
    TDib dib_{};
    IccProfile* profile_;
};

// ---- writing -------------------------------------------------------------

struct PngSink {
    PngJump jump; // first: the error callback finds it through png_get_error_ptr
    std::FILE* file = nullptr;
    int writeErrno = 0;
    bool writeFailed = false;
};

void writeData(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    errno = 0;
    if (std::fwrite(data, 1, length, sink->file) != length) {
        sink->writeFailed = true;
        sink->writeErrno = errno;
        png_error(png, "write failed");
    }
}
void flushData(png_structp) {}

// Speed and size. Sheets and photos of 50+ megapixels must save in about a
// second, which zlib's match search cannot do on photo rows. Colour rows get
// the SUB filter, whose small differences zlib's Huffman-only strategy codes
// about as tightly as a full match search on photos, at a fraction of the
// time. Indexed images, a third of the bytes at most and often flat, keep
// the match search at its fastest level.
constexpr int kZlibLevel = 1;
constexpr std::size_t kDeflateBufferBytes = 256 * 1024;

class PngWriter final {
public:
    PngWriter(const TDib& dib, std::FILE* file) : dib_(dib) { sink_.file = file; }
    ~PngWriter() {
        if (png_ != nullptr)
            png_destroy_write_struct(&png_, &info_);
    }
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    bool write(int dotsPerInch, std::string* reason) {
        const int bits = dib_.Info->bmiHeader.biBitCount;
        if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
            setReason(
                reason,
                FillIn(
                    Translate("PngCodec",
                              "Bilder mit %1 Bit je Pixel können nicht als PNG gespeichert werden"),
                    {std::to_string(bits)}));
            return false;
        }
        png_ =
            png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink_.jump, jumpOnError, ignoreWarning);
        if (png_ != nullptr)
            info_ = png_create_info_struct(png_);
        if (info_ == nullptr) {
            setReason(reason, Translate("PngCodec",
                                        "Nicht genügend Arbeitsspeicher zum Schreiben des Bildes"));
            return false;
        }
        auto body = [this, dotsPerInch] {
            return encode(dotsPerInch);
        };
        if (runGuarded(sink_.jump.jump, body))
            return true;
        if (sink_.writeFailed)
            setReason(reason, writeFailureReason(sink_.writeErrno));
        else
            setReason(reason,
                      Translate("PngCodec", "Das Bild konnte nicht als PNG kodiert werden"));
        return false;
    }

private:
    static void setReason(std::string* reason, std::string text) {
        if (reason != nullptr)
            *reason = std::move(text);
    }

    bool encode(int dotsPerInch) {
        png_set_write_fn(png_, &sink_, writeData, flushData);
        const BITMAPINFOHEADER& h = dib_.Info->bmiHeader;
        const int bits = h.biBitCount;
        const auto width = png_uint_32(h.biWidth);
        const auto height = png_uint_32(h.biHeight);
        const bool indexed = bits <= 8;
        png_set_IHDR(png_, info_, width, height, indexed ? bits : 8,
                     indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (indexed) {
            int count = 1 << bits;
            if (h.biClrUsed > 0)
                count = std::min<int>(count, int(h.biClrUsed));
            png_color palette[256];
            for (int i = 0; i < count; ++i) {
                const RGBQUAD& q = dib_.Info->bmiColors[i];
                palette[i] = png_color{q.rgbRed, q.rgbGreen, q.rgbBlue};
            }
            png_set_PLTE(png_, info_, palette, count);
        }
        if (dotsPerInch > 0) {
            const auto perMetre = png_uint_32(std::lround(dotsPerInch / kMetresPerInch));
            png_set_pHYs(png_, info_, perMetre, perMetre, PNG_RESOLUTION_METER);
        }
        png_set_compression_level(png_, kZlibLevel);
        png_set_compression_buffer_size(png_, kDeflateBufferBytes);
        if (indexed) {
            png_set_filter(png_, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        } else {
            png_set_compression_strategy(png_, Z_HUFFMAN_ONLY);
            png_set_filter(png_, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        }
        png_write_info(png_, info_);
        if (!indexed) {
            png_set_bgr(png_); // rows are stored B,G,R(,X)
            if (bits == 32)
                png_set_filler(png_, 0, PNG_FILLER_AFTER); // drop the X byte
        }
        // Rows are stored bottom-up; PNG wants them top to bottom.
        for (png_uint_32 y = 0; y < height; ++y)
            png_write_row(png_, rowFromTop(dib_, std::int32_t(y)));
        png_write_end(png_, info_);

        // A full disk often shows only when the stream's buffer goes out.
        errno = 0;
        if (std::fflush(sink_.file) != 0 || std::ferror(sink_.file)) {
            sink_.writeFailed = true;
            sink_.writeErrno = errno;
            return false;
        }
        return true;
    }

    const TDib& dib_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    PngSink sink_{};
};

} // namespace

TDib DecodePng(std::FILE* file) {
    if (file == nullptr)
        return {};
    PngReader reader(file);
    return reader.read();
}

TDib DecodePng(std::FILE* file, IccProfile& profile) {
    if (file == nullptr)
        return {};
    PngReader reader(file, &profile);
    return reader.read();
}

bool EncodePng(const TDib& dib, std::FILE* file, int dotsPerInch, std::string* reason) {
    if (dib.Bits == nullptr || dib.Info == nullptr || file == nullptr ||
        dib.Info->bmiHeader.biWidth <= 0 || dib.Info->bmiHeader.biHeight <= 0) {
        if (reason != nullptr)
            *reason = Translate("PngCodec", "Es ist kein Bild zum Speichern vorhanden");
        return false;
    }
    PngWriter writer(dib, file);
    return writer.write(dotsPerInch, reason);
}

} // namespace pix::detail
