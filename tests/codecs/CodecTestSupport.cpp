/*
 * Turns picture records into QImages and back so that decoder output can be compared with expected
 * pixels, and supplies generated pictures and the rows of the corpus manifest. Records are
 * addressed from the bottom row and QImages from the top, so both RGB conversions flip y and a
 * round trip keeps the picture upright. The comparisons bring both images to RGB888 first, so a
 * different QImage format alone is no difference.
 */
#include "tests/codecs/CodecTestSupport.h"

#include "platform/pelmora/Pelmora2.h"
#include "tests/support/TestPaths.h"

#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <random>

namespace pix::test {

// A failed open gives an empty FilePtr, and unique_ptr does not run its closer on null.
FilePtr openFile(const QString& path, const char* mode) {
    return FilePtr(std::fopen(QFile::encodeName(path).constData(), mode));
}

// The decoder only borrows the stream, which is closed on return, so it must neither close the
// stream nor keep it.
TDib decodeFile(TDib (*decoder)(std::FILE*), const QString& path) {
    const FilePtr file = openFile(path, "rb");
    return file ? decoder(file.get()) : TDib{};
}

QImage dibToRgb(const TDib& dib) {
    if (dib.Bits == nullptr)
        return {};
    const BITMAPINFOHEADER& h = dib.Info->bmiHeader;
    QImage image(h.biWidth, h.biHeight, QImage::Format_RGB888);
    for (int y = 0; y < h.biHeight; ++y) {
        // With a height of 3, image row 0 reads stored row 2.
        const int stored = h.biHeight - 1 - y;
        // Fetched anew for each row because QImage pads scan lines to 4 bytes, so rows need not
        // adjoin.
        uchar* out = image.scanLine(y);
        for (int x = 0; x < h.biWidth; ++x, out += 3) {
            const std::uint32_t v = getpixel(dib, x, stored);
            if (h.biBitCount <= 8) {
                const RGBQUAD& q = dib.Info->bmiColors[v];
                out[0] = q.rgbRed;
                out[1] = q.rgbGreen;
                out[2] = q.rgbBlue;
            } else {
                // Above 8 bits the value itself is the colour, red highest: 0x0A141E gives 10, 20,
                // 30.
                out[0] = uchar(v >> 16);
                out[1] = uchar(v >> 8);
                out[2] = uchar(v);
            }
        }
    }
    return image;
}

TDib rgbToDib(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    const TDib dib = newdib(image.width(), image.height(), 24, nullptr, 0);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* in = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x, in += 3)
            setpixel(dib, x, image.height() - 1 - y,
                     std::uint32_t(in[2]) | (std::uint32_t(in[1]) << 8) |
                         (std::uint32_t(in[0]) << 16));
    }
    return dib;
}

// Here y counts stored rows without a flip, so dibToRgb shows row 0 at the bottom. With 4 colours,
// pixel (3, 2) gets index 5 % 4 = 1.
TDib indexedDib(int width, int height, int bits, const std::vector<QRgb>& table) {
    BITMAPINFO colours;
    for (std::size_t i = 0; i < table.size() && i < 256; ++i)
        colours.bmiColors[i] =
            RGBQUAD{BYTE(qBlue(table[i])), BYTE(qGreen(table[i])), BYTE(qRed(table[i])), 0};
    const TDib dib = newdib(width, height, bits, &colours, int(table.size()));
    const int n = int(table.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            setpixel(dib, x, y, std::uint32_t((x + y) % n));
    return dib;
}

std::string firstDifference(const QImage& expected, const QImage& actual) {
    // Sizes must match first, since the loop below uses the expected image's bounds for both. Two
    // null images have equal sizes and no pixels, so they count as equal.
    if (expected.size() != actual.size())
        return "size " + std::to_string(actual.width()) + "x" + std::to_string(actual.height()) +
               ", expected " + std::to_string(expected.width()) + "x" +
               std::to_string(expected.height());
    const QImage e = expected.convertToFormat(QImage::Format_RGB888);
    const QImage a = actual.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < e.height(); ++y)
        for (int x = 0; x < e.width(); ++x)
            if (e.pixel(x, y) != a.pixel(x, y))
                return "pixel (" + std::to_string(x) + "," + std::to_string(y) + ") is " +
                       QString::number(a.pixel(x, y) & 0xFFFFFF, 16).toStdString() + ", expected " +
                       QString::number(e.pixel(x, y) & 0xFFFFFF, 16).toStdString();
    return {};
}

double meanAbsDifference(const QImage& expected, const QImage& actual) {
    // The largest possible mean is 255, so 1e9 fails any sensible upper limit. The null check also
    // keeps the final division from dividing by zero.
    if (expected.size() != actual.size() || expected.isNull())
        return 1e9;
    const QImage e = expected.convertToFormat(QImage::Format_RGB888);
    const QImage a = actual.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    for (int y = 0; y < e.height(); ++y) {
        const uchar* p = e.constScanLine(y);
        const uchar* q = a.constScanLine(y);
        // Covers the samples only and leaves out the padding at the end of a scan line.
        for (int i = 0; i < 3 * e.width(); ++i)
            sum += std::abs(int(p[i]) - int(q[i]));
    }
    return sum / (3.0 * e.width() * e.height());
}

QImage photoLike(int width, int height, unsigned seed) {
    QImage image(width, height, QImage::Format_RGB888);
    // Seeded by the caller, so a repeated call gives the same picture. The noise is drawn in a
    // fixed order, three values per pixel.
    std::minstd_rand random(seed);
    std::uniform_int_distribution<int> noise(-3, 3);
    for (int y = 0; y < height; ++y) {
        uchar* p = image.scanLine(y);
        for (int x = 0; x < width; ++x, p += 3) {
            const double u = double(x) / width, v = double(y) / height;
            // The disc is centred halfway across and 40% down. Its radius is about 0.22 of each
            // side, so it is an ellipse unless the picture is square.
            const bool disc = (u - 0.5) * (u - 0.5) + (v - 0.4) * (v - 0.4) < 0.05;
            const int r = disc ? 210 : int(90 + 80 * std::sin(6 * u) * std::cos(3 * v));
            const int g = disc ? 170 : int(120 + 60 * std::cos(5 * v + u));
            const int b = disc ? 140 : int(160 - 90 * v);
            p[0] = uchar(std::clamp(r + noise(random), 0, 255));
            p[1] = uchar(std::clamp(g + noise(random), 0, 255));
            p[2] = uchar(std::clamp(b + noise(random), 0, 255));
        }
    }
    return image;
}

std::vector<ManifestRow> manifestRows(const QString& format) {
    std::vector<ManifestRow> rows;
    const QString dir = corpusDir();
    // CorpusTest.cpp calls this while instantiating its suites, so a missing corpus has to mean no
    // rows, not a failure.
    if (dir.isEmpty())
        return rows;
    QFile file(dir + QStringLiteral("/MANIFEST.tsv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    QTextStream in(&file);
    in.readLine(); // column names
    while (!in.atEnd()) {
        // split keeps empty cells, so a row that ends in a tab still has its fourth cell, an empty
        // reference. Shorter rows are skipped.
        const QStringList cells = in.readLine().split(QLatin1Char('\t'));
        if (cells.size() >= 4 && cells[1] == format)
            rows.push_back({cells[0], cells[1], cells[2], cells[3]});
    }
    return rows;
}

// For example, "pngsuite/basn3p01.png" becomes "pngsuite_basn3p01_png". The cast matters because
// isalnum is undefined for negative char values.
std::string testNameFor(const QString& path) {
    std::string name = path.toStdString();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

} // namespace pix::test
