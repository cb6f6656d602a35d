// Small helpers shared by the decoders: the file's size, a bounded whole-file
// read and decode (library-backed readers), the pixel limit, the palette of an
// owned record and compositing on white. Internal to platform/pelmora.
#pragma once

#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/DibStorage.h"
#include "platform/pelmora/Pelmora2.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <sys/stat.h>
#include <vector>

namespace pix::detail {

// Bytes in the open file; 0 when unknown.
inline std::uint64_t streamBytes(std::FILE* file) {
    struct stat st {};
    return ::fstat(fileno(file), &st) == 0 && st.st_size > 0 ? std::uint64_t(st.st_size) : 0;
}

// The whole file from its start; false when it is empty, larger than
// maxBytes, or cannot be read completely.
inline bool readWholeStream(std::FILE* file, std::uint64_t maxBytes,
                            std::vector<std::uint8_t>& bytes) {
    const std::uint64_t size = streamBytes(file);
    if (size == 0 || size > maxBytes)
        return false;
    bytes.resize(std::size_t(size));
    std::rewind(file);
    return std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

// Reads the whole file (at most maxFileBytes and the image limit) and hands
// its bytes to decode; an empty record when the read fails or an exception
// escapes (memory short for the bytes, or a library's C++ inside throwing).
template <class Decode>
TDib decodeWholeStream(std::FILE* file, std::uint64_t maxFileBytes, Decode decode) {
    if (file == nullptr)
        return {};
    try {
        std::vector<std::uint8_t> data;
        if (!readWholeStream(file, std::min<std::uint64_t>(maxFileBytes, MaxImageBytes()), data))
            return {};
        return decode(data);
    } catch (...) {
        return {};
    }
}

// Whether a record of width x height at bitCount fits the image size limit.
inline bool fitsImageLimit(std::int64_t width, std::int64_t height, int bitCount) {
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX)
        return false;
    const std::int64_t lineBytes = dibLineBytes(width, bitCount);
    return lineBytes != 0 && std::uint64_t(lineBytes) * std::uint64_t(height) <= MaxImageBytes();
}

// attachPalette for a record the decoder still owns.
inline void attachPalette(DibOwner& owner, int colorCount) {
    TDib dib = owner.release();
    attachPalette(dib, colorCount);
    owner.reset(dib);
}

// Colour c with alpha a over white, rounded.
constexpr std::uint8_t overWhite(unsigned c, unsigned a) {
    return static_cast<std::uint8_t>((c * a + 255u * (255u - a) + 127u) / 255u);
}

// A row of B,G,R pixels composited on white by one alpha byte each.
inline void alphaRowOnWhite(const std::uint8_t* alpha, std::size_t count, std::uint8_t* bgr) {
    for (std::size_t x = 0; x < count; ++x, bgr += 3)
        for (int k = 0; k < 3; ++k)
            bgr[k] = overWhite(bgr[k], alpha[x]);
}

// Premultiplied colour c with alpha a over white: the colour plus the white
// let through.
constexpr std::uint8_t premultipliedOverWhite(unsigned c, unsigned a) {
    return static_cast<std::uint8_t>(std::min(255u, c + (255u - a)));
}

} // namespace pix::detail
