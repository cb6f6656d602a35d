/*
 * Draws the stored raster with the hair mark on top, and turns mouse events into signals carrying
 * whole-pixel widget coordinates.
 */
#include "editor/PaintBoxWidget.h"

#include <QMouseEvent>
#include <QPainter>

namespace pix {

namespace {

QPoint viewPoint(const QMouseEvent* event) {
    return event->position().toPoint();
}

} // namespace

PaintBoxWidget::PaintBoxWidget(QWidget* parent) : QWidget(parent) {
    // The picture covers every pixel; nothing to clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
}

void PaintBoxWidget::paintEvent(QPaintEvent* /*event*/) {
    // Runs before the painter opens, so a raster set by rebuild_ is the one drawn below. Without a
    // callback, a raster of another size is drawn unscaled from the top left corner.
    if (raster_.size() != size() && rebuild_)
        rebuild_();
    QPainter painter(this);
    if (raster_.isNull())
        painter.fillRect(rect(), palette().color(QPalette::Dark));
    else
        painter.drawImage(0, 0, raster_);
    if (hairTop_) {
        const QPoint p = *hairTop_;
        painter.setPen(QPen(Qt::cyan, 1));
        // For a point at (100, 40) the line runs from x 88 to 112, and the notch from y 36 down to
        // it.
        painter.drawLine(p.x() - 12, p.y(), p.x() + 12, p.y());
        painter.drawLine(p.x(), p.y() - 4, p.x(), p.y());
    }
}

void PaintBoxWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint p = viewPoint(event);
    Q_EMIT mouseDown(p.x(), p.y());
}

void PaintBoxWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = viewPoint(event);
    Q_EMIT mouseMove(p.x(), p.y());
}

void PaintBoxWidget::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = viewPoint(event);
    Q_EMIT mouseUp(p.x(), p.y());
}

} // namespace pix
