/*
 * Prints one photo by handing PrintOnePage two callbacks. Prepare checks the position and renders;
 * Draw runs only if Prepare returned an empty text, and takes the picture from the shared object
 * rendered.
 */
#include "output/PhotoPrinting.h"

#include "editor/core/EditorPicture.h"
#include "editor/core/MmToPixels.h"
#include "output/PhotoOnPage.h"
#include "output/PrintJob.h"

#include <QCoreApplication>
#include <QPainter>

namespace pix {

bool PrintPhoto(QPrinter& printer, const EditorPicture& photo, double leftMm, double topMm,
                HWND messageOwner) {
    // Both callbacks hold this by reference, which works because PrintOnePage runs them before it
    // returns.
    PhotoOnPage rendered;
    PageDrawing drawing;
    drawing.Prepare = [&](const PrintPage& page) -> std::string {
        // A blank page is no print: say so before anything is rendered or sent.
        if (!LiesOnPaper(page, MmToPixels(leftMm, page.Dpi), MmToPixels(topMm, page.Dpi),
                         MmToPixels(photo.BreitEd, page.Dpi), MmToPixels(photo.HochEd, page.Dpi)))
            return QCoreApplication::translate(
                       "PhotoPrinting",
                       "Mit diesen Rändern läge das Passbild ganz außerhalb des Papiers, es wurde "
                       "nichts gedruckt.\nBitte prüfen Sie „Rand links“ und „Rand oben“.")
                .toStdString();
        return rendered.Render(photo, page.Dpi);
    };
    drawing.Draw = [&](QPainter& painter, const PrintPage& page) {
        // The same page.Dpi as in Prepare puts the photo exactly where it was checked: 15 mm at
        // 300 dpi is about 177 pixels.
        rendered.DrawAt(painter, page, MmToPixels(leftMm, page.Dpi), MmToPixels(topMm, page.Dpi));
    };
    return PrintOnePage(printer, drawing, messageOwner);
}

} // namespace pix
