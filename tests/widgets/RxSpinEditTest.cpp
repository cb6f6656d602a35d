// The spin edit's contract: the change handler sees typed text before any
// range applies; no number reads as the minimum; focus-out clamps only
// within a range; two decimals in float mode; steps by 1; Escape and the
// wheel go on to the window.
#include "platform/rx/TRxSpinEdit.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>
#include <vector>

namespace pix {
namespace {

using Type = TRxSpinEdit::ValueType;

void typeText(TRxSpinEdit& edit, const QString& text) {
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClicks(&edit, text);
}

void loseFocus(TRxSpinEdit& edit) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &out);
}

struct TypedCase {
    const char* name;
    Type type;
    double min, max, start;
    const char* typed;
    double seenByHandler; // value() inside the last change event
    const char* textAfterFocusOut;
    double valueAfterFocusOut;
};

class TypedText : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedText, HandlerSeesTypedValueAndFocusOutAppliesTheRange) {
    const TypedCase& c = GetParam();
    TRxSpinEdit edit;
    edit.setValueType(c.type);
    edit.setRange(c.min, c.max);
    edit.setValue(c.start);

    std::vector<double> seen;
    QObject::connect(&edit, &TRxSpinEdit::changed, [&] { seen.push_back(edit.value()); });
    typeText(edit, QString::fromUtf8(c.typed));
    ASSERT_FALSE(seen.empty());
    EXPECT_DOUBLE_EQ(seen.back(), c.seenByHandler);
    EXPECT_EQ(edit.text(), QString::fromUtf8(c.typed)) << "no clamping while typing";

    loseFocus(edit);
    EXPECT_EQ(edit.text(), QString::fromUtf8(c.textAfterFocusOut));
    EXPECT_DOUBLE_EQ(edit.value(), c.valueAfterFocusOut);
}

const TypedCase typedCases[] = {
    {"AboveRange", Type::Integer, 1, 210, 35, "250", 250, "210", 210},
    {"BelowRange", Type::Integer, 10, 1000, 100, "5", 5, "10", 10},
    {"ZeroBelowRange", Type::Integer, 1, 210, 35, "0", 0, "1", 1},
    {"InRange", Type::Integer, 1, 297, 45, "60", 60, "60", 60},
    {"NoNumberReadsMinimum", Type::Integer, 1, 210, 35, "abc", 1, "1", 1},
    {"FractionInWholeEditReadsMinimum", Type::Integer, 1, 4800, 600, "7,5", 1, "1", 1},
    {"NoRangeKeepsNegative", Type::Float, 0, 0, 15, "-3,5", -3.5, "-3,5", -3.5},
    {"NoRangeKeepsLarge", Type::Float, 0, 0, 15, "12345", 12345, "12345", 12345},
    {"DotAccepted", Type::Float, 0, 0, 15, "15.25", 15.25, "15.25", 15.25},
    {"FloatAboveRange", Type::Float, 0, 10, 5, "12,5", 12.5, "10,00", 10},
};

INSTANTIATE_TEST_SUITE_P(RxSpinEdit, TypedText, ::testing::ValuesIn(typedCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(RxSpinEdit, FloatShowsTwoDecimalsWithTheLocaleSeparatorAndReadsBoth) {
    TRxSpinEdit edit;
    edit.setValueType(Type::Float);
    edit.setValue(15);
    EXPECT_EQ(edit.text(), QStringLiteral("15,00")); // the test runs in a German locale
    for (const char* text : {"15,00", "15.00", " 15 "}) {
        SCOPED_TRACE(text);
        typeText(edit, QString::fromLatin1(text));
        EXPECT_DOUBLE_EQ(edit.value(), 15.0);
    }
}

TEST(RxSpinEdit, SettingTheValueClampsAndSignalsOnlyOnChange) {
    TRxSpinEdit edit;
    edit.setRange(10, 1000);
    edit.setValue(100);
    QSignalSpy changes(&edit, &TRxSpinEdit::changed);
    edit.setValue(100);
    EXPECT_EQ(changes.count(), 0);
    edit.setValue(1001);
    EXPECT_EQ(edit.text(), QStringLiteral("1000"));
    EXPECT_EQ(changes.count(), 1);
    edit.setValue(1002);
    EXPECT_EQ(changes.count(), 1) << "still 1000: no change, no event";
    edit.setValue(3);
    EXPECT_EQ(edit.asInteger(), 10);
}

TEST(RxSpinEdit, KeysAndArrowButtonsStepByOneWithinTheRange) {
    QWidget window;
    auto* edit = new TRxSpinEdit(&window);
    edit->setRange(1, 210);
    edit->setValue(35);
    edit->resize(120, 24);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->asInteger(), 36);
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(edit->asInteger(), 34);
    edit->stepBy(1);
    EXPECT_EQ(edit->asInteger(), 35);

    // The up arrow sits in the upper right corner, the down arrow below it.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 6, 5));
    EXPECT_EQ(edit->asInteger(), 36);
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 6, edit->height() - 5));
    EXPECT_EQ(edit->asInteger(), 35);

    edit->setValue(210);
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->asInteger(), 210);
}

TEST(RxSpinEdit, WithoutRangeStepsPastZero) {
    TRxSpinEdit edit;
    edit.setValueType(Type::Float);
    edit.setValue(0.5);
    edit.stepBy(-1);
    EXPECT_EQ(edit.text(), QStringLiteral("-0,50"));
}

TEST(RxSpinEdit, EscapeReachesTheDialog) {
    QDialog dialog;
    auto* edit = new TRxSpinEdit(&dialog);
    edit->setRange(1, 4800);
    edit->setValue(600);
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(RxSpinEdit, WheelIsLeftToTheParent) {
    struct WheelCounter final : QWidget {
        int wheels = 0;
        void wheelEvent(QWheelEvent* event) override {
            ++wheels;
            event->accept();
        }
    } parent;
    auto* edit = new TRxSpinEdit(&parent);
    edit->setRange(1, 100);
    edit->setValue(50);
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel); // as from the device: passed on when ignored
    QCoreApplication::instance()->notify(edit, &wheel); // sendEvent would unset it
    EXPECT_EQ(edit->asInteger(), 50);
    EXPECT_EQ(parent.wheels, 1);
}

} // namespace
} // namespace pix
