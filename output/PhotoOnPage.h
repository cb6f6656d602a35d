// The passport photo rendered once at a printer's resolution and placed one
// to one, as often as needed, on the page being printed.
#pragma once

#include "output/PrintJob.h"
#include "platform/gdi/GdiHandles.h"

#include <QImage>
#include <cstdint>
#include <string>

class QPainter;

namespace pix {

struct EditorPicture;

// Whether a photo of width x height device pixels with its top-left corner at
// (x, y) covers any of the paper.
bool LiesOnPaper(const PrintPage& page, std::int64_t x, std::int64_t y, std::int64_t width,
                 std::int64_t height);

class PhotoOnPage final {
public:
    // GetPassBit at dpi. Returns a German reason when the photo cannot be made.
    std::string Render(const EditorPicture& photo, int dpi);

    // Draws the photo with its top-left corner at (x, y) device pixels, one
    // photo pixel per device pixel; nothing when it lies wholly off the paper.
    void DrawAt(QPainter& painter, const PrintPage& page, std::int64_t x, std::int64_t y) const;

private:
    UniqueBitmap bitmap_;
    QImage image_; // the bitmap's raster, shared, not copied
};

} // namespace pix
