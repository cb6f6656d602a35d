// JPEG 2000 writing through OpenJPEG: lossless (reversible 5/3 wavelet,
// colour transform), one layer, in tiles of 384 x 384 when larger, as a .jp2
// file. OpenJPEG writes no resolution boxes, so a 'res ' box with capture
// and display resolution is put into the JP2 header box afterwards.

#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/DibStorage.h"
#include "platform/pelmora/EncoderInput.h"
#include "platform/pelmora/Jp2Support.h"
#include "platform/pelmora/LegacyCodecSupport.h"
#include "platform/pelmora/Pelmora2.h"
#include "platform/text/Translate.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <openjpeg.h>
#include <string>
#include <utility>
#include <vector>

namespace pix::detail {

namespace {

using namespace jp2;

// Side of the tiles the writer cuts larger images into: a reader decoding
// tile by tile then holds one tile's samples beside the image. OpenJPEG
// takes some 15 bytes a tile pixel while decoding (its 32-bit planes, the
// tile buffer, the compressed data) and keeps some 9 KiB of coding
// parameters for every tile of the image; 384 (six code-blocks) keeps the sum
// near its least, about 5 MiB beside the 69 MiB record of a 6000 x 4000 photo.
constexpr OPJ_UINT32 kTileSide = 384;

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
    if (width > kTileSide || height > kTileSide) {
        parameters.tile_size_on = OPJ_TRUE;
        parameters.cp_tx0 = parameters.cp_ty0 = 0;
        parameters.cp_tdx = parameters.cp_tdy = int(kTileSide);
    }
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

bool EncodeJp2(const TDib& dib, std::FILE* file, int dotsPerInch, std::string* reason) {
    std::string ignored;
    std::string& text = reason != nullptr ? *reason : ignored;
    if (!libraryEncoderInput(dib, file, "JPEG 2000", text))
        return false;
    std::vector<std::uint8_t> bytes;
    if (!encodeJp2(dib, bytes) || !addResolutionBoxes(bytes, dotsPerInch)) {
        text = Translate("Jp2Encoder", "Das Bild konnte nicht als JPEG 2000 kodiert werden");
        return false;
    }
    return writeEncodedFile(bytes, file, text);
}

} // namespace pix::detail
