/*
 * Connects libtiff to caller-supplied storage. openClient builds a TIFF handle around any set of
 * procedures, while the tiffFile functions are one such set, whose handle is an open FILE*. They
 * share that stream's position, so reads continue from wherever the last seek left it.
 */
#include "platform/pelmora/TiffFileClient.h"

#include "platform/pelmora/CodecInput.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <sys/mman.h>

namespace pix::detail {

tmsize_t tiffFileRead(thandle_t handle, void* buffer, tmsize_t size) {
    return tmsize_t(std::fread(buffer, 1, std::size_t(size), static_cast<std::FILE*>(handle)));
}
// Reports zero bytes written, so an attempt to write through a reading handle fails.
tmsize_t tiffNoWrite(thandle_t, void*, tmsize_t) {
    return 0;
}
toff_t tiffFileSeek(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<std::FILE*>(handle);
    // toff_t is unsigned, so a negative offset arrives as a huge value and is refused along with
    // those off_t cannot hold.
    if (offset > toff_t(INT64_MAX) || ::fseeko(file, off_t(offset), whence) != 0)
        return toff_t(-1);
    return toff_t(::ftello(file));
}
toff_t tiffFileSize(thandle_t handle) {
    return toff_t(streamBytes(static_cast<std::FILE*>(handle)));
}
int tiffFileMap(thandle_t handle, void** base, toff_t* size) {
    const std::uint64_t bytes = streamBytes(static_cast<std::FILE*>(handle));
    // mmap rejects a length of zero. Returning 0 here or below makes libtiff fall back to the read
    // and seek procedures.
    if (bytes == 0 || bytes > SIZE_MAX)
        return 0;
    void* mapped = ::mmap(nullptr, std::size_t(bytes), PROT_READ, MAP_PRIVATE,
                          fileno(static_cast<std::FILE*>(handle)), 0);
    if (mapped == MAP_FAILED)
        return 0;
    *base = mapped;
    *size = toff_t(bytes);
    return 1;
}
void tiffFileUnmap(thandle_t, void* base, toff_t size) {
    ::munmap(base, std::size_t(size));
}

namespace {

int quietHandler(TIFF*, void*, const char*, const char*, va_list) {
    return 1; // handled: nothing reaches stderr
}

struct OptionsDeleter {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

} // namespace

TiffPtr openClient(const char* mode, thandle_t handle, TIFFReadWriteProc read,
                   TIFFReadWriteProc write, TIFFSeekProc seek, TIFFSizeProc size,
                   TIFFMapFileProc map, TIFFUnmapFileProc unmap, tmsize_t maxAllocation) {
    // Needed only during the open: libtiff copies the settings, so the options can be freed on
    // return.
    const std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    if (options == nullptr)
        return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), quietHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), quietHandler, nullptr);
    if (maxAllocation > 0)
        TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), maxAllocation);
    // Closing the TIFF leaves the handle alone; the stream or memory behind it stays the caller's.
    auto close = [](thandle_t) {
        return 0;
    };
    return TiffPtr(TIFFClientOpenExt("pelmora", mode, handle, read, write, seek, close, size, map,
                                     unmap, options.get()));
}

} // namespace pix::detail
