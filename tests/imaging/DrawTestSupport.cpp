/*
 * Builds repeatable test pictures from formulas and compares rasters with the result expected from
 * the same formulas. The formulas count rows from the top while setpixel counts them from the
 * bottom, so each maker stores row yTop at height - 1 - yTop. Tests call the formulas again to
 * work out what a page should show, so changing one alters image and expectation together.
 */
#include "DrawTestSupport.h"

namespace pix::test {

QRgb rgbPatternColour(int x, int yTop) {
    return qRgb((x * 37 + yTop * 11 + 5) & 0xFF, (x * 5 + yTop * 71 + 90) & 0xFF,
                ((x ^ yTop) * 3 + 200) & 0xFF);
}

int indexPattern(int x, int yTop) {
    return (x * 7 + yTop * 13) % 256;
}

QRgb tableColour(int k) {
    return qRgb((k * 3 + 10) & 0xFF, (255 - k) & 0xFF, (k * 41 + 30) & 0xFF);
}

DibOwner makeRgbImage(int width, int height) {
    DibOwner dib(newdib(width, height, 24, nullptr, 0));
    for (int yTop = 0; yTop < height; ++yTop)
        for (int x = 0; x < width; ++x) {
            const QRgb c = rgbPatternColour(x, yTop);
            // The packed value has blue in the lowest byte, then green, then red. In an image 5
            // rows high, the top row goes to stored row 4.
            setpixel(dib.get(), x, height - 1 - yTop,
                     std::uint32_t(qBlue(c)) | (std::uint32_t(qGreen(c)) << 8) |
                         (std::uint32_t(qRed(c)) << 16));
        }
    return dib;
}

DibOwner makeIndexedImage(int width, int height) {
    BITMAPINFO colours;
    for (int k = 0; k < 256; ++k) {
        const QRgb c = tableColour(k);
        // RGBQUAD lists blue first and ends with a reserved byte.
        colours.bmiColors[k] = RGBQUAD{BYTE(qBlue(c)), BYTE(qGreen(c)), BYTE(qRed(c)), 0};
    }
    DibOwner dib(newdib(width, height, 8, &colours, 256));
    for (int yTop = 0; yTop < height; ++yTop)
        for (int x = 0; x < width; ++x)
            setpixel(dib.get(), x, height - 1 - yTop, std::uint32_t(indexPattern(x, yTop)));
    return dib;
}

DibOwner makeValueImage(int width, int height, int bitCount, std::uint32_t (*value)(int, int)) {
    DibOwner dib(newdib(width, height, bitCount, nullptr, 0));
    for (int yTop = 0; yTop < height; ++yTop)
        for (int x = 0; x < width; ++x)
            setpixel(dib.get(), x, height - 1 - yTop, value(x, yTop));
    return dib;
}

::testing::AssertionResult sameRaster(const QImage& actual, const QImage& expected) {
    // Sizes are compared first so that the loops read only pixels both images have. The mask drops
    // the alpha byte, so rasters differing only in alpha count as equal.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if ((actual.pixel(x, y) & 0xFFFFFFu) != (expected.pixel(x, y) & 0xFFFFFFu))
                return ::testing::AssertionFailure()
                       << "first difference at (" << x << ", " << y << "): " << std::hex
                       << (actual.pixel(x, y) & 0xFFFFFFu) << " instead of "
                       << (expected.pixel(x, y) & 0xFFFFFFu);
    return ::testing::AssertionSuccess();
}

} // namespace pix::test
