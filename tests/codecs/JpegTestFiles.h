// JPEG files made and inspected with libjpeg directly, independent of the
// codec under test.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

namespace pix::test {

enum class JpegKind { Colour, Grey, AdobeCmyk };

// One entry of a progressive scan script: component (-1: all, interleaved),
// spectral band Ss..Se and successive approximation bits Ah, Al.
struct JpegScan {
    int component = -1;
    int ss = 0, se = 0, ah = 0, al = 0;
};

struct JpegFileRecipe {
    JpegKind kind = JpegKind::Colour;
    bool progressive = false;
    int quality = 95;
    QByteArray app1;             // written as an APP1 marker when not empty
    std::vector<JpegScan> scans; // a progressive scan script of its own when not empty
};

// Colour files store the image's RGB; grey ones its red channel; CMYK ones
// inverted CMYK in Adobe's way with C,M,Y = R,G,B and K = 255 on the top half,
// 128 below (so they show as R,G,B and R,G,B * 128/255).
QByteArray jpegBytes(const QImage& image, const JpegFileRecipe& recipe);

struct JpegHeaderFacts {
    bool read = false;
    int densityUnit = 0;
    int xDensity = 0;
    int yDensity = 0;
    int lumaHorizontalSampling = 0;
    int lumaVerticalSampling = 0;
    int components = 0;
};
JpegHeaderFacts readJpegHeader(const QString& path);

bool writeBytes(const QString& path, const QByteArray& bytes);

} // namespace pix::test
