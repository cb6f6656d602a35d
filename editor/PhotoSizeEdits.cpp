/*
 * Reads and writes the size edits, whose value type alone tells whether they hold whole
 * millimetres or hundredths. Values are shown by setting the inner line edit's text, and a text
 * that already matches is left untouched.
 */
#include "editor/PhotoSizeEdits.h"

#include "platform/rx/TRxSpinEdit.h"

#include <QLineEdit>
#include <QLocale>
#include <algorithm>
#include <climits>
#include <cmath>

namespace pix {

namespace {

bool ShowsDecimals(const TRxSpinEdit& edit) {
    return edit.valueType() == TRxSpinEdit::ValueType::Float;
}

// NaN and infinity give 0; other values are clamped first, so the result fits the callers' casts
// to int.
long Rounded(double value) {
    if (!std::isfinite(value))
        return 0;
    return std::lround(std::clamp(value, double(INT_MIN), double(INT_MAX)));
}

void ShowText(TRxSpinEdit& edit, const QString& text) {
    if (auto* line = edit.findChild<QLineEdit*>(); line != nullptr && line->text() != text)
        line->setText(text);
}

} // namespace

int Hundredths(const TRxSpinEdit& edit) {
    if (!ShowsDecimals(edit))
        return 0;
    // Rounds, so 50.80 gives 5080 even if the product falls just short; negative values give 0.
    return int(std::clamp(Rounded(edit.value() * 100.0), 0L, long(INT_MAX)));
}

int WholeMm(const TRxSpinEdit& edit) {
    return ShowsDecimals(edit) ? int(Rounded(edit.value())) : edit.asInteger();
}

void ShowValue(TRxSpinEdit& edit, int value) {
    if (edit.asInteger() == value)
        return;
    ShowText(edit, QString::number(value));
}

void ShowSize(TRxSpinEdit& edit, int wholeMm, int hundredths) {
    if (hundredths <= 0) {
        if (ShowsDecimals(edit)) {
            // The whole number first, so that the change of kind shows no
            // truncated value in between.
            ShowText(edit, QString::number(wholeMm));
            edit.setValueType(TRxSpinEdit::ValueType::Integer);
        }
        ShowValue(edit, wholeMm);
        return;
    }
    if (!ShowsDecimals(edit))
        edit.setValueType(TRxSpinEdit::ValueType::Float);
    // The edit's own locale picks the decimal sign: with a comma, 5080 shows as 50,80 and 100000
    // as 1000,00, ungrouped.
    QLocale shown = edit.locale();
    shown.setNumberOptions(QLocale::OmitGroupSeparator);
    ShowText(edit, shown.toString(hundredths / 100.0, 'f', 2));
}

} // namespace pix
