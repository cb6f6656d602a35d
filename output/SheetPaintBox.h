// PaintBox1 of the sheet dialog: as large as the sheet, but it holds pixels
// only for the part the scroll box shows. The dialog renders that part off
// screen and hands it over with its place (setRaster) before a synchronous
// repaint(). When a paint event of Qt's own (scrolling, expose) needs pixels
// outside the held part, it asks for a new one first.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <functional>

namespace pix {

class SheetPaintBox final : public QWidget {
public:
    explicit SheetPaintBox(QWidget* parent = nullptr);

    void setRaster(const QImage& raster, QPoint origin) {
        raster_ = raster;
        origin_ = origin;
    }
    const QImage& raster() const { return raster_; }
    QPoint rasterOrigin() const { return origin_; }

    // The part of the box the scroll box shows (box coordinates).
    std::function<QRect()> visiblePart;
    // Called when the held part does not cover what is to be painted; it is
    // to call setRaster for the visible part.
    std::function<void()> rebuild;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage raster_;
    QPoint origin_;
};

} // namespace pix
