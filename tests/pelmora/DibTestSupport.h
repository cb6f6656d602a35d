// Helpers for the image library's tests: records as QImages, temp files,
// and a small builder for hand-made BMP files.
#pragma once

#include "platform/pelmora/Pelmora2.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace pix::test {

// The record as an RGB32 image, top row first; indexed pixels go through the
// colour table. A null image for a record without Bits or of another depth.
QImage dibToImage(const TDib& dib);

// Writes bytes to a file; false on failure.
bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Opens a file through OpenDib from a byte array written to `path`.
TDib openBytes(const QString& path, const QByteArray& bytes);

// Little-endian BMP assembly.
class BmpBytes final {
public:
    BmpBytes& u8(std::uint32_t v);
    BmpBytes& u16(std::uint32_t v);
    BmpBytes& u32(std::uint32_t v);
    BmpBytes& bytes(std::initializer_list<int> values);
    BmpBytes& zeros(int count);
    // Pads to the next multiple of 4 bytes counted from `from`.
    BmpBytes& padFrom(int from);
    int size() const { return int(data_.size()); }
    // Patches a 32-bit field written earlier (file size, data offset).
    void patch32(int offset, std::uint32_t v);
    const QByteArray& data() const { return data_; }

private:
    QByteArray data_;
};

// A complete file: file header, 40-byte INFO header, colour table, pixel
// bytes (already padded rows, bottom-up unless height < 0).
QByteArray infoBmp(int width, int height, int bits, std::uint32_t compression,
                   const std::vector<std::uint32_t>& colors, const QByteArray& pixels,
                   std::uint32_t clrUsed = 0);

} // namespace pix::test
