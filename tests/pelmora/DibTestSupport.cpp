/*
 * Turns bitmap records into QImages, moves bytes to and from disk, and assembles BMP files field
 * by field so that a test controls every header value. openBytes writes its bytes first and then
 * opens them by path, so a test goes through the same OpenDib call as a real file. In the builder,
 * u32 goes through u16 and u16 through u8, which keeps the low byte first, and the chained calls
 * must follow the order of the fields in the file.
 */
#include "tests/pelmora/DibTestSupport.h"

#include <QFile>
#include <cstdlib>

namespace pix::test {

QImage dibToImage(const TDib& dib) {
    if (dib.Bits == nullptr || dib.Info == nullptr)
        return {};
    const BITMAPINFOHEADER& h = dib.Info->bmiHeader;
    const int bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
        return {};
    const int height = std::abs(h.biHeight);
    QImage image(h.biWidth, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // A positive biHeight means rows are stored bottom-up: with height 10, image row 0 comes
        // from stored row 9. A negative height is already top-down.
        const int stored = h.biHeight > 0 ? height - 1 - y : y;
        for (int x = 0; x < h.biWidth; ++x) {
            const std::uint32_t v = getpixel(dib, x, stored);
            if (bits == 24) {
                image.setPixel(x, y, qRgb(int(v >> 16) & 0xFF, int(v >> 8) & 0xFF, int(v) & 0xFF));
            } else {
                const RGBQUAD& q = dib.Info->bmiColors[v];
                image.setPixel(x, y, qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue));
            }
        }
    }
    return image;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write counts as failure too, not only a failed open.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // An empty result can mean an empty file or one that could not be opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TDib openBytes(const QString& path, const QByteArray& bytes) {
    if (!writeFile(path, bytes))
        return {};
    return OpenDib(path.toUtf8().constData(), 0, nullptr);
}

BmpBytes& BmpBytes::u8(std::uint32_t v) {
    data_.append(char(v & 0xFF));
    return *this;
}
BmpBytes& BmpBytes::u16(std::uint32_t v) {
    // u8 keeps only the low byte, so 0x1234 is appended as 0x34, 0x12.
    return u8(v).u8(v >> 8);
}
BmpBytes& BmpBytes::u32(std::uint32_t v) {
    return u16(v).u16(v >> 16);
}
BmpBytes& BmpBytes::bytes(std::initializer_list<int> values) {
    for (int v : values)
        u8(std::uint32_t(v));
    return *this;
}
BmpBytes& BmpBytes::zeros(int count) {
    data_.append(QByteArray(count, '\0'));
    return *this;
}
BmpBytes& BmpBytes::padFrom(int from) {
    // With from = 54 and size 57, one zero is added; a multiple of 4 gets none.
    while ((size() - from) % 4 != 0)
        u8(0);
    return *this;
}
void BmpBytes::patch32(int offset, std::uint32_t v) {
    // Overwrites in place, so all four bytes must have been appended before.
    for (int i = 0; i < 4; ++i)
        data_[offset + i] = char((v >> (8 * i)) & 0xFF);
}

QByteArray infoBmp(int width, int height, int bits, std::uint32_t compression,
                   const std::vector<std::uint32_t>& colors, const QByteArray& pixels,
                   std::uint32_t clrUsed) {
    BmpBytes b;
    // File header, INFO header, then 4 bytes per colour: two colours put the pixels at 62.
    const int offset = 14 + 40 + int(colors.size()) * 4;
    b.bytes({'B', 'M'})
        .u32(std::uint32_t(offset + pixels.size()))
        .u32(0)
        .u32(std::uint32_t(offset));
    // A negative height keeps its bit pattern in the cast: -2 is written as 0xFFFFFFFE.
    b.u32(40).u32(std::uint32_t(width)).u32(std::uint32_t(height)).u16(1).u16(std::uint32_t(bits));
    b.u32(compression).u32(std::uint32_t(pixels.size())).u32(2835).u32(2835).u32(clrUsed).u32(0);
    for (std::uint32_t c : colors) // 0x00RRGGBB
        b.u32(c);
    QByteArray out = b.data();
    out.append(pixels);
    return out;
}

} // namespace pix::test
