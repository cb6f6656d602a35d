/*
 * Prints one photo through two callbacks given to PrintOnePage: one renders at the page's
 * resolution, the other places the result.
 */
#include "output/PhotoPrinting.h"

#include "editor/core/EditorPicture.h"
#include "editor/core/MmToPixels.h"
#include "output/PhotoOnPage.h"
#include "output/PrintJob.h"

#include <QPainter>

namespace pix {

bool PrintPhoto(QPrinter& printer, const EditorPicture& photo, double leftMm, double topMm,
                HWND messageOwner) {
    PhotoOnPage rendered;
    PageDrawing drawing;
    drawing.Prepare = [&](const PrintPage& page) {
        return rendered.Render(photo, page.Dpi);
    };
    drawing.Draw = [&](QPainter& painter, const PrintPage& page) {
        // Uses the resolution the photo was rendered for: 15 mm at 600 dpi is 15 * 600 / 25.4,
        // about 354 pixels.
        rendered.DrawAt(painter, page, MmToPixels(leftMm, page.Dpi), MmToPixels(topMm, page.Dpi));
    };
    return PrintOnePage(printer, drawing, messageOwner);
}

} // namespace pix
