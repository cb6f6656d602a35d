// A bevel that draws only a sunken line along its top edge: the separator
// above a dialog's button band.
#pragma once

#include <QWidget>

namespace pix {

class TopLineBevel final : public QWidget {
public:
    explicit TopLineBevel(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pix
