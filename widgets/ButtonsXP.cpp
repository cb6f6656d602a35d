/*
 * Gives a push button a kind that sets its default caption, its default state, its Escape key and
 * the result its dialog closes with. A click, also one made by the Escape shortcut, ends in
 * closeDialog, which reads the kind at that moment. Both glyph setters go through updateIcon,
 * which builds the icon afresh.
 */
#include "widgets/ButtonsXP.h"

#include <QDialog>
#include <QIcon>
#include <QKeySequence>
#include <QShortcut>

namespace pix {

TBitBtnXP::TBitBtnXP(QWidget* parent)
    : QPushButton(parent), escape_(new QShortcut(QKeySequence(Qt::Key_Escape), this)) {
    escape_->setContext(Qt::WindowShortcut);
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, [this] {
        if (isVisible() && isEnabled())
            click();
    });
    // Connected in the constructor, so closeDialog runs before slots that are connected to clicked
    // later.
    connect(this, &QPushButton::clicked, this, &TBitBtnXP::closeDialog);
}

TBitBtnXP::TBitBtnXP(Kind kind, QWidget* parent) : TBitBtnXP(parent) {
    setKind(kind);
}

void TBitBtnXP::setKind(Kind kind) {
    kind_ = kind;
    // A caption given through setCaption stays, whichever of the two calls comes first.
    if (!hasCaption_) {
        if (kind == Kind::OK)
            QPushButton::setText(tr("OK"));
        else if (kind == Kind::Cancel)
            QPushButton::setText(tr("Abbrechen"));
    }
    setDefault(kind == Kind::OK);

    // Escape presses the cancel button wherever the focus is in its window,
    // main windows included (a dialog alone would only reject itself).
    escape_->setEnabled(kind == Kind::Cancel);
}

void TBitBtnXP::setCaption(const QString& caption) {
    hasCaption_ = true;
    QPushButton::setText(caption);
}

void TBitBtnXP::setGlyph(const QPixmap& glyph) {
    glyph_ = glyph;
    updateIcon();
}

void TBitBtnXP::setDisabledGlyph(const QPixmap& glyph) {
    disabledGlyph_ = glyph;
    updateIcon();
}

void TBitBtnXP::updateIcon() {
    QIcon icon;
    if (!glyph_.isNull()) {
        icon.addPixmap(glyph_, QIcon::Normal);
        setIconSize(glyph_.deviceIndependentSize().toSize());
    }
    if (!disabledGlyph_.isNull())
        icon.addPixmap(disabledGlyph_, QIcon::Disabled);
    setIcon(icon);
}

void TBitBtnXP::closeDialog() {
    if (kind_ == Kind::Custom)
        return;
    auto* dialog = qobject_cast<QDialog*>(window());
    // In a window that is no dialog the click closes nothing, and only the slots connected to
    // clicked act.
    if (dialog == nullptr)
        return;
    dialog->done(kind_ == Kind::OK ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace pix
