#include "output/SheetPaintBox.h"

#include <QPaintEvent>
#include <QPainter>

namespace pix {

SheetPaintBox::SheetPaintBox(QWidget* parent) : QWidget(parent) {
    // The raster covers every pixel shown; nothing to clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SheetPaintBox::showRaster(const QImage& raster, QPoint origin) {
    setRaster(raster, origin);
    fresh_ = true;
    repaint();
    fresh_ = false;
}

void SheetPaintBox::paintEvent(QPaintEvent* event) {
    if (!fresh_ && paint)
        paint();
    // Qt asks for the whole box on repaint(); only what the scroll box shows
    // counts. The handler may have resized the box: Qt paints the new part next.
    const QRect wanted = event->rect() & rect() & (visiblePart ? visiblePart() : rect());
    QPainter painter(this);
    const QRect held(origin_, raster_.size());
    // What no raster covers (a sheet of no size) is workspace.
    for (const QRect& part : QRegion(wanted).subtracted(held))
        painter.fillRect(part, palette().color(QPalette::Dark));
    if (!raster_.isNull())
        painter.drawImage(origin_, raster_);
}

} // namespace pix
