/*
 * Prints a sheet by drawing one rendered photo at each copy position on the paper. Prepare
 * computes the layout and renders the photo at the page's resolution, and Draw reads both results,
 * so it must run after a successful Prepare. PrintOnePage keeps that order and skips Draw when
 * Prepare returns a reason.
 */
#include "output/SheetPrinting.h"

#include "editor/core/EditorPicture.h"
#include "output/PhotoOnPage.h"
#include "output/PrintJob.h"

#include <QPainter>
#include <algorithm>

namespace pix {
namespace {

// The part of the sheet that lies on the paper.
PixelBox SheetOnPaper(const SheetPixels& layout, const QRect& paper) {
    // QRect's right() and bottom() are inclusive, PixelBox ends exclusive: paper 100 pixels wide
    // has right() 99, giving 100.
    return {0, 0, std::min<std::int64_t>(layout.W, paper.right() + 1),
            std::min<std::int64_t>(layout.H, paper.bottom() + 1)};
}

} // namespace

bool PrintSheet(QPrinter& printer, const EditorPicture& photo, const SheetMm& sheet,
                HWND messageOwner) {
    PhotoOnPage rendered;
    SheetPixels layout{};
    PageDrawing drawing;
    drawing.Prepare = [&](const PrintPage& page) -> std::string {
        layout = SheetPixelsAt(sheet, photo.BreitEd, photo.HochEd, page.Dpi);
        // Counted arithmetically before rendering, so an excessive layout is refused without
        // visiting its copies.
        if (CopyCount(layout, SheetOnPaper(layout, page.Paper)) > MaxPrintedCopies)
            return "Auf dem Blatt lägen über 10000 Passbilder; bitte prüfen Sie Rand und "
                   "Abstand. Es wurde nichts gedruckt.";
        return rendered.Render(photo, page.Dpi);
    };
    drawing.Draw = [&](QPainter& painter, const PrintPage& page) {
        ForEachCopy(layout, SheetOnPaper(layout, page.Paper),
                    [&](std::int64_t x, std::int64_t y) { rendered.DrawAt(painter, page, x, y); });
    };
    return PrintOnePage(printer, drawing, messageOwner);
}

} // namespace pix
