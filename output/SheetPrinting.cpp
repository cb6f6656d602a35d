#include "output/SheetPrinting.h"

#include "editor/core/EditorPicture.h"
#include "output/PhotoOnPage.h"
#include "output/PrintJob.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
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

// Turns the printer's page for one job and gives the user's orientation back
// afterwards: a sheet the best use has turned lies on the paper turned, so
// the photos are turned on the paper as it sits in the printer.
class TurnedPageForOneJob final {
public:
    explicit TurnedPageForOneJob(QPrinter& printer) : printer_(printer) {}
    ~TurnedPageForOneJob() {
        if (turned_)
            printer_.setPageOrientation(original_);
    }
    TurnedPageForOneJob(const TurnedPageForOneJob&) = delete;
    TurnedPageForOneJob& operator=(const TurnedPageForOneJob&) = delete;

    // The paper in device pixels at dpi once the page is turned.
    QRect Turn(int dpi) {
        if (!turned_) {
            original_ = printer_.pageLayout().orientation();
            printer_.setPageOrientation(original_ == QPageLayout::Portrait ? QPageLayout::Landscape
                                                                           : QPageLayout::Portrait);
            turned_ = true;
        }
        return printer_.pageLayout().fullRectPixels(dpi);
    }

private:
    QPrinter& printer_;
    QPageLayout::Orientation original_ = QPageLayout::Portrait;
    bool turned_ = false;
};

} // namespace

bool PrintSheet(QPrinter& printer, const EditorPicture& photo, const SheetMm& sheet,
                HWND messageOwner) {
    return PrintSheet(printer, photo, sheet, SheetOptions{}, messageOwner);
}

bool PrintSheet(QPrinter& printer, const EditorPicture& photo, const SheetMm& sheet,
                const SheetOptions& options, HWND messageOwner) {
    PhotoOnPage rendered;
    SheetPlacement layout{};
    TurnedPageForOneJob turnedPage(printer);
    PrintPage paper; // the page as drawn on: turned with the sheet
    PageDrawing drawing;
    drawing.Prepare = [&](const PrintPage& page) -> std::string {
        layout = ArrangeSheet(SheetPixelsAt(sheet, photo.BreitEd, photo.HochEd, page.Dpi),
                              options.BestUse);
        paper = page;
        if (layout.PaperTurned)
            paper.Paper = turnedPage.Turn(page.Dpi);
        if (CopyCount(layout, SheetOnPaper(layout.Layout, paper.Paper)) > MaxPrintedCopies)
            return QCoreApplication::translate(
                       "SheetPrinting", "Auf dem Blatt lägen über 10000 Passbilder; bitte prüfen "
                                        "Sie Rand und Abstand. Es wurde nichts gedruckt.")
                .toStdString();
        return rendered.Render(photo, page.Dpi);
    };
    drawing.Draw = [&](QPainter& painter, const PrintPage&) {
        const PrintPage& page = paper;
        const PixelBox onPaper = SheetOnPaper(layout.Layout, page.Paper);
        ForEachCopy(layout, onPaper,
                    [&](std::int64_t x, std::int64_t y) { rendered.DrawAt(painter, page, x, y); });
        if (options.CutMarks)
            ForEachCutMark(layout, CutMarkSizeAt(page.Dpi), onPaper, [&](const PixelBox& mark) {
                // Cut to the part of the sheet on the paper: int-sized.
                painter.fillRect(QRect(int(mark.X0), int(mark.Y0), int(mark.X1 - mark.X0),
                                       int(mark.Y1 - mark.Y0)),
                                 Qt::black);
            });
    };
    return PrintOnePage(printer, drawing, messageOwner);
}

} // namespace pix
