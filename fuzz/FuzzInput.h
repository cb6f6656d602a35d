// Shared by the fuzz targets: the input as a stream, and a size
// limit low enough that every accepted image decodes quickly.
#pragma once

#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>

namespace pix::fuzz {

struct StreamCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using Stream = std::unique_ptr<std::FILE, StreamCloser>;

// The input as a real file in memory (memfd): unlike fmemopen's stream it has
// a descriptor, so the readers' fstat sees its true size as for a file on disk.
inline Stream openMemory(const std::uint8_t* data, std::size_t size) {
    const int fd = ::memfd_create("fuzz-input", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    Stream stream(::fdopen(fd, "w+b"));
    if (!stream) {
        ::close(fd);
        return nullptr;
    }
    if (size > 0 && std::fwrite(data, 1, size, stream.get()) != size)
        return nullptr;
    std::rewind(stream.get());
    return stream;
}

// Decodes with `decode`, checks the record and releases it.
template <class Decoder>
void decodeAndRelease(const std::uint8_t* data, std::size_t size, Decoder decode) {
    SetMaxImageBytes(std::size_t{64} << 20);
    const Stream stream = openMemory(data, size);
    if (!stream)
        return;
    DibOwner dib(decode(stream.get()));
    if (dib) {
        // Touch the first and the last stored byte so that a record shorter
        // than its header claims shows up under the address sanitizer.
        const TDib& d = dib.get();
        const BITMAPINFOHEADER& h = d.Info->bmiHeader;
        volatile std::uint8_t sink = d.Bits[0];
        sink = d.Bits[std::size_t(d.LineBytes) * std::size_t(h.biHeight) - 1];
        (void)sink;
    }
}

} // namespace pix::fuzz
