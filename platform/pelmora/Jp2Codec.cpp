// JPEG 2000 reading and writing through OpenJPEG.
//
// Reading: .jp2 files and bare codestreams (.j2k, .j2c, .jpc). One component
// becomes an 8-bit grey record, grey with alpha likewise (composited on
// white); three or four (RGB, sYCC, with alpha) a 24-bit one. Sub-sampled
// components are spread over the reference grid, samples of more than 8 bits
// reduced with rounding, signed ones shifted. OpenJPEG decodes into planes
// of 32-bit samples of its own; before it does, the header's size is checked
// against the pixel limit, those planes against a cap, and the pixel count
// against what the file's data can hold.
// Both directions run OpenJPEG's code-block work on one thread per core.
// Writing: lossless (reversible 5/3 wavelet, colour transform), one layer,
// as a .jp2 file. OpenJPEG writes no resolution boxes, so a 'res ' box with
// capture and display resolution is put into the JP2 header box afterwards.
#include "platform/pelmora/CodecInput.h"
#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/DibStorage.h"
#include "platform/pelmora/EncoderInput.h"
#include "platform/pelmora/LegacyCodecSupport.h"
#include "platform/pelmora/Pelmora2.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <openjpeg.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace pix::detail {

namespace {

// Reference-grid pixels per byte of file: JPEG 2000 codes flat areas in very
// few bits, but not in fewer than this.
constexpr std::uint64_t kMaxPixelsPerFileByte = 65536;
constexpr std::size_t kStreamBufferBytes = 64 * 1024;

void quiet(const char*, void*) {}

struct CodecDeleter {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamDeleter {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageDeleter {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};
using CodecPtr = std::unique_ptr<opj_codec_t, CodecDeleter>;
using StreamPtr = std::unique_ptr<opj_stream_t, StreamDeleter>;
using ImagePtr = std::unique_ptr<opj_image_t, ImageDeleter>;

// OpenJPEG's workers: one per core.
int workerThreads() {
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 64u));
}

void silence(opj_codec_t* codec) {
    opj_set_info_handler(codec, quiet, nullptr);
    opj_set_warning_handler(codec, quiet, nullptr);
    opj_set_error_handler(codec, quiet, nullptr);
}

// ---- reading -------------------------------------------------------------

OPJ_SIZE_T fileRead(void* buffer, OPJ_SIZE_T bytes, void* user) {
    const std::size_t n = std::fread(buffer, 1, bytes, static_cast<std::FILE*>(user));
    return n == 0 ? OPJ_SIZE_T(-1) : n;
}
OPJ_OFF_T fileSkip(OPJ_OFF_T bytes, void* user) {
    return ::fseeko(static_cast<std::FILE*>(user), off_t(bytes), SEEK_CUR) == 0 ? bytes : -1;
}
OPJ_BOOL fileSeek(OPJ_OFF_T position, void* user) {
    return ::fseeko(static_cast<std::FILE*>(user), off_t(position), SEEK_SET) == 0 ? OPJ_TRUE
                                                                                   : OPJ_FALSE;
}

// A component's sample scaled to 8 bits.
class SampleScale {
public:
    explicit SampleScale(const opj_image_comp_t& comp)
        : offset_(comp.sgnd != 0 && comp.prec > 0 ? 1 << (comp.prec - 1) : 0),
          max_(comp.prec >= 1 && comp.prec <= 31 ? (std::int64_t{1} << comp.prec) - 1 : 255) {}
    int operator()(OPJ_INT32 v) const {
        const std::int64_t u = std::clamp<std::int64_t>(std::int64_t{v} + offset_, 0, max_);
        return max_ == 255 ? int(u) : int((u * 255 + max_ / 2) / max_);
    }

private:
    int offset_;
    std::int64_t max_;
};

// Where the codestream starts: at 0 for a bare one, else after the header of
// the .jp2 file's contiguous-codestream box ('jp2c'); -1 when not found.
std::int64_t codestreamOffset(std::FILE* file, bool bare, std::uint64_t fileBytes) {
    if (bare)
        return 0;
    std::uint64_t at = 0;
    for (int box = 0; box < 64 && at + 8 <= fileBytes; ++box) {
        std::uint8_t head[16] = {};
        if (::fseeko(file, off_t(at), SEEK_SET) != 0 || std::fread(head, 1, 8, file) != 8)
            return -1;
        std::uint64_t length = readBe32(head);
        std::uint64_t headBytes = 8;
        if (length == 1) { // the length follows as 64 bits
            if (std::fread(head + 8, 1, 8, file) != 8)
                return -1;
            length = std::uint64_t{readBe32(head + 8)} << 32 | readBe32(head + 12);
            headBytes = 16;
        }
        if (std::memcmp(head + 4, "jp2c", 4) == 0)
            return std::int64_t(at + headBytes);
        if (length == 0 || length < headBytes || length > fileBytes - at)
            return -1; // the last box, or a broken length
        at += length;
    }
    return -1;
}

// Checks the codestream's SIZ segment before OpenJPEG reads the header:
// while reading it, OpenJPEG sets up every tile and component (hundreds of
// bytes each), so a few hundred bytes claiming a million tiles would keep it
// busy for seconds. A complete codestream holds at least one tile-part
// (SOT and SOD markers, 14 bytes) per tile; the image must fit the data too.
bool sizeSegmentFitsFile(std::FILE* file, bool bare, std::uint64_t fileBytes,
                         std::uint64_t maxPixelsPerByte) {
    const std::int64_t start = codestreamOffset(file, bare, fileBytes);
    std::uint8_t siz[42] = {};
    const bool read = start >= 0 && ::fseeko(file, off_t(start), SEEK_SET) == 0 &&
                      std::fread(siz, 1, sizeof siz, file) == sizeof siz;
    std::rewind(file);
    // Not a codestream this can read: OpenJPEG gives its own answer.
    if (!read || std::memcmp(siz, "\xFF\x4F\xFF\x51", 4) != 0)
        return true;
    const std::uint64_t x1 = readBe32(siz + 8), y1 = readBe32(siz + 12);
    const std::uint64_t x0 = readBe32(siz + 16), y0 = readBe32(siz + 20);
    const std::uint64_t tileWidth = readBe32(siz + 24), tileHeight = readBe32(siz + 28);
    const std::uint64_t tileX0 = readBe32(siz + 32), tileY0 = readBe32(siz + 36);
    const std::uint64_t components = readBe16(siz + 40);
    if (x1 <= x0 || y1 <= y0 || tileWidth == 0 || tileHeight == 0 || tileX0 > x0 || tileY0 > y0 ||
        components == 0)
        return true; // OpenJPEG refuses such a header by itself
    if ((x1 - x0) * (y1 - y0) > fileBytes * maxPixelsPerByte)
        return false;
    const std::uint64_t tiles =
        ((x1 - tileX0 + tileWidth - 1) / tileWidth) * ((y1 - tileY0 + tileHeight - 1) / tileHeight);
    constexpr std::uint64_t kTilePartBytes = 14;
    return tiles <= fileBytes / kTilePartBytes && tiles * components <= fileBytes;
}

class Jp2Reader final {
public:
    explicit Jp2Reader(std::FILE* file) : file_(file), fileBytes_(streamBytes(file)) {}
    Jp2Reader(const Jp2Reader&) = delete;
    Jp2Reader& operator=(const Jp2Reader&) = delete;

