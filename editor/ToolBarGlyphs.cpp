/*
 * Paints small icons from vector shapes, without image files. Each public function starts from a
 * transparent pixmap, turns on antialiasing, draws its shapes from back to front so that later
 * ones cover earlier ones, and returns the result. The two shared drawing helpers leave their own
 * pen and brush set on the painter, so a caller must choose its colours again before it draws on.
 */
#include "editor/ToolBarGlyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace pix {

namespace {

constexpr int GlyphSize = 24;

QPixmap blank() {
    QPixmap pixmap(GlyphSize, GlyphSize);
    // A new pixmap's pixels are uninitialised, so they must be cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A small portrait: head and shoulders on a light background.
void drawPortrait(QPainter& p, const QRectF& r) {
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(232, 240, 250));
    p.drawRect(r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 110, 150));
    const double cx = r.center().x();
    p.drawEllipse(QPointF(cx, r.top() + r.height() * 0.42), r.width() * 0.2, r.height() * 0.2);
    // Angles count in sixteenths of a degree, so this is the upper half of the ellipse. Its centre
    // lies on the bottom edge of r: with top 2.5 and height 12, the box runs from 10.9 to 18.1
    // around 14.5.
    p.drawChord(QRectF(cx - r.width() * 0.38, r.bottom() - r.height() * 0.3, r.width() * 0.76,
                       r.height() * 0.6),
                0, 180 * 16);
}

void drawPrinter(QPainter& p, const QColor& body, const QColor& paper, const QColor& line) {
    p.setPen(QPen(line, 1));
    p.setBrush(paper);
    // Coordinates ending in .5 keep a 1-wide line sharp: at 2.5 it covers exactly pixel 2.
    p.drawRect(QRectF(6.5, 2.5, 11, 8));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(2.5, 9.5, 19, 9), 2, 2);
    p.setBrush(paper);
    p.drawRect(QRectF(6.5, 15.5, 11, 6));
    p.drawLine(QPointF(8.5, 18), QPointF(15.5, 18));
}

} // namespace

QPixmap OpenGlyph() {
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 110, 30), 1));
    p.setBrush(QColor(240, 200, 90));
    p.drawRect(QRectF(1.5, 6.5, 17, 14));
    drawPortrait(p, QRectF(8.5, 2.5, 10, 12));
    p.setPen(QPen(QColor(150, 110, 30), 1));
    p.setBrush(QColor(250, 220, 120));
    // The front starts at y = 10.5 and hides the portrait's lower 4 pixels, which run to 14.5.
    const QPointF front[] = {{1.5, 20.5}, {5.5, 10.5}, {22.5, 10.5}, {18.5, 20.5}};
    p.drawPolygon(front, 4);
    return pixmap;
}

QPixmap SaveGlyph() {
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 50, 100), 1));
    p.setBrush(QColor(60, 100, 180));
    QPainterPath disk;
    disk.moveTo(2.5, 2.5);
    disk.lineTo(18.5, 2.5);
    disk.lineTo(21.5, 5.5);
    disk.lineTo(21.5, 21.5);
    disk.lineTo(2.5, 21.5);
    disk.closeSubpath();
    p.drawPath(disk);
    p.setBrush(QColor(235, 235, 235));
    p.drawRect(QRectF(6.5, 2.5, 11, 7));
    p.setBrush(QColor(30, 50, 100));
    p.drawRect(QRectF(14.5, 3.5, 2, 5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 13.5, 13, 8));
    return pixmap;
}

QPixmap SheetGlyph() {
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 0.5, 17, 23));
    // Tiles start at x = 5.5 and 13 and y = 2.5, 9.5 and 16.5; the last ends at (19, 22.5), still
    // inside the sheet.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
            drawPortrait(p, QRectF(5.5 + column * 7.5, 2.5 + row * 7, 6, 6));
    return pixmap;
}

QPixmap PrinterGlyph() {
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    drawPrinter(p, QColor(120, 125, 135), Qt::white, QColor(40, 40, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 200, 80));
    p.drawEllipse(QPointF(18, 12.5), 1.2, 1.2);
    return pixmap;
}

QPixmap PrinterGlyphDisabled() {
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    drawPrinter(p, QColor(200, 200, 200), QColor(235, 235, 235), QColor(150, 150, 150));
    return pixmap;
}

QPixmap FaceGlyph() {
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 90, 200), 2));
    // The middle point of each triple is the corner; the 2-wide pen centred on 1 and 23 just
    // reaches the pixmap's edges.
    const QPointF corners[][3] = {{{1, 7}, {1, 1}, {7, 1}},
                                  {{17, 1}, {23, 1}, {23, 7}},
                                  {{1, 17}, {1, 23}, {7, 23}},
                                  {{17, 23}, {23, 23}, {23, 17}}};
    for (const auto& corner : corners)
        p.drawPolyline(corner, 3);
    p.setPen(QPen(QColor(120, 80, 40), 1));
    p.setBrush(QColor(250, 215, 170));
    p.drawEllipse(QRectF(6.5, 4.5, 11, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QPointF(9.8, 10.5), 1.2, 1.2);
    p.drawEllipse(QPointF(14.2, 10.5), 1.2, 1.2);
    p.setPen(QPen(QColor(160, 60, 60), 1));
    p.drawLine(QPointF(10, 15.5), QPointF(14, 15.5));
    return pixmap;
}

} // namespace pix
