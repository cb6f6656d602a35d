// One page sent to a printer through Qt's print support: the target is
// checked first (a printer must exist, or a PDF file be named), the page is
// drawn in device pixels from the paper's top-left corner, and a job the
// print service refuses is reported. Failures reach the user as an error box
// titled "Pixamund" with a German text; nothing else changes.
#pragma once

#include "platform/gdi/Gdi.h"

#include <QRect>
#include <functional>
#include <string>

class QPainter;
class QPrinter;

namespace pix {

struct PrintPage {
    int Dpi = 0; // the printer's resolution: device pixels per inch, both axes
    QRect Paper; // the whole sheet of paper in device pixels, (0, 0) at its top-left corner
};

// What a print job is to draw, prepared before the job starts (so a failure
// there starts no job). Returns a German reason when it cannot prepare.
struct PageDrawing {
    std::function<std::string(const PrintPage& page)> Prepare;
    std::function<void(QPainter& painter, const PrintPage& page)> Draw;
};

// Prints one page of drawing on printer. Returns whether the job went to the
// printer (or the PDF file); otherwise the user has been told why.
bool PrintOnePage(QPrinter& printer, const PageDrawing& drawing, HWND messageOwner);

} // namespace pix
