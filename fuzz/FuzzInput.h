// Shared by the fuzz targets: the input as a read-only stream, and a size
// limit low enough that every accepted image decodes quickly.
#pragma once

#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace pix::fuzz {

struct StreamCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using Stream = std::unique_ptr<std::FILE, StreamCloser>;

inline Stream openMemory(const std::uint8_t* data, std::size_t size) {
    static std::uint8_t empty = 0;
    // fmemopen wants a non-null buffer of at least one byte.
    return Stream(size == 0 ? fmemopen(&empty, 1, "rb")
                            : fmemopen(const_cast<std::uint8_t*>(data), size, "rb"));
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
