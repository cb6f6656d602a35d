#include "widgets/BevelPanel.h"

#include <QPainter>
#include <QPalette>

namespace pix {

namespace {

// One-pixel bevel on the edge of r: topLeft on the top and left rows,
// bottomRight on the bottom and right ones.
void drawBevel(QPainter& painter, const QRect& r, const QColor& topLeft,
               const QColor& bottomRight) {
    painter.setPen(topLeft);
    painter.drawLine(r.left(), r.top(), r.right(), r.top());
    painter.drawLine(r.left(), r.top(), r.left(), r.bottom());
    painter.setPen(bottomRight);
    painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

} // namespace

void BevelPanel::setColor(const QColor& color) {
    color_ = color;
    update();
}

void BevelPanel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QColor fill = color_.isValid() ? color_ : palette().color(QPalette::Window);
    painter.fillRect(rect(), fill);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    drawBevel(painter, rect(), shadow, light);                        // outer, lowered
    drawBevel(painter, rect().adjusted(1, 1, -1, -1), light, shadow); // inner, raised
}

} // namespace pix