    TDib read() {
        // OpenJPEG needs the stream's length (it aborts when told 0 and then
        // reads on), and the size checks need it too: a pipe is refused.
        if (fileBytes_ == 0)
            return {};
        unsigned char magic[4] = {};
        const bool bare =
            std::fread(magic, 1, 4, file_) == 4 && std::memcmp(magic, "\xFF\x4F\xFF\x51", 4) == 0;
        std::rewind(file_);
        if (!sizeSegmentFitsFile(file_, bare, fileBytes_, kMaxPixelsPerFileByte))
            return {};
        codec_.reset(opj_create_decompress(bare ? OPJ_CODEC_J2K : OPJ_CODEC_JP2));
        stream_.reset(opj_stream_create(kStreamBufferBytes, OPJ_TRUE));
        if (codec_ == nullptr || stream_ == nullptr)
            return {};
        silence(codec_.get());
        opj_stream_set_user_data(stream_.get(), file_, nullptr);
        opj_stream_set_user_data_length(stream_.get(), fileBytes_);
        opj_stream_set_read_function(stream_.get(), fileRead);
        opj_stream_set_skip_function(stream_.get(), fileSkip);
        opj_stream_set_seek_function(stream_.get(), fileSeek);
        if (!decode())
            return {};
        return dib_.release();
    }

private:
    bool decode() {
        opj_dparameters_t parameters{};
        opj_set_default_decoder_parameters(&parameters);
        if (opj_setup_decoder(codec_.get(), &parameters) == OPJ_FALSE)
            return false;
        opj_codec_set_threads(codec_.get(), workerThreads()); // one thread when it fails
        opj_image_t* header = nullptr;
        if (opj_read_header(stream_.get(), codec_.get(), &header) == OPJ_FALSE || header == nullptr)
            return false;
        image_.reset(header);
        const opj_image_t& im = *image_;
        if (im.x1 <= im.x0 || im.y1 <= im.y0 || im.numcomps == 0 || im.comps == nullptr)
            return false;
        const std::uint64_t width = im.x1 - im.x0;
        const std::uint64_t height = im.y1 - im.y0;
        const int components = int(std::min<OPJ_UINT32>(im.numcomps, 4));
        const int outBits = components >= 3 ? 24 : 8;
        if (!fitsImageLimit(std::int64_t(width), std::int64_t(height), outBits) ||
            width * height > fileBytes_ * kMaxPixelsPerFileByte)
            return false;
        // OpenJPEG's own planes: 4 bytes per sample of every component.
        std::uint64_t planeBytes = 0;
        for (OPJ_UINT32 c = 0; c < im.numcomps; ++c) {
            const opj_image_comp_t& comp = im.comps[c];
            if (comp.dx == 0 || comp.dy == 0 || comp.prec == 0 || comp.prec > 31)
                return false;
            planeBytes += (width + comp.dx - 1) / comp.dx * ((height + comp.dy - 1) / comp.dy) * 4;
        }
        if (planeBytes > 2 * std::uint64_t(MaxImageBytes()))
            return false;
        if (opj_decode(codec_.get(), stream_.get(), image_.get()) == OPJ_FALSE ||
            opj_end_decompress(codec_.get(), stream_.get()) == OPJ_FALSE)
            return false;
        for (int c = 0; c < components; ++c)
            if (im.comps[c].data == nullptr)
                return false;
        dib_.reset(allocateDib(std::int32_t(width), std::int32_t(height), outBits));
        if (!dib_)
            return false;
        if (outBits == 8) {
            for (int i = 0; i < 256; ++i)
                dib_.get().Info->bmiColors[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
            attachPalette(dib_, 256);
        }
        convert(components, std::uint32_t(width), std::uint32_t(height));
        return true;
    }

    // Index of reference-grid pixel (x, y) in a component's plane.
    static std::size_t sampleIndex(const opj_image_t& im, const opj_image_comp_t& comp,
                                   std::uint32_t x, std::uint32_t y) {
        const std::uint32_t cx = std::min<std::uint32_t>(
            comp.w - 1, (im.x0 + x) / comp.dx - std::min((im.x0 + x) / comp.dx, comp.x0));
        const std::uint32_t cy = std::min<std::uint32_t>(
            comp.h - 1, (im.y0 + y) / comp.dy - std::min((im.y0 + y) / comp.dy, comp.y0));
        return std::size_t(cy) * comp.w + cx;
    }

    // Whether component c is an unsigned 8-bit plane on the reference grid
    // itself, with at least width x height samples.
    bool plainEightBit(int c, std::uint32_t width, std::uint32_t height) const {
        const opj_image_t& im = *image_;
        const opj_image_comp_t& comp = im.comps[c];
        return comp.dx == 1 && comp.dy == 1 && comp.prec == 8 && comp.sgnd == 0 &&
               comp.x0 == im.x0 && comp.y0 == im.y0 && comp.w >= width && comp.h >= height;
    }

    void convert(int components, std::uint32_t width, std::uint32_t height) {
        const opj_image_t& im = *image_;
        const bool ycc = im.color_space == OPJ_CLRSPC_SYCC && components >= 3;
        if (components == 3 && !ycc && plainEightBit(0, width, height) &&
            plainEightBit(1, width, height) && plainEightBit(2, width, height)) {
            interleaveRgb(width, height);
            return;
        }
        std::vector<SampleScale> scales;
        for (int c = 0; c < components; ++c)
            scales.emplace_back(im.comps[c]);
        const bool alpha = components == 2 || components == 4;
        for (std::uint32_t y = 0; y < height; ++y) {
            std::uint8_t* row = rowFromTop(dib_.get(), std::int32_t(y));
            for (std::uint32_t x = 0; x < width; ++x) {
                int v[4] = {0, 0, 0, 255};
                for (int c = 0; c < components; ++c) {
                    const opj_image_comp_t& comp = im.comps[c];
                    v[c] = scales[std::size_t(c)](comp.data[sampleIndex(im, comp, x, y)]);
                }
                const unsigned a = alpha ? unsigned(v[components - 1]) : 255u;
                if (components <= 2) {
                    row[x] = overWhite(unsigned(v[0]), a);
                    continue;
                }
                int r = v[0], g = v[1], b = v[2];
                if (ycc) { // full-range YCbCr
                    const double cb = v[1] - 128.0, cr = v[2] - 128.0;
                    r = int(std::lround(v[0] + 1.402 * cr));
                    g = int(std::lround(v[0] - 0.344136 * cb - 0.714136 * cr));
                    b = int(std::lround(v[0] + 1.772 * cb));
                }
                std::uint8_t* p = row + std::size_t(x) * 3;
                p[0] = overWhite(unsigned(std::clamp(b, 0, 255)), a);
                p[1] = overWhite(unsigned(std::clamp(g, 0, 255)), a);
                p[2] = overWhite(unsigned(std::clamp(r, 0, 255)), a);
            }
        }
    }

    // The common case, three full 8-bit planes: straight rows, no scaling.
    void interleaveRgb(std::uint32_t width, std::uint32_t height) {
        const opj_image_t& im = *image_;
        for (std::uint32_t y = 0; y < height; ++y) {
            const OPJ_INT32* red = im.comps[0].data + std::size_t(y) * im.comps[0].w;
            const OPJ_INT32* green = im.comps[1].data + std::size_t(y) * im.comps[1].w;
            const OPJ_INT32* blue = im.comps[2].data + std::size_t(y) * im.comps[2].w;
            std::uint8_t* p = rowFromTop(dib_.get(), std::int32_t(y));
            for (std::uint32_t x = 0; x < width; ++x, p += 3) {
                p[0] = std::uint8_t(std::clamp(blue[x], 0, 255));
                p[1] = std::uint8_t(std::clamp(green[x], 0, 255));
                p[2] = std::uint8_t(std::clamp(red[x], 0, 255));
            }
        }
    }

    std::FILE* file_;
    std::uint64_t fileBytes_;
    CodecPtr codec_;
    StreamPtr stream_;
    ImagePtr image_;
    DibOwner dib_;
};

// ---- writing -------------------------------------------------------------

struct MemoryOut {
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
};

OPJ_SIZE_T memoryWrite(void* buffer, OPJ_SIZE_T length, void* user) {
    auto* out = static_cast<MemoryOut*>(user);
    try {
        if (out->position + length > out->bytes.size())
            out->bytes.resize(out->position + length);
    } catch (...) {
        return OPJ_SIZE_T(-1);
    }
    std::memcpy(out->bytes.data() + out->position, buffer, length);
    out->position += length;
    return length;
}
OPJ_OFF_T memorySkip(OPJ_OFF_T bytes, void* user) {
    auto* out = static_cast<MemoryOut*>(user);
    out->position = std::size_t(std::int64_t(out->position) + bytes);
    return bytes;
}
OPJ_BOOL memorySeek(OPJ_OFF_T position, void* user) {
    static_cast<MemoryOut*>(user)->position = std::size_t(position);
    return OPJ_TRUE;
}

void putBig32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

// Adds a 'res ' box with capture ('resc') and display ('resd') resolution at
// the end of the JP2 header box. Grid points per metre are N / D * 10^E with
// N = 5 dpi, D = 127, E = 3 (exactly dpi / 0.0254; N fits 16 bits up to
// 13107 dpi).
bool addResolutionBoxes(std::vector<std::uint8_t>& jp2, int dotsPerInch) {
    if (dotsPerInch <= 0 || dotsPerInch > 13107)
        return dotsPerInch <= 0;
    const auto n = std::uint16_t(dotsPerInch * 5);
    std::vector<std::uint8_t> res(8);
    putBig32(res.data(), 8 + 2 * 18);
    std::memcpy(res.data() + 4, "res ", 4);
    for (const char* type : {"resc", "resd"}) {
        std::uint8_t box[18] = {0, 0, 0, 18};
        std::memcpy(box + 4, type, 4);
        const std::uint8_t fields[10] = {std::uint8_t(n >> 8),
                                         std::uint8_t(n),
                                         0,
                                         127,
                                         std::uint8_t(n >> 8),
                                         std::uint8_t(n),
                                         0,
                                         127,
                                         3,
                                         3};
        std::memcpy(box + 8, fields, sizeof fields);
        res.insert(res.end(), box, box + sizeof box);
    }
    for (std::size_t at = 0; at + 8 <= jp2.size();) {
        const std::uint32_t length = readBe32(jp2.data() + at);
        if (length < 8 || at + length > jp2.size())
            return false;
        if (std::memcmp(jp2.data() + at + 4, "jp2h", 4) == 0) {
            putBig32(jp2.data() + at, length + std::uint32_t(res.size()));
            jp2.insert(jp2.begin() + std::ptrdiff_t(at + length), res.begin(), res.end());
            return true;
        }
        at += length;
    }
    return false;
}

bool encodeJp2(const TDib& dib, std::vector<std::uint8_t>& bytes) {
    const BITMAPINFOHEADER& h = dib.Info->bmiHeader;
    const auto width = OPJ_UINT32(h.biWidth);
    const auto height = OPJ_UINT32(h.biHeight);
    const int bits = h.biBitCount;
    opj_image_cmptparm_t parts[3]{};
    for (opj_image_cmptparm_t& part : parts) {
        part.dx = part.dy = 1;
        part.w = width;
        part.h = height;
        part.prec = 8;
        part.sgnd = 0;
    }
    const ImagePtr image(opj_image_create(3, parts, OPJ_CLRSPC_SRGB));
    if (image == nullptr)
        return false;
    image->x0 = image->y0 = 0;
    image->x1 = width;
    image->y1 = height;
    OPJ_INT32* red = image->comps[0].data;
    OPJ_INT32* green = image->comps[1].data;
    OPJ_INT32* blue = image->comps[2].data;
    for (OPJ_UINT32 y = 0; y < height; ++y) {
        const std::uint8_t* row = rowFromTop(dib, std::int32_t(y));
        const std::size_t base = std::size_t(y) * width;
        for (OPJ_UINT32 x = 0; x < width; ++x) {
            std::uint8_t b = 0, g = 0, r = 0;
            if (bits <= 8) {
                const int shift = 8 - bits - int(x * unsigned(bits) % 8);
                const int index = (row[x * unsigned(bits) / 8] >> shift) & ((1 << bits) - 1);
                const RGBQUAD& q = dib.Info->bmiColors[index];
                b = q.rgbBlue, g = q.rgbGreen, r = q.rgbRed;
            } else {
                const std::uint8_t* p = row + std::size_t(x) * std::size_t(bits / 8);
                b = p[0], g = p[1], r = p[2];
            }
            red[base + x] = r;
            green[base + x] = g;
            blue[base + x] = b;
        }
    }
    opj_cparameters_t parameters{};
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    parameters.tcp_rates[0] = 0; // lossless
    parameters.cp_disto_alloc = 1;
    parameters.irreversible = 0;
    parameters.tcp_mct = 1;
    int resolutions = 1;
    while (resolutions < 6 && (std::min(width, height) >> resolutions) >= 1)
        ++resolutions;
    parameters.numresolution = resolutions;
    const CodecPtr codec(opj_create_compress(OPJ_CODEC_JP2));
    if (codec == nullptr)
        return false;
    silence(codec.get());
    if (opj_setup_encoder(codec.get(), &parameters, image.get()) == OPJ_FALSE)
        return false;
    opj_codec_set_threads(codec.get(), workerThreads()); // one thread when it fails
    MemoryOut out;
    const StreamPtr stream(opj_stream_create(kStreamBufferBytes, OPJ_FALSE));
    if (stream == nullptr)
        return false;
    opj_stream_set_user_data(stream.get(), &out, nullptr);
    opj_stream_set_write_function(stream.get(), memoryWrite);
    opj_stream_set_skip_function(stream.get(), memorySkip);
    opj_stream_set_seek_function(stream.get(), memorySeek);
    if (opj_start_compress(codec.get(), image.get(), stream.get()) == OPJ_FALSE ||
        opj_encode(codec.get(), stream.get()) == OPJ_FALSE ||
        opj_end_compress(codec.get(), stream.get()) == OPJ_FALSE)
        return false;
    bytes = std::move(out.bytes);
    return true;
}

} // namespace

TDib DecodeJp2(std::FILE* file) {
    if (file == nullptr)
        return {};
    Jp2Reader reader(file);
    return reader.read();
}

bool EncodeJp2(const TDib& dib, std::FILE* file, int dotsPerInch, std::string* reason) {
    std::string ignored;
    std::string& text = reason != nullptr ? *reason : ignored;
    if (!libraryEncoderInput(dib, file, "JPEG 2000", text))
        return false;
    std::vector<std::uint8_t> bytes;
    if (!encodeJp2(dib, bytes) || !addResolutionBoxes(bytes, dotsPerInch)) {
        text = "Das Bild konnte nicht als JPEG 2000 kodiert werden";
        return false;
    }
    return writeEncodedFile(bytes, file, text);
}

} // namespace pix::detail
