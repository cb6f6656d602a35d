// Finds captions that do not fit their controls: every push button, check
// box, radio button and label of a window, measured with the control's own
// font against the part of its contents area that lies inside the window.
// For glyph buttons the glyph and the style's spacing beside it count too.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

namespace pix::test {

// Pixels between a push button's glyph and its caption (QCommonStyle).
inline constexpr int GlyphSpacing = 4;

// The rectangle in which control's caption is drawn, in control's coordinates.
inline QRect CaptionArea(const QWidget& control) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        const bool checkable = qobject_cast<const QCheckBox*>(button) != nullptr ||
                               qobject_cast<const QRadioButton*>(button) != nullptr;
        const QStyle::SubElement element = qobject_cast<const QCheckBox*>(button) != nullptr
                                               ? QStyle::SE_CheckBoxContents
                                           : checkable ? QStyle::SE_RadioButtonContents
                                                       : QStyle::SE_PushButtonContents;
        return button->style()->subElementRect(element, &option, button);
    }
    const auto* label = qobject_cast<const QLabel*>(&control);
    const int margin = label != nullptr ? label->margin() : 0;
    return control.contentsRect().adjusted(margin, margin, -margin, -margin);
}

// One line per caption that does not fit: name, caption, needed and
// available size.
inline std::vector<std::string> ClippedCaptions(const QWidget& window) {
    std::vector<std::string> clipped;
    const auto report = [&clipped](const QWidget& control, const QString& text, QSize need,
                                   QSize have) {
        clipped.push_back(control.objectName().toStdString() + " \"" + text.toStdString() +
                          "\": needs " + std::to_string(need.width()) + " x " +
                          std::to_string(need.height()) + ", has " + std::to_string(have.width()) +
                          " x " + std::to_string(have.height()));
    };
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        const auto* button = qobject_cast<const QAbstractButton*>(control);
        const auto* label = qobject_cast<const QLabel*>(control);
        const QString text = button != nullptr  ? button->text()
                             : label != nullptr ? label->text()
                                                : QString();
        if (text.isEmpty() || !control->isVisibleTo(&window))
            continue;
        // Only what lies inside the window can be seen.
        const QRect area = CaptionArea(*control);
        const QRect inWindow =
            QRect(control->mapTo(&window, area.topLeft()), area.size()) & window.rect();
        const QSize have = inWindow.size();
        const QFontMetrics metrics(control->font());
        QSize need;
        if (label != nullptr && label->wordWrap()) {
            need = metrics
                       .boundingRect(QRect(0, 0, have.width(), 1 << 20),
                                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text)
                       .size();
        } else {
            need = QSize(metrics.horizontalAdvance(text), metrics.height());
        }
        if (qobject_cast<const QPushButton*>(control) != nullptr && !button->icon().isNull()) {
            need.rwidth() += button->iconSize().width() + GlyphSpacing;
            need.setHeight(std::max(need.height(), button->iconSize().height()));
        }
        if (need.width() > have.width() || need.height() > have.height())
            report(*control, text, need, have);
    }
    return clipped;
}

} // namespace pix::test
