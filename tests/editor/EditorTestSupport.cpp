/*
 * Builds the images and canvases the rendering tests work on and reads pixels back for comparison.
 * Colours go in through a function of x and y, with y counted from the top. They come out as a
 * detached QImage, or singly as an Rgb.
 */
#include "EditorTestSupport.h"

#include "imaging/Pelmora.h"

#include <ostream>
#include <stdexcept>

namespace pix::test {

DibOwner MakeDib24(int width, int height, const std::function<QRgb(int x, int y)>& colour) {
    DibOwner dib(newdib(width, height, 24, nullptr, 0));
    if (!dib)
        throw std::runtime_error("newdib failed");
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up.
        std::uint8_t* row = dib.get().Bits + std::ptrdiff_t(dib.get().LineBytes) * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const QRgb c = colour(x, y);
            // A 24-bit DIB stores each pixel as blue, green, red.
            row[3 * x] = std::uint8_t(qBlue(c));
            row[3 * x + 1] = std::uint8_t(qGreen(c));
            row[3 * x + 2] = std::uint8_t(qRed(c));
        }
    }
    return dib;
}

// The bitmap is made from the screen's DC: a new memory DC holds a monochrome bitmap and would
// yield another.
MemoryCanvas::MemoryCanvas(int width, int height)
    : bitmap_(CreateCompatibleBitmap(WindowDC(GetDesktopWindow()).get(), width, height)),
      dc_(CreateCompatibleDC(nullptr)), selected_(dc_.get(), bitmap_.get()) {
    if (!bitmap_ || !dc_)
        throw std::runtime_error("memory canvas not made");
}

void MemoryCanvas::paint(const std::function<QRgb(int x, int y)>& colour) {
    const QImage image = BitmapImage(bitmap_.get());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = colour(x, y);
            SetPixel(dc_.get(), x, y, RGB(BYTE(qRed(c)), BYTE(qGreen(c)), BYTE(qBlue(c))));
        }
}

QImage MemoryCanvas::pixels() const {
    return PixelsOf(bitmap_.get());
}

// copy() is deep, so later drawing on the bitmap leaves the result unchanged.
QImage PixelsOf(HBITMAP bitmap) {
    return BitmapImage(bitmap).copy();
}

Rgb RgbAt(const QImage& image, int x, int y) {
    const QRgb c = image.pixel(x, y);
    return {qRed(c), qGreen(c), qBlue(c)};
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in Rgb's namespace.
void PrintTo(const Rgb& c, std::ostream* os) {
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

} // namespace pix::test
