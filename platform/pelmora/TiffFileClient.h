// libtiff's client procedures for reading an open stream (the handle is its
// FILE*): reads, seeks and the size through the stream, and the whole file
// mapped read-only on request. Internal to platform/pelmora.
#pragma once

#include <memory>
#include <tiffio.h>

namespace pix::detail {

tmsize_t tiffFileRead(thandle_t handle, void* buffer, tmsize_t size);
tmsize_t tiffNoWrite(thandle_t handle, void* buffer, tmsize_t size);
toff_t tiffFileSeek(thandle_t handle, toff_t offset, int whence);
toff_t tiffFileSize(thandle_t handle);
// The file mapped read-only: pages come in as libtiff touches them. (Its
// RGBA reader refuses tiles it has to read through the stream.)
int tiffFileMap(thandle_t handle, void** base, toff_t* size);
void tiffFileUnmap(thandle_t handle, void* base, toff_t size);

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// A TIFF over the given procedures, its errors and warnings silenced, no
// single allocation above maxAllocation (when positive); nullptr when libtiff
// refuses it.
TiffPtr openClient(const char* mode, thandle_t handle, TIFFReadWriteProc read,
                   TIFFReadWriteProc write, TIFFSeekProc seek, TIFFSizeProc size,
                   TIFFMapFileProc map, TIFFUnmapFileProc unmap, tmsize_t maxAllocation);

} // namespace pix::detail
