// TBitBtnXP: a push button with a picture (glyph) beside its caption, drawn
// by the platform's style.
//
// Kinds: an OK-kind button shows "OK" unless given a caption of its own, is
// its dialog's default button (Enter) and closes a modal dialog with
// QDialog::Accepted; a cancel-kind button shows "Abbrechen" unless given a
// caption, is its window's cancel button (Escape, in any kind of window) and
// closes a modal dialog with QDialog::Rejected.
#pragma once

#include <QPixmap>
#include <QPushButton>

class QShortcut;

namespace pix {

class TBitBtnXP final : public QPushButton {
    Q_OBJECT
public:
    enum class Kind { Custom, OK, Cancel };

    explicit TBitBtnXP(QWidget* parent = nullptr);
    TBitBtnXP(Kind kind, QWidget* parent);

    void setKind(Kind kind);
    Kind kind() const { return kind_; }

    // The caption of the window's design; replaces the kind's own for good.
    void setCaption(const QString& caption);

    void setGlyph(const QPixmap& glyph);
    // Shown while the button is disabled instead of the style's greyed glyph.
    void setDisabledGlyph(const QPixmap& glyph);

private:
    void updateIcon();
    void closeDialog();

    Kind kind_ = Kind::Custom;
    bool hasCaption_ = false;
    QPixmap glyph_;
    QPixmap disabledGlyph_;
    QShortcut* escape_; // child of this button; enabled for the cancel kind
};

} // namespace pix
