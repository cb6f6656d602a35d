// HEIC, HEIF and AVIF reading through libheif: the primary image, turned and
// mirrored as its transformation properties say (libheif applies them while
// decoding), with alpha composited on white, into a 24-bit record. Before
// decoding, libheif is told the largest side it may accept, and the image's
// size is checked against the pixel limit and against what the file's data
// can hold. libheif decodes into planes of its own; rows are copied from
// those into the record.
#include "platform/pelmora/CodecInput.h"
#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/DibStorage.h"
#include "platform/pelmora/Pelmora2.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <libheif/heif.h>
#include <memory>
#include <vector>

namespace pix::detail {

namespace {

constexpr std::uint64_t kMaxPixelsPerFileByte = 65536;
constexpr std::uint64_t kMaxFileBytes = std::uint64_t{1} << 30;

struct ContextDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageDeleter {
    void operator()(heif_image* image) const { heif_image_release(image); }
};

// The largest side a record within the pixel limit can have (one row of 24-bit pixels).
int largestSide() {
    const std::uint64_t pixels = MaxImageBytes() / 3;
    return int(std::min<std::uint64_t>(pixels, INT32_MAX / 4));
}

TDib decode(const std::vector<std::uint8_t>& data) {
    const std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
    if (context == nullptr)
        return {};
    heif_context_set_maximum_image_size_limit(context.get(), largestSide());
    if (heif_context_read_from_memory_without_copy(context.get(), data.data(), data.size(), nullptr)
            .code != heif_error_Ok)
        return {};
    heif_image_handle* primary = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok)
        return {};
    const std::unique_ptr<heif_image_handle, HandleDeleter> handle(primary);
    const int width = heif_image_handle_get_width(handle.get());
    const int height = heif_image_handle_get_height(handle.get());
    if (!fitsImageLimit(width, height, 24) ||
        std::uint64_t(width) * std::uint64_t(height) > data.size() * kMaxPixelsPerFileByte)
        return {};
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    heif_image* decoded = nullptr;
    if (heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                          nullptr)
            .code != heif_error_Ok)
        return {};
    const std::unique_ptr<heif_image, ImageDeleter> image(decoded);
    // Turned images swap their sides: take the decoded size.
    const int outWidth = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int outHeight = heif_image_get_height(image.get(), heif_channel_interleaved);
    int stride = 0;
    const std::uint8_t* pixels =
        heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (pixels == nullptr || outWidth <= 0 || outHeight <= 0 ||
        !fitsImageLimit(outWidth, outHeight, 24))
        return {};
    TDib dib = allocateDib(outWidth, outHeight, 24);
    if (dib.Bits == nullptr)
        return {};
    const int step = alpha ? 4 : 3;
    for (int y = 0; y < outHeight; ++y) {
        const std::uint8_t* in = pixels + std::ptrdiff_t(y) * stride;
        std::uint8_t* out = rowFromTop(dib, y);
        for (int x = 0; x < outWidth; ++x, in += step, out += 3) {
            const unsigned a = alpha ? in[3] : 255u;
            out[0] = overWhite(in[2], a);
            out[1] = overWhite(in[1], a);
            out[2] = overWhite(in[0], a);
        }
    }
    return dib;
}

} // namespace

TDib DecodeHeif(std::FILE* file) {
    return decodeWholeStream(file, kMaxFileBytes, decode);
}

} // namespace pix::detail
