// Pixel-exact drawing over a device context: shapes are rasterised here,
// text goes through QPainter with antialiasing off.
#include "platform/gdi/Canvas.h"

#include "platform/gdi/GdiObjects.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace pix {

namespace {

// Products of two coordinate differences (each up to 2^32) need 66 bits.
__extension__ using Int128 = __int128; // a GCC and Clang extension

// ceil(num / den) exactly, den > 0.
std::int64_t ceilDiv(Int128 num, std::int64_t den) {
    Int128 q = num / den;
    if (num % den > 0)
        ++q;
    return static_cast<std::int64_t>(q);
}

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
    void fill(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
              QRgb value) const {
        left = std::max<std::int64_t>(left, box_.left);
        top = std::max<std::int64_t>(top, box_.top);
        right = std::min<std::int64_t>(right, box_.right);
        bottom = std::min<std::int64_t>(bottom, box_.bottom);
        for (std::int64_t y = top; y < bottom; ++y)
            std::fill_n(line(int(y)) + left, std::max<std::int64_t>(0, right - left), value);
    }

    void plot(std::int64_t x, std::int64_t y, QRgb value) const {
        if (x >= box_.left && x < box_.right && y >= box_.top && y < box_.bottom)
            line(int(y))[x] = value;
    }

    // The rows of the clip box, [top, bottom).
    std::int64_t top() const { return box_.top; }
    std::int64_t bottom() const { return box_.bottom; }

    // Bresenham's pixels from a to b, both ends included, visited only where
    // the line runs through the clip box. Step i of n = max(|dx|, |dy|)
    // along the longer axis moves the shorter one by
    // (2 * shorter * i + n) div (2 * n), the error term's choice written out,
    // so the walk can start at the clip box instead of at a.
    void segment(POINT a, POINT b, QRgb value) const {
        const std::int64_t dx = std::abs(std::int64_t{b.x} - a.x);
        const std::int64_t dy = std::abs(std::int64_t{b.y} - a.y);
        const std::int64_t stepX = a.x < b.x ? 1 : -1;
        const std::int64_t stepY = a.y < b.y ? 1 : -1;
        const bool alongX = dx >= dy;
        const std::int64_t n = std::max(dx, dy);
        const std::int64_t shorter = alongX ? dy : dx;
        const std::int64_t start = alongX ? a.x : a.y;
        const std::int64_t step = alongX ? stepX : stepY;
        // The steps whose longer-axis coordinate start + step * i lies in [lo, hi).
        const std::int64_t lo = alongX ? box_.left : box_.top;
        const std::int64_t hi = alongX ? box_.right : box_.bottom;
        std::int64_t first = step > 0 ? lo - start : start - (hi - 1);
        std::int64_t last = step > 0 ? hi - 1 - start : start - lo;
        first = std::max<std::int64_t>(first, 0);
        last = std::min(last, n);
        for (std::int64_t i = first; i <= last; ++i) {
            const std::int64_t along = start + step * i;
            const auto across = static_cast<std::int64_t>(
                n == 0 ? 0 : (Int128{2} * shorter * i + n) / (Int128{2} * n));
            if (alongX)
                plot(along, a.y + stepY * across, value);
            else
                plot(a.x + stepX * across, along, value);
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
    // of its row (left crossing included, right one excluded). Only the rows
    // of the clip box are visited, and the crossings are exact in integers
    // whatever the coordinates (INT_MIN to INT_MAX).
    const auto [minY, maxY] = std::minmax_element(
        points.begin(), points.end(), [](const POINT& a, const POINT& b) { return a.y < b.y; });
    const QRgb brush = toRgb32(brushColour_);
    const std::int64_t firstRow = std::max<std::int64_t>(minY->y, raster.top());
    const std::int64_t lastRow = std::min<std::int64_t>(maxY->y, raster.bottom() - 1);
    // The first filled column of each crossing: the ceiling of its x.
    std::vector<std::int64_t> crossings;
    for (std::int64_t y = firstRow; y <= lastRow; ++y) {
        crossings.clear();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const POINT& p = points[i];
            const POINT& q = points[(i + 1) % points.size()];
            if (p.y == q.y || y < std::min(p.y, q.y) || y >= std::max(p.y, q.y))
                continue;
            // x = p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y), its ceiling
            // taken with a positive divisor.
            Int128 num = Int128{y - p.y} * (std::int64_t{q.x} - p.x);
            std::int64_t den = std::int64_t{q.y} - p.y;
            if (den < 0) {
                num = -num;
                den = -den;
            }
            crossings.push_back(p.x + ceilDiv(num, den));
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
            raster.fill(crossings[i], y, crossings[i + 1], y + 1, brush);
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
