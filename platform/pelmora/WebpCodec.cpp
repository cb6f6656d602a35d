// WebP reading through libwebp (stills) and libwebpdemux (the first frame of
// an animation). Opaque stills decode straight into the record's bottom-up
// rows (libwebp flips them on output). Stills with alpha and animations are
// decoded by libwebp into premultiplied BGRA (for an animation, its canvas)
// and composited on white row by row into a 24-bit record. The canvas size is
// checked against the pixel limit, and against what the file's data can
// hold, before anything is decoded.
#include "platform/pelmora/CodecInput.h"
#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/DibStorage.h"
#include "platform/pelmora/Pelmora2.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>
#include <webp/decode.h>
#include <webp/demux.h>

namespace pix::detail {

namespace {

// Pixels per byte of file: lossless WebP codes flat areas in very few bits,
// but not in fewer than this.
constexpr std::uint64_t kMaxPixelsPerFileByte = 65536;
// A WebP file holds at most 4 GiB; anything that large is no photo to open.
constexpr std::uint64_t kMaxFileBytes = std::uint64_t{1} << 30;

struct DemuxerDeleter {
    void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};

struct AnimDecoderDeleter {
    void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

// Premultiplied B, G, R, A rows (top first) onto the record, over white.
void compositeRows(const std::uint8_t* bgra, int width, int height, const TDib& dib) {
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = bgra + std::size_t(y) * std::size_t(width) * 4;
        std::uint8_t* out = rowFromTop(dib, y);
        for (int x = 0; x < width; ++x, in += 4, out += 3) {
            out[0] = premultipliedOverWhite(in[0], in[3]);
            out[1] = premultipliedOverWhite(in[1], in[3]);
            out[2] = premultipliedOverWhite(in[2], in[3]);
        }
    }
}

TDib decode(const std::vector<std::uint8_t>& data) {
    WebPBitstreamFeatures features{};
    if (WebPGetFeatures(data.data(), data.size(), &features) != VP8_STATUS_OK)
        return {};
    const int width = features.width;
    const int height = features.height;
    if (!fitsImageLimit(width, height, 24) ||
        std::uint64_t(width) * std::uint64_t(height) > data.size() * kMaxPixelsPerFileByte)
        return {};

    if (features.has_animation != 0) {
        WebPAnimDecoderOptions options{};
        if (WebPAnimDecoderOptionsInit(&options) == 0)
            return {};
        options.color_mode = MODE_bgrA;
        options.use_threads = 0;
        const WebPData webp{data.data(), data.size()};
        const std::unique_ptr<WebPAnimDecoder, AnimDecoderDeleter> decoder(
            WebPAnimDecoderNew(&webp, &options));
        WebPAnimInfo info{};
        if (decoder == nullptr || WebPAnimDecoderGetInfo(decoder.get(), &info) == 0 ||
            int(info.canvas_width) != width || int(info.canvas_height) != height)
            return {};
        std::uint8_t* canvas = nullptr;
        int timestamp = 0;
        if (WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp) == 0 || canvas == nullptr)
            return {};
        TDib dib = allocateDib(width, height, 24);
        if (dib.Bits != nullptr)
            compositeRows(canvas, width, height, dib);
        return dib;
    }

    DibOwner dib(allocateDib(width, height, 24));
    if (!dib)
        return {};
    WebPDecoderConfig config{};
    if (WebPInitDecoderConfig(&config) == 0)
        return {};
    bool decoded = false;
    if (features.has_alpha == 0) {
        config.options.flip = 1; // bottom-up, as the record stores its rows
        config.output.colorspace = MODE_BGR;
        config.output.is_external_memory = 1;
        config.output.u.RGBA.rgba = dib.get().Bits;
        config.output.u.RGBA.stride = dib.get().LineBytes;
        config.output.u.RGBA.size = std::size_t(dib.get().LineBytes) * std::size_t(height);
        decoded = WebPDecode(data.data(), data.size(), &config) == VP8_STATUS_OK;
    } else {
        config.output.colorspace = MODE_bgrA;
        decoded = WebPDecode(data.data(), data.size(), &config) == VP8_STATUS_OK;
        if (decoded)
            compositeRows(config.output.u.RGBA.rgba, width, height, dib.get());
    }
    WebPFreeDecBuffer(&config.output);
    if (!decoded)
        return {};
    return dib.release();
}

// The ICCP chunk of an extended file.
void takeProfile(const std::vector<std::uint8_t>& data, IccProfile& profile) {
    const WebPData webp{data.data(), data.size()};
    const std::unique_ptr<WebPDemuxer, DemuxerDeleter> demuxer(WebPDemux(&webp));
    WebPChunkIterator chunk{};
    if (demuxer == nullptr || WebPDemuxGetChunk(demuxer.get(), "ICCP", 1, &chunk) == 0)
        return;
    KeepProfile(profile, chunk.chunk.bytes, chunk.chunk.size);
    WebPDemuxReleaseChunkIterator(&chunk);
}

} // namespace

TDib DecodeWebp(std::FILE* file) {
    return decodeWholeStream(file, kMaxFileBytes, decode);
}

TDib DecodeWebp(std::FILE* file, IccProfile& profile) {
    return decodeWholeStream(file, kMaxFileBytes,
                             [&profile](const std::vector<std::uint8_t>& data) {
                                 TDib dib = decode(data);
                                 if (dib.Bits != nullptr)
                                     takeProfile(data, profile);
                                 return dib;
                             });
}

} // namespace pix::detail
