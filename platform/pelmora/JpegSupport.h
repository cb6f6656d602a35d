// What the JPEG reader and writer share: libjpeg's error exit turned into a
// longjmp back to a guarded frame, and the stream buffers' sizes. Internal to
// platform/pelmora.
//
// libjpeg reports fatal errors through error_exit, which must not return; we
// longjmp back to the frame that called setjmp. The frames skipped by that jump
// (the decode/encode bodies) therefore hold only trivially destructible locals;
// everything that needs releasing lives in the reader/writer object of the
// caller and is released by its destructor.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

namespace pix::detail {

inline constexpr std::size_t kStreamBufferBytes = 64 * 1024;
inline constexpr JDIMENSION kRowBatch = 16;
inline constexpr double kMetresPerInch = 0.0254;

struct JpegError {
    jpeg_error_mgr mgr; // first: libjpeg hands &mgr back as cinfo->err
    std::jmp_buf jump;
    bool readingHeader = false; // set by the reader around jpeg_read_header
};

[[noreturn]] inline void jumpOnError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

inline void ignoreOutput(j_common_ptr) {}

inline void ignoreMessage(j_common_ptr, int) {}

inline void installErrorHandler(JpegError& error) {
    jpeg_std_error(&error.mgr);
    error.mgr.error_exit = jumpOnError;
    error.mgr.emit_message = ignoreMessage;
    error.mgr.output_message = ignoreOutput;
}

// Runs body with error_exit jumping back here. The function holding setjmp has
// no locals that change after it, and is never inlined into its caller.
template <class Body> [[gnu::noinline]] bool runGuarded(std::jmp_buf& jump, Body& body) {
    if (setjmp(jump) != 0)
        return false;
    return body();
}

inline void failWith(j_common_ptr cinfo, int code) {
    cinfo->err->msg_code = code;
    cinfo->err->error_exit(cinfo);
}

} // namespace pix::detail
