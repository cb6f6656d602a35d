// PaintBox1, the editor view: shows the last picture handed to it and passes
// mouse input on as plain view coordinates.
//
// The window renders the picture off screen and hands it over with setRaster
// before a synchronous repaint(). A paint event of Qt's own (first show,
// resize, expose) asks for a new picture only when the widget's size no
// longer matches the last one, so painting never recurses into itself.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <optional>

namespace pix {

class PaintBoxWidget final : public QWidget {
    Q_OBJECT
public:
    explicit PaintBoxWidget(QWidget* parent = nullptr);

    void setRaster(const QImage& raster) { raster_ = raster; }
    const QImage& raster() const { return raster_; }

    // The found top of the hair, drawn over the picture as a short cyan
    // line with a notch (the picture itself stays as rendered); none: no mark.
    void setHairTop(std::optional<QPoint> point) { hairTop_ = point; }
    const std::optional<QPoint>& hairTop() const { return hairTop_; }

    // Called from paintEvent when the stored picture has the wrong size; it
    // is to call setRaster with a picture of the widget's size.
    void setRebuild(std::function<void()> rebuild) { rebuild_ = std::move(rebuild); }

Q_SIGNALS:
    void mouseDown(int x, int y);
    void mouseMove(int x, int y);
    void mouseUp(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage raster_;
    std::optional<QPoint> hairTop_;
    std::function<void()> rebuild_;
};

} // namespace pix
