// Pixel-exact drawing over a device context: shapes are rasterised here,
// text goes through QPainter with antialiasing off.
#include "platform/gdi/Canvas.h"

#include "platform/gdi/GdiObjects.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace pix {

namespace {

QRgb toRgb32(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

QColor toColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Writes within the DC's clip box only.
class ClippedRaster final {
public:
    explicit ClippedRaster(HDC dc) : image_(detail::surface(dc)), box_(detail::clipBox(dc)) {
        if (image_ != nullptr && box_.right > box_.left) {
            base_ = image_->bits();
            bpl_ = image_->bytesPerLine();
        }
    }

    bool usable() const { return base_ != nullptr; }

    // [left, right) x [top, bottom)
    void fill(int left, int top, int right, int bottom, QRgb value) const {
        left = std::max(left, int(box_.left));
        top = std::max(top, int(box_.top));
        right = std::min(right, int(box_.right));
        bottom = std::min(bottom, int(box_.bottom));
        for (int y = top; y < bottom; ++y)
            std::fill_n(line(y) + left, std::max(0, right - left), value);
    }

    void plot(int x, int y, QRgb value) const {
        if (x >= box_.left && x < box_.right && y >= box_.top && y < box_.bottom)
            line(y)[x] = value;
    }

    // Bresenham, both end points included.
    void segment(POINT a, POINT b, QRgb value) const {
        int x = a.x;
        int y = a.y;
        const int dx = std::abs(b.x - a.x);
        const int dy = -std::abs(b.y - a.y);
        const int stepX = a.x < b.x ? 1 : -1;
        const int stepY = a.y < b.y ? 1 : -1;
        int error = dx + dy;
        for (;;) {
            plot(x, y, value);
            if (x == b.x && y == b.y)
                break;
            const int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                x += stepX;
            }
            if (twice <= dx) {
                error += dx;
                y += stepY;
            }
        }
    }

private:
    QRgb* line(int y) const { return reinterpret_cast<QRgb*>(base_ + bpl_ * y); }

    QImage* image_;
    RECT box_;
    uchar* base_ = nullptr;
    qsizetype bpl_ = 0;
};

QFont makeFont(const QString& family, int pixelHeight) {
    QFont font(family);
    // A negative height (VCL's way of naming the character height) means the same.
    font.setPixelSize(std::max(1, std::abs(pixelHeight)));
    // Aliased glyphs and full hinting: the same pixels on every run.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

} // namespace

Canvas::Canvas(HDC dc) : dc_(dc), font_(makeFont(QStringLiteral("Arial"), 11)) {}

void Canvas::SetFont(const QString& family, int pixelHeight) {
    font_ = makeFont(family, pixelHeight);
}

void Canvas::Rectangle(int left, int top, int right, int bottom) {
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    const ClippedRaster raster(dc_);
    if (!raster.usable() || right == left || bottom == top)
        return;
    raster.fill(left + 1, top + 1, right - 1, bottom - 1, toRgb32(brushColour_));
    const QRgb pen = toRgb32(penColour_);
    raster.fill(left, top, right, top + 1, pen);
    raster.fill(left, bottom - 1, right, bottom, pen);
    raster.fill(left, top, left + 1, bottom, pen);
    raster.fill(right - 1, top, right, bottom, pen);
}

void Canvas::FillRect(const RECT& rect) {
    const ClippedRaster raster(dc_);
    if (raster.usable())
        raster.fill(rect.left, rect.top, rect.right, rect.bottom, toRgb32(brushColour_));
}

void Canvas::Polygon(std::span<const POINT> points) {
    const ClippedRaster raster(dc_);
    if (!raster.usable() || points.size() < 2)
        return;
    // Interior, alternate rule: vertices sit on pixel centres; a pixel is
    // filled when its centre lies between an odd and the next even crossing
    // of its row (left crossing included, right one excluded).
    const auto [minY, maxY] = std::minmax_element(
        points.begin(), points.end(), [](const POINT& a, const POINT& b) { return a.y < b.y; });
    const QRgb brush = toRgb32(brushColour_);
    std::vector<double> crossings;
    for (int y = minY->y; y <= maxY->y; ++y) {
        crossings.clear();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const POINT& p = points[i];
            const POINT& q = points[(i + 1) % points.size()];
            if (p.y == q.y || y < std::min(p.y, q.y) || y >= std::max(p.y, q.y))
                continue;
            // Exact for integer results: both operands are exact doubles.
            crossings.push_back(p.x + double(std::int64_t{y - p.y} * (q.x - p.x)) / (q.y - p.y));
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
            raster.fill(int(std::ceil(crossings[i])), y, int(std::ceil(crossings[i + 1])), y + 1,
                        brush);
    }
    const QRgb pen = toRgb32(penColour_);
    for (std::size_t i = 0; i < points.size(); ++i)
        raster.segment(points[i], points[(i + 1) % points.size()], pen);
}

void Canvas::TextOut(int x, int y, const QString& text) {
    QImage* image = detail::surface(dc_);
    const RECT box = detail::clipBox(dc_);
    if (image == nullptr || box.right <= box.left || text.isEmpty())
        return;
    QPainter painter(image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setClipRect(QRect(QPoint(box.left, box.top), QPoint(box.right - 1, box.bottom - 1)));
    painter.setFont(font_);
    const QFontMetrics metrics(font_);
    if (dc_->bkMode == OPAQUE)
        painter.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()),
                         toColor(dc_->bkColour));
    painter.setPen(toColor(fontColour_));
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
}

int Canvas::TextHeight(const QString& text) const {
    Q_UNUSED(text);
    return QFontMetrics(font_).height();
}

int Canvas::TextWidth(const QString& text) const {
    return QFontMetrics(font_).horizontalAdvance(text);
}

} // namespace pix
