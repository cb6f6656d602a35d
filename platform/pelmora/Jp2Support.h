// What the JPEG 2000 reader and writer share of OpenJPEG: owners of its
// codec, stream and image, its messages silenced, and its worker count.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <openjpeg.h>
#include <thread>

namespace pix::detail::jp2 {

constexpr std::size_t kStreamBufferBytes = 64 * 1024;

inline void quiet(const char*, void*) {}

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
inline int workerThreads() {
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 64u));
}

inline void silence(opj_codec_t* codec) {
    opj_set_info_handler(codec, quiet, nullptr);
    opj_set_warning_handler(codec, quiet, nullptr);
    opj_set_error_handler(codec, quiet, nullptr);
}

} // namespace pix::detail::jp2
