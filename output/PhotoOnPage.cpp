/*
 * Renders a photo once into a bitmap and then paints it through a QImage view of the same pixels.
 * Render has to succeed before DrawAt paints anything.
 */
#include "output/PhotoOnPage.h"

#include "editor/core/EditorPicture.h"
#include "editor/core/PassBit.h"

#include <QCoreApplication>
#include <QPainter>
#include <new>

namespace pix {

// Touching the edge is not enough: with the paper's left at 0, a photo 100 wide is off at x = -100
// and on at -99.
bool LiesOnPaper(const PrintPage& page, std::int64_t x, std::int64_t y, std::int64_t width,
                 std::int64_t height) {
    return width > 0 && height > 0 && x + width > page.Paper.left() &&
           y + height > page.Paper.top() && x <= page.Paper.right() && y <= page.Paper.bottom();
}

std::string PhotoOnPage::Render(const EditorPicture& photo, int dpi) {
    try {
        bitmap_ = GetPassBit(photo, dpi);
    } catch (const PassBitError& error) {
        return error.what();
    } catch (const std::bad_alloc&) {
        return QCoreApplication::translate(
                   "PhotoOnPage", "Für das Passbild in der Auflösung des Druckers reicht der "
                                  "Speicher nicht, es wurde nichts gedruckt.")
            .toStdString();
    }
    // The image shares the bitmap's pixels, so it must be renewed whenever bitmap_ is replaced.
    image_ = BitmapImage(bitmap_.get());
    return {};
}

void PhotoOnPage::DrawAt(QPainter& painter, const PrintPage& page, std::int64_t x,
                         std::int64_t y) const {
    if (image_.isNull())
        return;
    if (!LiesOnPaper(page, x, y, image_.width(), image_.height()))
        return;
    // Here x and y lie within one photo's size of the paper: they fit an int.
    painter.drawImage(QPoint(int(x), int(y)), image_);
}

} // namespace pix
