/*
 * Makes the inputs of the GDI tests and works out, without calling the code under test, what a
 * draw must leave behind. A Picture holds indices into one shared colour list; encode writes it as
 * the header, colour table or masks and padded rows of a DIB, while expectedStretch computes the
 * resulting raster from the same Picture. firstDifference then compares the drawn raster with that
 * one and puts the first wrong pixel into words. Both sides start from the same indices, so the
 * order of the colour list matters to encode and Picture::at alike.
 */
#include "tests/gdi/GdiTestSupport.h"

#include <cstring>
#include <sstream>

namespace pix::test {

std::string encodingName(Encoding encoding) {
    switch (encoding) {
    case Encoding::Indexed1:
        return "Indexed1";
    case Encoding::Indexed4:
        return "Indexed4";
    case Encoding::Indexed8:
        return "Indexed8";
    case Encoding::Rgb555:
        return "Rgb555";
    case Encoding::Bitfields565:
        return "Bitfields565";
    case Encoding::Bgr24:
        return "Bgr24";
    case Encoding::Bgrx32:
        return "Bgrx32";
    case Encoding::Bitfields32:
        return "Bitfields32";
    case Encoding::Rgbx32:
        return "Rgbx32";
    }
    return "?";
}

// An index is a position in this list, so its order also fixes the colour tables that encode
// writes. One-bit DIBs use the first two entries.
const std::vector<QRgb>& testColours() {
    static const std::vector<QRgb> colours = {
        qRgb(0, 0, 255), qRgb(255, 255, 0), qRgb(255, 0, 0),   qRgb(0, 255, 0),
        qRgb(0, 0, 0),   qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
    };
    return colours;
}

QRgb Picture::at(int x, int y) const {
    return testColours()[std::size_t(index[std::size_t(y * width + x)])];
}

// colours must be from 1 to 8. The index steps along both axes, and the product term keeps a row
// from being just the row above shifted: pixel (2, 1) gets 2 + 3 + 1 = 6, and with 2 colours 0.
Picture patternPicture(int width, int height, int colours) {
    Picture p;
    p.width = width;
    p.height = height;
    p.index.resize(std::size_t(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.index[std::size_t(y * width + x)] = (x + 3 * y + (x * y) / 2) % colours;
    return p;
}

namespace {

int bitCountOf(Encoding e) {
    switch (e) {
    case Encoding::Indexed1:
        return 1;
    case Encoding::Indexed4:
        return 4;
    case Encoding::Indexed8:
        return 8;
    case Encoding::Rgb555:
    case Encoding::Bitfields565:
        return 16;
    case Encoding::Bgr24:
        return 24;
    default:
        return 32;
    }
}

// With BI_BITFIELDS the red, green and blue masks stand where the colour table would start, as
// three 32-bit values in that order.
void putMasks(BITMAPINFO& info, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    const std::uint32_t masks[3] = {r, g, b};
    std::memcpy(static_cast<void*>(info.bmiColors), masks, sizeof masks);
}

} // namespace

// For the indexed encodings each picture index must fit the bit count; a 2 in a one-bit DIB could
// set its neighbour's bit.
TestDib encode(const Picture& picture, Encoding encoding, bool topDown) {
    TestDib dib;
    const int bitCount = bitCountOf(encoding);
    BITMAPINFOHEADER& h = dib.info.bmiHeader;
    h.biWidth = picture.width;
    h.biHeight = topDown ? -picture.height : picture.height;
    h.biBitCount = WORD(bitCount);
    h.biCompression = BI_RGB;
    if (bitCount <= 8) {
        const int n = 1 << bitCount;
        const auto& colours = testColours();
        for (int i = 0; i < n && i < int(colours.size()); ++i) {
            const QRgb c = colours[std::size_t(i)];
            dib.info.bmiColors[i] = RGBQUAD{BYTE(qBlue(c)), BYTE(qGreen(c)), BYTE(qRed(c)), 0};
        }
        h.biClrUsed = 0;
    }
    switch (encoding) {
    case Encoding::Bitfields565:
        h.biCompression = BI_BITFIELDS;
        putMasks(dib.info, 0xF800, 0x07E0, 0x001F);
        break;
    case Encoding::Bitfields32:
        h.biCompression = BI_BITFIELDS;
        putMasks(dib.info, 0x00FF0000, 0x0000FF00, 0x000000FF);
        break;
    case Encoding::Rgbx32:
        h.biCompression = BI_BITFIELDS;
        putMasks(dib.info, 0x000000FF, 0x0000FF00, 0x00FF0000);
        break;
    default:
        break;
    }
    // Rows are padded to a multiple of 4 bytes: 7 pixels of 24 bits are 168 bits, (168 + 31) / 32
    // = 6 words, so 24 bytes for 21 of data.
    dib.stride = ((std::int64_t{picture.width} * bitCount + 31) / 32) * 4;
    // Zero bytes are needed to start with: the 1 and 4-bit cases OR their pixels in, and the
    // padding must compare equal to rows read back by GetDIBits.
    dib.bits.assign(std::size_t(dib.stride * picture.height), 0);
    for (int y = 0; y < picture.height; ++y) {
        // Bottom-up DIBs store the last row first: of 5 rows, picture row 0 goes to stored row 4.
        const int stored = topDown ? y : picture.height - 1 - y;
        std::uint8_t* row = dib.bits.data() + dib.stride * stored;
        for (int x = 0; x < picture.width; ++x) {
            const int index = picture.index[std::size_t(y * picture.width + x)];
            const QRgb c = picture.at(x, y);
            const auto r = std::uint32_t(qRed(c));
            const auto g = std::uint32_t(qGreen(c));
            const auto b = std::uint32_t(qBlue(c));
            switch (encoding) {
            case Encoding::Indexed1:
                // The leftmost pixel takes the highest bit: x = 9 is byte 1, shifted by 6.
                row[x / 8] |= std::uint8_t(index << (7 - x % 8));
                break;
            case Encoding::Indexed4:
                row[x / 2] |= std::uint8_t(index << ((1 - x % 2) * 4));
                break;
            case Encoding::Indexed8:
                row[x] = std::uint8_t(index);
                break;
            case Encoding::Rgb555: {
                const auto v = std::uint16_t(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
                std::memcpy(row + 2 * x, &v, 2);
                break;
            }
            case Encoding::Bitfields565: {
                const auto v = std::uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
                std::memcpy(row + 2 * x, &v, 2);
                break;
            }
            case Encoding::Bgr24:
                row[3 * x] = std::uint8_t(b);
                row[3 * x + 1] = std::uint8_t(g);
                row[3 * x + 2] = std::uint8_t(r);
                break;
            case Encoding::Bgrx32:
            case Encoding::Bitfields32: {
                const std::uint32_t v = 0x5A000000u | (r << 16) | (g << 8) | b;
                std::memcpy(row + 4 * x, &v, 4);
                break;
            }
            case Encoding::Rgbx32: {
                const std::uint32_t v = 0xA5000000u | (b << 16) | (g << 8) | r;
                std::memcpy(row + 4 * x, &v, 4);
                break;
            }
            }
        }
    }
    return dib;
}

QImage expectedStretch(const QImage& target, const Picture& picture, int xDest, int yDest,
                       int destW, int destH, int xSrc, int srcTop, int srcW, int srcH, QRect clip) {
    QImage out = target.copy();
    // The default QRect is null and stands for no clip. The intersection below keeps setPixel
    // inside the image even when the destination reaches beyond it.
    if (clip.isNull())
        clip = out.rect();
    clip &= out.rect();
    for (int j = 0; j < destH; ++j) {
        for (int i = 0; i < destW; ++i) {
            const int x = xDest + i;
            const int y = yDest + j;
            // The offset is divided before xSrc is added, so it is not negative and rounds down
            // even when xSrc is: 7 columns stretched to 21 give column 1 for i = 3, 4 and 5.
            const int sx = xSrc + int((std::int64_t{srcW} * i) / destW);
            const int sy = srcTop + int((std::int64_t{srcH} * j) / destH);
            if (!clip.contains(x, y) || sx < 0 || sx >= picture.width || sy < 0 ||
                sy >= picture.height)
                continue;
            out.setPixel(x, y, picture.at(sx, sy));
        }
    }
    return out;
}

QImage filled(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

std::string firstDifference(const QImage& got, const QImage& want) {
    std::ostringstream out;
    if (got.size() != want.size()) {
        out << "size " << got.width() << "x" << got.height() << ", want " << want.width() << "x"
            << want.height();
        return out.str();
    }
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) {
            // Just the colour bits count; the top byte of RGB32 is left out.
            const QRgb a = got.pixel(x, y) & 0xFFFFFF;
            const QRgb b = want.pixel(x, y) & 0xFFFFFF;
            if (a != b) {
                out << "(" << x << ", " << y << "): got #" << std::hex << a << ", want #" << b;
                return out.str();
            }
        }
    return {};
}

} // namespace pix::test
