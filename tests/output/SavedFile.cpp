/*
 * Reads back saved images in two ways: the density fields straight from the file's bytes, the
 * pixels through OpenDib or from a bitmap handle. ReadAll can feed ReadStoredResolution and gives
 * an empty array for an unreadable file, which then ends as Found false. The pixel readers deliver
 * RGB32 images, which MaxChannelDifference can compare.
 */
#include "tests/output/SavedFile.h"

#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"

#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace pix::test {

namespace {

// Each byte goes through uint8_t first: where char is signed, 0x80 would otherwise widen to
// 0xFFFFFF80. The caller makes sure that at + 3 lies inside the array.
std::uint32_t Le32(const QByteArray& b, qsizetype at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
std::uint32_t Be32(const QByteArray& b, qsizetype at) {
    return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint32_t(std::uint8_t(b[at + 3]));
}
std::uint32_t Be16(const QByteArray& b, qsizetype at) {
    return std::uint32_t(std::uint8_t(b[at])) << 8 | std::uint32_t(std::uint8_t(b[at + 1]));
}

} // namespace

StoredResolution ReadStoredResolution(const QByteArray& file) {
    StoredResolution r;
    if (file.startsWith("BM") && file.size() >= 54) {
        r.X = std::int32_t(Le32(file, 38));
        r.Y = std::int32_t(Le32(file, 42));
        r.Unit = DensityUnit::PixelsPerMetre;
        r.Found = true;
    } else if (file.startsWith("\x89PNG\r\n\x1a\n")) {
        qsizetype at = 8;
        while (at + 12 <= file.size()) {
            const std::uint32_t length = Be32(file, at);
            const QByteArray type = file.mid(at + 4, 4);
            if (type == "pHYs" && length == 9 && at + 17 <= file.size()) {
                r.X = Be32(file, at + 8);
                r.Y = Be32(file, at + 12);
                r.Unit = file[at + 16] == 1 ? DensityUnit::PixelsPerMetre : DensityUnit::None;
                r.Found = true;
                break;
            }
            // PNG requires pHYs to stand before the first IDAT, so there is nothing to look for
            // after it.
            if (type == "IDAT" || type == "IEND")
                break;
            // A chunk is 4 bytes of length, 4 of type, the data and 4 of CRC. An IHDR with 13 data
            // bytes moves the position from 8 to 33.
            at += 12 + qsizetype(length);
        }
    } else if (file.startsWith("\xff\xd8\xff\xe0") && file.size() >= 18 &&
               file.mid(6, 5) == QByteArray("JFIF\0", 5)) {
        // Other unit codes, 0 for a bare aspect ratio and 2 for dots per centimetre, come back as
        // None, with X and Y still filled in.
        const char units = file[13];
        r.Unit = units == 1 ? DensityUnit::DotsPerInch : DensityUnit::None;
        r.X = Be16(file, 14);
        r.Y = Be16(file, 16);
        r.Found = true;
    }
    return r;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QImage DecodeWithLibrary(const QString& path) {
    const DibOwner dib(OpenDib(path.toUtf8().constData(), 0, nullptr));
    if (!dib || dib.get().Info->bmiHeader.biBitCount != 24)
        return {};
    const int width = dib.get().Info->bmiHeader.biWidth;
    const int height = std::abs(dib.get().Info->bmiHeader.biHeight);
    QImage image(width, height, QImage::Format_RGB32);
    // getpixel is asked for rows counted from the bottom: with 45 rows, image row 0 reads row 44.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, 0xFF000000u | getpixel(dib.get(), x, height - 1 - y));
    return image;
}

QImage PixelsOfBitmap(HBITMAP bitmap) {
    return BitmapImage(bitmap).convertToFormat(QImage::Format_RGB32);
}

// Two null images have the same size and give 0, so check first that decoding worked.
int MaxChannelDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return -1;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

bool RunningAsRoot() {
    return ::geteuid() == 0;
}

} // namespace pix::test
