// The shared corpus's PNG and JPEG files. Good PNGs must give exactly the
// pixels Qt's reader gives, composited on white; good JPEGs must match Qt's
// upright rendering closely and, where the manifest names one, look like their
// reference. Bad files give no image, and nothing leaks either way.
#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"
#include "tests/codecs/CodecTestSupport.h"
#include "tests/support/TestPaths.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QRgba64>
#include <gtest/gtest.h>

namespace pix::test {
namespace {

int overWhite(int c, int a) {
    return (c * a + 255 * (255 - a) + 127) / 255;
}

quint32 bigEndian32(const QByteArray& bytes, qsizetype at) {
    return (quint32(quint8(bytes[at])) << 24) | (quint32(quint8(bytes[at + 1])) << 16) |
           (quint32(quint8(bytes[at + 2])) << 8) | quint32(quint8(bytes[at + 3]));
}

// The tRNS colour of a 16-bit RGB file, and the file without that chunk. Qt 6
// misreads such files (their rows come out shifted), so for them the reference
// is Qt's reading without tRNS, with the transparent colour applied here.
struct Rgb16Transparency {
    bool present = false;
    QRgba64 colour;
    QByteArray withoutTrns;
};

Rgb16Transparency rgb16Transparency(const QByteArray& png) {
    Rgb16Transparency t;
    bool rgb16 = false;
    t.withoutTrns = png.left(8);
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype length = qsizetype(bigEndian32(png, at));
        const QByteArray type = png.mid(at + 4, 4);
        const QByteArray data = png.mid(at + 8, length);
        if (type == "IHDR" && data.size() >= 10)
            rgb16 = quint8(data[8]) == 16 && quint8(data[9]) == 2;
        if (type == "tRNS" && rgb16 && data.size() == 6) {
            t.present = true;
            const auto sample = [&](int i) {
                return quint16((quint8(data[2 * i]) << 8) | quint8(data[2 * i + 1]));
            };
            t.colour = QRgba64::fromRgba64(sample(0), sample(1), sample(2), 0xFFFF);
        } else {
            t.withoutTrns += png.mid(at, 12 + length);
        }
        at += 12 + length;
    }
    return t;
}

// Qt's reading of a PNG as the decoder is to show it: samples as stored (no
// gamma), 16-bit samples rounded to 8 bits, transparency composited on white.
QImage expectedPngRendering(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const Rgb16Transparency trns = rgb16Transparency(bytes);
    QBuffer buffer;
    buffer.setData(trns.present ? trns.withoutTrns : bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (trns.present) {
        image = image.convertToFormat(QImage::Format_RGBA64);
        for (int y = 0; y < image.height(); ++y) {
            auto* p = reinterpret_cast<QRgba64*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (p[x] == trns.colour)
                    p[x] = QRgba64::fromRgba64(0, 0, 0, 0);
        }
    }
    image.setColorSpace(QColorSpace()); // compare stored samples, not managed colour
    QImage out(image.size(), QImage::Format_RGB888);
    const bool deep = image.depth() == 64 || image.format() == QImage::Format_Grayscale16;
    if (deep) {
        const QImage src = image.convertToFormat(QImage::Format_RGBA64);
        for (int y = 0; y < src.height(); ++y) {
            const auto* in = reinterpret_cast<const QRgba64*>(src.constScanLine(y));
            uchar* o = out.scanLine(y);
            for (int x = 0; x < src.width(); ++x, o += 3) {
                const int a = (in[x].alpha() + 128) / 257;
                o[0] = uchar(overWhite((in[x].red() + 128) / 257, a));
                o[1] = uchar(overWhite((in[x].green() + 128) / 257, a));
                o[2] = uchar(overWhite((in[x].blue() + 128) / 257, a));
            }
        }
    } else {
        const QImage src = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < src.height(); ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
            uchar* o = out.scanLine(y);
            for (int x = 0; x < src.width(); ++x, o += 3) {
                const int a = qAlpha(in[x]);
                o[0] = uchar(overWhite(qRed(in[x]), a));
                o[1] = uchar(overWhite(qGreen(in[x]), a));
                o[2] = uchar(overWhite(qBlue(in[x]), a));
            }
        }
    }
    return out;
}

QImage qtUpright(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read().convertToFormat(QImage::Format_RGB888);
}

QString corpusPath(const QString& relative) {
    return corpusDir() + QLatin1Char('/') + relative;
}

std::string rowName(const ::testing::TestParamInfo<ManifestRow>& info) {
    return testNameFor(info.param.path);
}

class PngCorpus : public ::testing::TestWithParam<ManifestRow> {};

TEST_P(PngCorpus, GoodFilesMatchQtOnWhiteAndBadFilesGiveNothing) {
    PIX_REQUIRE_CORPUS();
    const ManifestRow& row = GetParam();
    const long live = LiveDibCount();
    {
        const DibOwner dib(decodeFile(detail::DecodePng, corpusPath(row.path)));
        if (row.expectation == QLatin1String("good")) {
            ASSERT_TRUE(dib.hasImage());
            const QImage expected = expectedPngRendering(
                corpusPath(row.reference.isEmpty() ? row.path : row.reference));
            ASSERT_FALSE(expected.isNull()) << "Qt cannot read the reference";
            EXPECT_EQ(firstDifference(expected, dibToRgb(dib.get())), "");
        } else if (row.expectation == QLatin1String("bad")) {
            EXPECT_FALSE(dib.hasImage());
        }
    }
    EXPECT_EQ(LiveDibCount(), live);
}

INSTANTIATE_TEST_SUITE_P(Manifest, PngCorpus,
                         ::testing::ValuesIn(manifestRows(QStringLiteral("PNG"))), rowName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PngCorpus);

class JpegCorpus : public ::testing::TestWithParam<ManifestRow> {};

TEST_P(JpegCorpus, GoodFilesComeOutUprightLikeTheirReference) {
    PIX_REQUIRE_CORPUS();
    const ManifestRow& row = GetParam();
    const long live = LiveDibCount();
    {
        const DibOwner dib(decodeFile(detail::DecodeJpeg, corpusPath(row.path)));
        if (row.expectation == QLatin1String("good")) {
            ASSERT_TRUE(dib.hasImage());
            EXPECT_EQ(dib.get().Info->bmiHeader.biBitCount, 24);
            const QImage ours = dibToRgb(dib.get());
            // Same stored samples and the same turn as Qt's reader.
            EXPECT_LT(meanAbsDifference(qtUpright(corpusPath(row.path)), ours), 1.0);
            if (!row.reference.isEmpty()) {
                const DibOwner reference(decodeFile(detail::DecodeJpeg, corpusPath(row.reference)));
                ASSERT_TRUE(reference.hasImage());
                // The files were re-encoded after turning: lossy, so a tolerance.
                EXPECT_LT(meanAbsDifference(dibToRgb(reference.get()), ours), 8.0);
            }
        } else if (row.expectation == QLatin1String("bad")) {
            EXPECT_FALSE(dib.hasImage());
        }
    }
    EXPECT_EQ(LiveDibCount(), live);
}

INSTANTIATE_TEST_SUITE_P(Manifest, JpegCorpus,
                         ::testing::ValuesIn(manifestRows(QStringLiteral("JPEG"))), rowName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(JpegCorpus);

TEST(CodecCorpus, ManifestListsPngAndJpegFiles) {
    PIX_REQUIRE_CORPUS();
    EXPECT_FALSE(manifestRows(QStringLiteral("PNG")).empty());
    EXPECT_FALSE(manifestRows(QStringLiteral("JPEG")).empty());
}

// What each kind of PNG becomes: indexed depths stay (2-bit ones widen to 8),
// grey goes onto an indexed ramp, colour and alpha become 24-bit.
struct DepthCase {
    const char* file;
    int bitCount;
};

class PngDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(PngDepth, KeepsIndexedImagesIndexed) {
    PIX_REQUIRE_CORPUS();
    const DibOwner dib(
        decodeFile(detail::DecodePng, corpusPath(QStringLiteral("pngsuite/") + GetParam().file)));
    ASSERT_TRUE(dib.hasImage());
    EXPECT_EQ(dib.get().Info->bmiHeader.biBitCount, GetParam().bitCount);
    EXPECT_EQ(dib.get().UsesPalette, GetParam().bitCount <= 8 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    PngSuite, PngDepth,
    ::testing::Values(DepthCase{"basn3p01.png", 1}, DepthCase{"basn3p02.png", 8},
                      DepthCase{"basn3p04.png", 4}, DepthCase{"basi3p08.png", 8},
                      DepthCase{"basn0g01.png", 1}, DepthCase{"basn0g02.png", 8},
                      DepthCase{"basi0g04.png", 4}, DepthCase{"basn0g16.png", 8},
                      DepthCase{"basn4a16.png", 8}, DepthCase{"basn2c16.png", 24},
                      DepthCase{"basi6a08.png", 24}, DepthCase{"tbrn2c08.png", 24}),
    [](const ::testing::TestParamInfo<DepthCase>& param) {
        return testNameFor(QString::fromLatin1(param.param.file));
    });

} // namespace
} // namespace pix::test
