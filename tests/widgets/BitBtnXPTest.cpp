// The glyph button's kinds: captions, default and cancel buttons, and how
// they close a modal dialog; the separate disabled glyph.
#include "widgets/ButtonsXP.h"

#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace pix {
namespace {

// One flat colour per glyph, so a single sampled pixel tells which of two glyphs was drawn.
QPixmap filled(const QColor& color) {
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return pixmap;
}

// A modal dialog with an edit, an OK-kind and a cancel-kind button.
struct OkCancelDialog {
    // Declared first because the three widgets take it as parent while they are being constructed;
    // it also deletes them, so the raw pointers need no cleanup.
    QDialog dialog;
    QLineEdit* edit = new QLineEdit(&dialog);
    TBitBtnXP* ok = new TBitBtnXP(TBitBtnXP::Kind::OK, &dialog);
    TBitBtnXP* cancel = new TBitBtnXP(TBitBtnXP::Kind::Cancel, &dialog);

    OkCancelDialog() {
        edit->setGeometry(8, 8, 100, 22);
        ok->setGeometry(8, 40, 80, 25);
        cancel->setGeometry(96, 40, 80, 25);
        // open() shows the dialog modally and returns at once, where exec() would block before the
        // test could send a key.
        dialog.open();
        edit->setFocus();
    }
};

TEST(BitBtnXP, KindsBringTheirCaptionsUnlessTheDesignGivesOne) {
    QWidget parent;
    TBitBtnXP ok(TBitBtnXP::Kind::OK, &parent);
    TBitBtnXP cancel(TBitBtnXP::Kind::Cancel, &parent);
    EXPECT_EQ(ok.text(), QStringLiteral("OK"));
    EXPECT_EQ(cancel.text(), QStringLiteral("Abbrechen"));
    EXPECT_TRUE(ok.isDefault());
    EXPECT_FALSE(cancel.isDefault());

    // The caption is set before the kind here, so Cancel's own "Abbrechen" must not replace a text
    // that is already there.
    TBitBtnXP designed(&parent);
    designed.setCaption(QStringLiteral("Beenden"));
    designed.setKind(TBitBtnXP::Kind::Cancel);
    EXPECT_EQ(designed.text(), QStringLiteral("Beenden"));
}

TEST(BitBtnXP, EnterAcceptsAndEscapeRejectsAModalDialog) {
    struct Case {
        Qt::Key key;
        QDialog::DialogCode result;
    };
    for (const Case& c :
         {Case{Qt::Key_Return, QDialog::Accepted}, Case{Qt::Key_Enter, QDialog::Accepted},
          Case{Qt::Key_Escape, QDialog::Rejected}}) {
        SCOPED_TRACE(c.key);
        OkCancelDialog d;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d.dialog));
        // The key goes to the edit and not to a button: it has to pass through the edit up to the
        // dialog before either button can answer it.
        QTest::keyClick(d.edit, c.key);
        EXPECT_FALSE(d.dialog.isVisible());
        EXPECT_EQ(d.dialog.result(), c.result);
    }
}

TEST(BitBtnXP, ClickingClosesWithTheKindsResult) {
    for (const bool clickOk : {true, false}) {
        OkCancelDialog d;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d.dialog));
        QTest::mouseClick(clickOk ? d.ok : d.cancel, Qt::LeftButton);
        EXPECT_FALSE(d.dialog.isVisible());
        EXPECT_EQ(d.dialog.result(), clickOk ? QDialog::Accepted : QDialog::Rejected);
    }
}

TEST(BitBtnXP, CancelKindIsTheCancelButtonOfAMainWindowToo) {
    QMainWindow window;
    auto* central = new QWidget(&window);
    auto* edit = new QLineEdit(central);
    auto* quit = new TBitBtnXP(central);
    quit->setCaption(QStringLiteral("Beenden"));
    quit->setKind(TBitBtnXP::Kind::Cancel);
    quit->move(0, 40);
    window.setCentralWidget(central);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();

    // A main window has no Escape handling of its own as QDialog does, so the click count shows
    // that the button itself was pressed.
    QSignalSpy clicks(quit, &QPushButton::clicked);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(window.isVisible()) << "not a dialog: the window stays until a handler acts";

    // The spy is not cleared, so the count must stay at the 1 from the first Escape.
    quit->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(clicks.count(), 1) << "a disabled button is not pressed";
}

TEST(BitBtnXP, ShowsTheDisabledGlyphWhileDisabled) {
    TBitBtnXP button;
    button.setGlyph(filled(Qt::red));
    button.setDisabledGlyph(filled(Qt::blue));
    // QIcon derives a greyed pixmap from the normal one when no disabled one was added; plain blue
    // in Disabled mode therefore proves that the second glyph is used.
    const QImage normal = button.icon().pixmap(QSize(16, 16), QIcon::Normal).toImage();
    const QImage disabled = button.icon().pixmap(QSize(16, 16), QIcon::Disabled).toImage();
    EXPECT_EQ(normal.pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(disabled.pixelColor(8, 8), QColor(Qt::blue));
    EXPECT_EQ(button.iconSize(), QSize(16, 16));
}

} // namespace
} // namespace pix
