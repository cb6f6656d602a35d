// The resolution and print-margin dialogs, the start-up order of the
// windows, and the application object's handling of escaped exceptions.
#include "app/AboutBoxUnit.h"
#include "app/Pixamund.h"
#include "editor/MainUnit.h"
#include "output/BlattSpeichernFUnit.h"
#include "output/DPIFUnit.h"
#include "output/DruckFUnit.h"
#include "platform/gdi/MessageBoxRecorder.h"
#include "platform/rx/TRxSpinEdit.h"
#include "platform/vcl/Application.h"
#include "widgets/ButtonsXP.h"
#include "widgets/TopLineBevel.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace pix {
namespace {

TEST(DPIForm, DesignAndDefault) {
    TDPIForm dialog;
    // The constructor publishes the dialog through the global pointer of the same name.
    EXPECT_EQ(DPIForm, &dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Auflösung wählen"));
    EXPECT_EQ(dialog.size(), QSize(233, 124));
    // Equal minimum and maximum sizes keep the user from resizing the dialog.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("DPI:"));
    EXPECT_EQ(dialog.DPIED->valueType(), TRxSpinEdit::ValueType::Integer);
    EXPECT_EQ(dialog.DPIED->minValue(), 1);
    EXPECT_EQ(dialog.DPIED->maxValue(), 4800);
    EXPECT_EQ(dialog.DPIED->text(), QStringLiteral("600"));
    // The bevel reaches the dialog's lower edge: 74 + 50 = 124.
    EXPECT_EQ(dialog.Bevel1->geometry(), QRect(0, 74, 233, 50));
    EXPECT_EQ(dialog.BitBtn1->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog.BitBtn1->kind(), TBitBtnXP::Kind::OK);
    EXPECT_EQ(dialog.BitBtn2->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(dialog.BitBtn2->kind(), TBitBtnXP::Kind::Cancel);
}

// One dialog serves both rounds, so the second starts with the text and result the first one left.
// Escape rejects the dialog but does not bring back the earlier value: after the second round the
// edit holds 1, not 4800.
TEST(DPIForm, EnterAcceptsTheValueShownEscapeCancelsAndTheValueStays) {
    TDPIForm dialog;
    // Both tuples must deduce to the same type, or the braced list could not be looped over.
    for (const auto& [typed, key, result] : {std::tuple{"4800", Qt::Key_Return, QDialog::Accepted},
                                             std::tuple{"1", Qt::Key_Escape, QDialog::Rejected}}) {
        SCOPED_TRACE(typed);
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // selectAll() makes the typed digits replace the old text; without it they would be added
        // to it.
        dialog.DPIED->setFocus();
        dialog.DPIED->selectAll();
        QTest::keyClicks(dialog.DPIED, QString::fromLatin1(typed));
        // The key goes to the edit, not to the dialog, so this also checks that the edit lets
        // Return and Escape through.
        QTest::keyClick(dialog.DPIED, key);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), result);
        EXPECT_EQ(dialog.DPIED->asInteger(), std::atoi(typed)) << "offered again next time";
    }
}

TEST(DruckForm, MarginsHaveNoRangeAndTwoDecimals) {
    TDruckForm dialog;
    EXPECT_EQ(DruckForm, &dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Passbild Drucken"));
    EXPECT_EQ(dialog.size(), QSize(241, 148));
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("Rand links:"));
    EXPECT_EQ(dialog.Label2->text(), QStringLiteral("Rand oben:"));
    EXPECT_EQ(dialog.Label3->text(), QStringLiteral("mm"));
    EXPECT_EQ(dialog.Label4->text(), QStringLiteral("mm"));
    EXPECT_EQ(dialog.Bevel1->geometry(), QRect(0, 98, 241, 50));
    for (TRxSpinEdit* edit : {dialog.RandXEd, dialog.RandYED}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        EXPECT_EQ(edit->valueType(), TRxSpinEdit::ValueType::Float);
        // The decimal comma comes from the German default locale that the test's main sets.
        EXPECT_EQ(edit->text(), QStringLiteral("15,00"));
        // Equal limits stand for "no limits" in this edit, which is why the -2.5 typed below is
        // kept.
        EXPECT_EQ(edit->minValue(), edit->maxValue()) << "no range";
    }

    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.RandXEd->setFocus();
    dialog.RandXEd->selectAll();
    // Typed with a decimal comma and read back as -2.5, so it depends on the same locale as the
    // text above.
    QTest::keyClicks(dialog.RandXEd, QStringLiteral("-2,5"));
    dialog.RandYED->setFocus();
    dialog.RandYED->selectAll();
    QTest::keyClicks(dialog.RandYED, QStringLiteral("0"));
    // With this step both edits have lost the focus once before their values are read.
    dialog.RandXEd->setFocus();
    EXPECT_DOUBLE_EQ(dialog.RandXEd->value(), -2.5);
    EXPECT_DOUBLE_EQ(dialog.RandYED->value(), 0.0);
    // Key_Enter is the keypad's key; the DPI dialog's test uses Key_Return, the main one.
    QTest::keyClick(dialog.RandXEd, Qt::Key_Enter);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(StartUp, CreatesEveryWindowOnceAndReleasesThemAtTheEnd) {
    {
        // Lives in its own block so that its destructor has run before the pointers are checked
        // for null.
        PixamundWindows windows;
        EXPECT_EQ(MainForm, &windows.mainForm());
        EXPECT_NE(DPIForm, nullptr);
        EXPECT_NE(DruckForm, nullptr);
        EXPECT_EQ(BlattSpeichernForm, &windows.sheetForm());
        EXPECT_EQ(AboutBox, &windows.aboutBox());
        EXPECT_FALSE(windows.mainForm().isVisible()) << "shown only when the loop starts";
    }
    EXPECT_EQ(MainForm, nullptr);
    EXPECT_EQ(DPIForm, nullptr);
    EXPECT_EQ(DruckForm, nullptr);
    EXPECT_EQ(BlattSpeichernForm, nullptr);
    EXPECT_EQ(AboutBox, nullptr);
}

// Lets an exception escape from event delivery on demand: a User event throws, other events take
// the normal path.
class Thrower final : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User)
            throw std::runtime_error("Kein Speicher für das Bild.");
        return QObject::event(event);
    }
};

TEST(Application, ExceptionFromAHandlerIsShownAndTheProgramGoesOn) {
    // Catching the exception is the job of the program's own application class, so the test first
    // makes sure that the running object is one.
    ASSERT_NE(dynamic_cast<Application*>(QCoreApplication::instance()), nullptr);
    MessageBoxRecorder boxes;
    Thrower thrower;
    QEvent user(QEvent::User);
    // The call returns normally despite the throw, and false reports the event as not handled.
    EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &user));
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, "Kein Speicher für das Bild.");
    // This is the title that the test's main gives the application.
    EXPECT_EQ(boxes.requests()[0].caption, "Pixamund");
    EXPECT_EQ(boxes.requests()[0].type, MB_OK | MB_ICONERROR);

    // A click whose handler throws: the box, then the button works again.
    TBitBtnXP button;
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        // The count goes up before the throw, so the failing click is counted too and two clicks
        // give 2.
        if (++clicks == 1)
            throw std::logic_error("Erster Klick schlägt fehl.");
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    // The recorder still holds the first box. The second click adds none, so the list ends with
    // the first click's message.
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Kein Speicher für das Bild.",
                                                       "Erster Klick schlägt fehl."}));
}

} // namespace
} // namespace pix
