// Helpers for the editor's rendering tests: images built in the test, memory
// canvases to draw on, and pixel access to bitmaps.
#pragma once

#include "platform/gdi/GdiHandles.h"
#include "platform/pelmora/DibOwner.h"

#include <QImage>
#include <functional>

namespace pix::test {

// A 24-bit record of width x height whose pixel (x, y), y counted from the
// top, is colour(x, y) as a QRgb.
DibOwner MakeDib24(int width, int height, const std::function<QRgb(int x, int y)>& colour);

// A memory DC compatible with the display holding a width x height bitmap.
class MemoryCanvas final {
public:
    MemoryCanvas(int width, int height);

    HDC dc() const { return dc_.get(); }
    // Sets every pixel to colour(x, y).
    void paint(const std::function<QRgb(int x, int y)>& colour);
    // A copy of the pixels as they are now.
    QImage pixels() const;

private:
    UniqueBitmap bitmap_;
    UniqueDC dc_;
    SelectedBitmap selected_;
};

// A copy of a bitmap's pixels (RGB32).
QImage PixelsOf(HBITMAP bitmap);

// Red, green, blue of a pixel, for readable failures.
struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
Rgb RgbAt(const QImage& image, int x, int y);
void PrintTo(const Rgb& c, std::ostream* os);

} // namespace pix::test
