// Helpers for the PCX, TGA and IFF/ILBM tests: files built byte by byte,
// decoding from memory and records as 0xRRGGBB pixels, top row first.
#pragma once

#include "platform/pelmora/TDib.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace pix::test {

using Bytes = std::vector<std::uint8_t>;

void append(Bytes& bytes, std::initializer_list<unsigned> values);
void appendLe16(Bytes& bytes, unsigned value);
void appendBe16(Bytes& bytes, unsigned value);
void appendBe32(Bytes& bytes, std::uint32_t value);

// An IFF chunk: id, big-endian size, data, pad byte when odd.
void appendChunk(Bytes& bytes, const char* id, const Bytes& data);
// FORM <type> around the given chunks.
Bytes iffForm(const char* type, const Bytes& chunks);

// Runs a decoder over bytes held in memory.
TDib decodeBytes(TDib (*decoder)(std::FILE*), const Bytes& bytes);

// Every pixel of a 24-bit record as 0xRRGGBB, top row first, left to right.
std::vector<std::uint32_t> pixelsOf(const TDib& dib);

// Writes bytes to a file; false on failure.
bool writeFile(const std::string& path, const Bytes& bytes);

} // namespace pix::test

namespace pix::test {

// A file and what it must give: its size and pixels (0xRRGGBB, top row
// first), or no image at all when `width` is 0.
struct DecodeCase {
    const char* name;
    Bytes bytes;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// Decodes through `decoder` and through the content sniffing, checks the
// result against the case and that no record is left behind; a refused file
// must not have allocated a megabyte or more.
void checkDecodeCase(TDib (*decoder)(std::FILE*), const DecodeCase& c);

} // namespace pix::test
