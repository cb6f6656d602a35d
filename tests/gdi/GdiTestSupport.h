// Builders for the device layer's tests: DIBs of every depth made from a
// logical top-down picture, and expected rasters computed from it.
#pragma once

#include "platform/gdi/Gdi.h"

#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

namespace pix::test {

// A DIB encoding the test can name in its output.
enum class Encoding {
    Indexed1,
    Indexed4,
    Indexed8,
    Rgb555,       // 16 bits BI_RGB
    Bitfields565, // 16 bits BI_BITFIELDS
    Bgr24,
    Bgrx32,      // 32 bits BI_RGB, reserved byte set to junk
    Bitfields32, // 32 bits BI_BITFIELDS with the 8-8-8 masks
    Rgbx32,      // 32 bits BI_BITFIELDS with red in the low byte
};
std::string encodingName(Encoding encoding);

// Colours exact in every encoding above (components 0 or 255), as RGB32.
const std::vector<QRgb>& testColours();

// A logical picture: indices into testColours(), top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<int> index; // width * height
    QRgb at(int x, int y) const;
};
// A picture whose pixels differ from their neighbours, using `colours`
// colours of testColours().
Picture patternPicture(int width, int height, int colours);

struct TestDib {
    BITMAPINFO info;
    std::vector<std::uint8_t> bits;
    std::int64_t stride = 0;
};
TestDib encode(const Picture& picture, Encoding encoding, bool topDown);

// The picture stretched by the layer's nearest-neighbour rule onto `target`
// (a copy is returned): destination (i, j) of the rectangle takes source
// (xSrc + srcW * i / destW, srcTop + srcH * j / destH), where srcTop counts
// from the picture's top. Pixels mapping outside the picture, and pixels
// outside `clip`, are left.
QImage expectedStretch(const QImage& target, const Picture& picture, int xDest, int yDest,
                       int destW, int destH, int xSrc, int srcTop, int srcW, int srcH,
                       QRect clip = QRect());

// A raster filled with one colour.
QImage filled(int width, int height, QRgb colour);

// "(x, y): got #rrggbb, want #rrggbb" for the first difference, or empty.
std::string firstDifference(const QImage& got, const QImage& want);

} // namespace pix::test
