#include "platform/rx/TRxSpinEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace pix {

namespace {

std::optional<double> parseNumber(const QString& text, TRxSpinEdit::ValueType type) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    if (type == TRxSpinEdit::ValueType::Integer) {
        const qlonglong whole = trimmed.toLongLong(&ok);
        return ok ? std::optional<double>(double(whole)) : std::nullopt;
    }
    QString normalized = trimmed;
    normalized.replace(QLatin1Char(','), QLatin1Char('.'));
    const double number = QLocale::c().toDouble(normalized, &ok);
    return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

} // namespace

TRxSpinEdit::TRxSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    setAccelerated(false);
    setKeyboardTracking(true);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    connect(lineEdit(), &QLineEdit::textChanged, this, &TRxSpinEdit::changed);
    lineEdit()->setText(format(0.0));
}

void TRxSpinEdit::setValueType(ValueType type) {
    type_ = type;
    setValue(value());
}

void TRxSpinEdit::setRange(double minValue, double maxValue) {
    min_ = minValue;
    max_ = maxValue;
    if (hasRange())
        setValue(value());
}

double TRxSpinEdit::value() const {
    return parseNumber(text(), type_).value_or(min_);
}

int TRxSpinEdit::asInteger() const {
    const double v = std::trunc(value());
    return int(std::clamp(v, double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}

void TRxSpinEdit::setValue(double value) {
    const QString shown = format(clamped(value));
    if (shown != text())
        lineEdit()->setText(shown);
}

void TRxSpinEdit::stepBy(int steps) {
    setValue(value() + steps);
    selectAll();
}

QValidator::State TRxSpinEdit::validate(QString& /*input*/, int& /*pos*/) const {
    // Any text may stand while typing; it is read (or taken as the minimum) later.
    return QValidator::Acceptable;
}

QAbstractSpinBox::StepEnabled TRxSpinEdit::stepEnabled() const {
    if (isReadOnly())
        return StepNone;
    if (!hasRange())
        return StepUpEnabled | StepDownEnabled;
    const double v = value();
    StepEnabled enabled = StepNone;
    if (v < max_)
        enabled |= StepUpEnabled;
    if (v > min_)
        enabled |= StepDownEnabled;
    return enabled;
}

bool TRxSpinEdit::event(QEvent* event) {
    // Escape belongs to the window (its cancel button); never claim it.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->ignore();
        return false;
    }
    return QAbstractSpinBox::event(event);
}

void TRxSpinEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void TRxSpinEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason && hasRange())
        setValue(value());
}

void TRxSpinEdit::wheelEvent(QWheelEvent* event) {
    // The window steps the zoom with the wheel; the edit itself does not.
    event->ignore();
}

double TRxSpinEdit::clamped(double value) const {
    return hasRange() ? std::clamp(value, min_, max_) : value;
}

QString TRxSpinEdit::format(double value) const {
    // Far beyond any edit's range; keeps the conversion to an integer defined.
    value = std::clamp(value, -1e15, 1e15);
    if (type_ == ValueType::Integer)
        return QString::number(qlonglong(std::trunc(value)));
    QLocale shown = locale();
    shown.setNumberOptions(QLocale::OmitGroupSeparator);
    return shown.toString(value, 'f', 2);
}

} // namespace pix
