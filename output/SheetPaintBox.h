// PaintBox1 of the sheet dialog: as large as the sheet, but it holds pixels
// only for the part the scroll box shows. Every paint event of Qt's own
// (showing, scrolling, expose) asks the dialog's paint handler for a fresh
// picture first (paint), so what shows is always the editor's photo of the
// moment; a change handler that has just rendered shows its picture with
// showRaster, which repaints at once without a second rendering.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <functional>

namespace pix {

class SheetPaintBox final : public QWidget {
public:
    explicit SheetPaintBox(QWidget* parent = nullptr);

    // The picture of the part at origin (from the paint handler).
    void setRaster(const QImage& raster, QPoint origin) {
        raster_ = raster;
        origin_ = origin;
    }
    // The same, painted at once (synchronous repaint) as it is.
    void showRaster(const QImage& raster, QPoint origin);
    const QImage& raster() const { return raster_; }
    QPoint rasterOrigin() const { return origin_; }

    // The part of the box the scroll box shows (box coordinates).
    std::function<QRect()> visiblePart;
    // The paint handler: sizes the box to the sheet and calls setRaster for
    // the visible part.
    std::function<void()> paint;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage raster_;
    QPoint origin_;
    bool fresh_ = false; // only during showRaster's repaint
};

} // namespace pix
