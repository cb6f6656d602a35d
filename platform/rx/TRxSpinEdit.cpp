#include "platform/rx/TRxSpinEdit.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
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

// What a number text may hold besides ASCII digits and surrounding blanks.
struct NumberSyntax {
    bool minus = false;      // a leading '-'
    bool plus = false;       // a leading '+'
    bool fractional = false; // a decimal separator and an exponent
    QChar localeSeparator = QLatin1Char('.');
};

struct NumberScan {
    bool prefix = false;   // the text can still become a number by typing on
    bool complete = false; // the text is a number
};

NumberScan scanNumber(QStringView text, const NumberSyntax& syntax) {
    const qsizetype size = text.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < size && text[i].isSpace())
            ++i;
    };
    const auto skipDigits = [&] {
        const qsizetype start = i;
        while (i < size && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
            ++i;
        return i > start;
    };
    const auto isSeparator = [&](QChar c) {
        return c == QLatin1Char('.') || c == syntax.localeSeparator;
    };

    skipBlanks();
    if (i < size && ((syntax.minus && text[i] == QLatin1Char('-')) ||
                     (syntax.plus && text[i] == QLatin1Char('+'))))
        ++i;
    bool mantissaDigits = skipDigits();
    bool exponentComplete = true;
    if (syntax.fractional) {
        if (i < size && isSeparator(text[i])) {
            ++i;
            mantissaDigits = skipDigits() || mantissaDigits;
        }
        if (mantissaDigits && i < size &&
            (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
            ++i;
            if (i < size && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
                ++i;
            exponentComplete = skipDigits();
        }
    }
    skipBlanks();
    const bool prefix = i == size;
    return {prefix, prefix && mantissaDigits && exponentComplete};
}

QChar localeSeparator(const QLocale& locale) {
    const QString point = locale.decimalPoint();
    return point.size() == 1 ? point.front() : QLatin1Char('.');
}

std::optional<double> parseNumber(const QString& text, TRxSpinEdit::ValueType type,
                                  QChar separator) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    const NumberSyntax anyNumber{true, true, type == TRxSpinEdit::ValueType::Float, separator};
    if (type == TRxSpinEdit::ValueType::Integer) {
        const qlonglong whole = trimmed.toLongLong(&ok);
        if (ok)
            return double(whole);
        if (!scanNumber(trimmed, anyNumber).complete)
            return std::nullopt;
        // Digits beyond the 64-bit range: the nearest limit.
        return trimmed.startsWith(QLatin1Char('-')) ? double(std::numeric_limits<qlonglong>::min())
                                                    : double(std::numeric_limits<qlonglong>::max());
    }
    QString normalized = trimmed;
    normalized.replace(separator, QLatin1Char('.'));
    normalized.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!scanNumber(normalized, anyNumber).complete)
        return std::nullopt;
    const double number = QLocale::c().toDouble(normalized, &ok);
    if (ok && std::isfinite(number))
        return number;
    // An exponent beyond the double range: the nearest limit (or 0 when too small).
    constexpr double largest = std::numeric_limits<double>::max();
    return std::clamp(number, -largest, largest);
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
    return parseNumber(text(), type_, localeSeparator(locale())).value_or(min_);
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
    if (event->type() == QEvent::InputMethod) {
        // Text composed by an input method is typed text as well.
        auto* composed = static_cast<QInputMethodEvent*>(event);
        if (!composed->commitString().isEmpty() && !acceptsTyped(composed->commitString())) {
            QInputMethodEvent withoutCommit(composed->preeditString(), composed->attributes());
            QAbstractSpinBox::event(&withoutCommit);
            event->accept();
            return true;
        }
    }
    return QAbstractSpinBox::event(event);
}

void TRxSpinEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    if (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) {
        // A modified key is a shortcut, never text: the edit sees it without
        // its text, so copy, paste, undo and the like still work, and a key
        // it does not use goes on to the window.
        QKeyEvent withoutText(event->type(), event->key(), event->modifiers(),
                              event->nativeScanCode(), event->nativeVirtualKey(),
                              event->nativeModifiers(), QString(), event->isAutoRepeat(),
                              quint16(event->count()), event->device());
        QAbstractSpinBox::keyPressEvent(&withoutText);
        event->setAccepted(withoutText.isAccepted());
        return;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.front().isPrint() && !acceptsTyped(typed)) {
        event->accept(); // refused, as a number field refuses it
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

bool TRxSpinEdit::acceptsTyped(const QString& typed) const {
    const QLineEdit* edit = lineEdit();
    QString result = edit->text();
    if (edit->hasSelectedText())
        result.replace(edit->selectionStart(), edit->selectionLength(), typed);
    else
        result.insert(edit->cursorPosition(), typed);
    const NumberSyntax typing{true, false, type_ == ValueType::Float, localeSeparator(locale())};
    return scanNumber(result, typing).prefix;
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
