// A panel with a lowered outer and a raised inner one-pixel bevel, filled
// with its own colour.
#pragma once

#include <QColor>
#include <QWidget>

namespace pix {

class BevelPanel final : public QWidget {
public:
    explicit BevelPanel(QWidget* parent = nullptr) : QWidget(parent) {}

    void setColor(const QColor& color);
    const QColor& color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

} // namespace pix
