// The numeric spin edit: a free text field with step buttons whose value is
// read from its text.
//
//   - Every change of the text, typed or set by the program, raises
//     changed() at once, before any range is applied.
//   - Typing takes only what can be part of a number of the edit's kind:
//     digits, a leading minus (also below the range's minimum: a typed
//     value reaches the change handlers as typed until the focus leaves),
//     surrounding blanks, and in Float mode one decimal
//     separator (the locale's, or '.') and an exponent ("1,5e3"). Keys held
//     with Alt, Ctrl or Meta never insert text; their editing shortcuts
//     (copy, paste, undo, ...) still work. Pasted or programmatically set
//     text is taken as it is.
//   - value() reads the text as a whole number (Integer) or a floating-point
//     number (Float; ',' and '.' both accepted as the decimal separator); a
//     text that is no such number reads as minValue(), a number beyond what
//     the value type holds as the nearest of its limits.
//   - The range applies only when minValue() != maxValue(); equal bounds
//     (0, 0 by default) mean no range at all. Within a range, setValue()
//     clamps, and losing the focus brings the typed value into range.
//   - Float values show two decimals with the locale's separator.
//   - The arrow buttons and the Up/Down keys step by 1. Escape and the mouse
//     wheel are left to the window.
#pragma once

#include <QAbstractSpinBox>

namespace pix {

class TRxSpinEdit final : public QAbstractSpinBox {
    Q_OBJECT
public:
    enum class ValueType { Integer, Float };

    explicit TRxSpinEdit(QWidget* parent = nullptr);

    void setValueType(ValueType type);
    ValueType valueType() const { return type_; }

    void setRange(double minValue, double maxValue);
    double minValue() const { return min_; }
    double maxValue() const { return max_; }

    double value() const;
    // value() truncated toward zero (saturated to the int range).
    int asInteger() const;
    // Shows value, clamped when there is a range; raises changed() only when
    // the text changes.
    void setValue(double value);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

Q_SIGNALS:
    void changed();

protected:
    StepEnabled stepEnabled() const override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool hasRange() const { return min_ != max_; }
    // Whether the line edit's text, with typed put in place of the selection
    // (or at the cursor), can still become a number of this edit's kind.
    bool acceptsTyped(const QString& typed) const;
    double clamped(double value) const;
    QString format(double value) const;

    ValueType type_ = ValueType::Integer;
    double min_ = 0.0;
    double max_ = 0.0;
};

} // namespace pix
