// The spin edit's contract: typing takes only what can be part of a number
// of the edit's kind, and modified keys never insert text; the change
// handler sees typed text before any range applies; pasted text that is no
// number reads as the minimum, digits beyond the value type as its nearest
// limit; focus-out clamps only within a range; two decimals in float mode;
// steps by 1; Escape and the wheel go on to the window.
#include "platform/rx/TRxSpinEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <vector>

namespace pix {
namespace {

using Type = TRxSpinEdit::ValueType;

// The old text is deleted first, so each character is judged only against what was typed before
// it. The deletion is an edit of its own, and a change handler may hear of it before the first
// character.
void typeText(TRxSpinEdit& edit, const QString& text) {
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClicks(&edit, text);
}

// As the user pastes: the whole text replaced from the clipboard by Ctrl+V.
void pasteText(TRxSpinEdit& edit, const QString& text) {
    // Pasting does not pass the filter that typed keys do: "abc" stands in the edit afterwards,
    // where typing it would leave nothing.
    QGuiApplication::clipboard()->setText(text);
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
}

// Sends the event straight to the edit, so no window has to be shown or active and the edit need
// not have held the focus.
void loseFocus(TRxSpinEdit& edit) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &out);
}

enum class Entry { Typed, Pasted };

// One entry with what is expected at two moments: after the last character and after the focus has
// left. Equal min and max mean no range, so the two values then agree.
struct TypedCase {
    const char* name;
    Entry entry;
    Type type;
    double min, max, start;
    const char* typed;
    double seenByHandler; // value() inside the last change event
    const char* textAfterFocusOut;
    double valueAfterFocusOut;
};

// GoogleTest finds this by the argument's type and prints the name in failures; without it the
// struct would appear as raw bytes.
void PrintTo(const TypedCase& c, std::ostream* os) {
    *os << c.name;
}

class TypedText : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedText, HandlerSeesTypedValueAndFocusOutAppliesTheRange) {
    const TypedCase& c = GetParam();
    TRxSpinEdit edit;
    edit.setValueType(c.type);
    edit.setRange(c.min, c.max);
    // Set last, so the value is formatted for the type and held to the range. The handler is
    // connected only afterwards and does not see the start value.
    edit.setValue(c.start);

    std::vector<double> seen;
    QObject::connect(&edit, &TRxSpinEdit::changed, [&] { seen.push_back(edit.value()); });
    if (c.entry == Entry::Typed)
        typeText(edit, QString::fromUtf8(c.typed));
    else
        pasteText(edit, QString::fromUtf8(c.typed));
    // Every key may raise a change, so "250" can be seen as 2, 25 and 250; the last one belongs to
    // the full text.
    ASSERT_FALSE(seen.empty());
    EXPECT_DOUBLE_EQ(seen.back(), c.seenByHandler);
    EXPECT_EQ(edit.text(), QString::fromUtf8(c.typed)) << "no clamping while typing";

    loseFocus(edit);
    EXPECT_EQ(edit.text(), QString::fromUtf8(c.textAfterFocusOut));
    EXPECT_DOUBLE_EQ(edit.value(), c.valueAfterFocusOut);
}

// The texts are in German format. Typing 250 into 1 to 210 gives the handler 250, and the
// focus-out turns it into 210. Clamping rewrites the text in the edit's own format, so "12,5"
// above 10 becomes "10,00", while a value that stands keeps its text as typed: "-3,5" does not
// become "-3,50". The 64-bit maximum has no exact double, so 9223372036854775807.0 is really
// 9223372036854775808, two to the power of 63.
const TypedCase typedCases[] = {
    {"AboveRange", Entry::Typed, Type::Integer, 1, 210, 35, "250", 250, "210", 210},
    {"BelowRange", Entry::Typed, Type::Integer, 10, 1000, 100, "5", 5, "10", 10},
    {"ZeroBelowRange", Entry::Typed, Type::Integer, 1, 210, 35, "0", 0, "1", 1},
    {"InRange", Entry::Typed, Type::Integer, 1, 297, 45, "60", 60, "60", 60},
    {"NoNumberReadsMinimum", Entry::Pasted, Type::Integer, 1, 210, 35, "abc", 1, "1", 1},
    {"FractionInWholeEditReadsMinimum", Entry::Pasted, Type::Integer, 1, 4800, 600, "7,5", 1, "1",
     1},
    {"PastedNegativeStandsUntilFocusOut", Entry::Pasted, Type::Integer, 1, 210, 35, "-5", -5, "1",
     1},
    {"PastedFloatGarbageReadsMinimum", Entry::Pasted, Type::Float, 1, 1000, 10, "1,5x", 1, "1,00",
     1},
    {"NoRangeKeepsNegative", Entry::Typed, Type::Float, 0, 0, 15, "-3,5", -3.5, "-3,5", -3.5},
    {"NoRangeKeepsLarge", Entry::Typed, Type::Float, 0, 0, 15, "12345", 12345, "12345", 12345},
    {"DotAccepted", Entry::Typed, Type::Float, 0, 0, 15, "15.25", 15.25, "15.25", 15.25},
    {"FloatAboveRange", Entry::Typed, Type::Float, 0, 10, 5, "12,5", 12.5, "10,00", 10},
    {"ExponentAboveRange", Entry::Typed, Type::Float, 1, 1000, 10, "2e4", 20000, "1000,00", 1000},
    // Digits beyond the 64-bit range read as its nearest limit, not as the minimum.
    {"TwentyDigitZoom", Entry::Typed, Type::Integer, 10, 1000, 100, "99999999999999999999",
     9223372036854775807.0, "1000", 1000},
    {"TwentyDigitNegative", Entry::Typed, Type::Integer, 0, 0, 0, "-99999999999999999999",
     -9223372036854775808.0, "-99999999999999999999", -9223372036854775808.0},
    {"PastedTwentyDigitsWithPlus", Entry::Pasted, Type::Integer, 1, 210, 35,
     "+12345678901234567890", 9223372036854775807.0, "210", 210},
    {"ExponentBeyondDouble", Entry::Typed, Type::Float, 0, 0, 15, "1e400",
     std::numeric_limits<double>::max(), "1e400", std::numeric_limits<double>::max()},
    {"NegativeExponentBeyondDouble", Entry::Typed, Type::Float, 0, 0, 15, "-1e400",
     -std::numeric_limits<double>::max(), "-1e400", -std::numeric_limits<double>::max()},
};

// The name becomes part of the test's name, so it must be unique in the table and hold no blanks
// or punctuation.
INSTANTIATE_TEST_SUITE_P(RxSpinEdit, TypedText, ::testing::ValuesIn(typedCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// --- What typing takes -----------------------------------------------------

enum class Locale { German, C };

// Unlike the typed entries of TypedCase, text may differ from keys, since refused characters leave
// no trace. The focus is not taken away, so value may lie outside min and max.
struct KeysCase {
    const char* name;
    Type type;
    double min, max; // equal: no range
    Locale locale;
    const char* keys; // typed one by one into the emptied edit
    const char* text; // what the edit then shows
    double value;
};

void PrintTo(const KeysCase& c, std::ostream* os) {
    *os << c.name;
}

class TypedKeys : public ::testing::TestWithParam<KeysCase> {};

TEST_P(TypedKeys, OnlyWhatCanBePartOfANumberOfTheKindIsTaken) {
    const KeysCase& c = GetParam();
    TRxSpinEdit edit;
    // The locale decides which separators can be typed, so it has to be set before the first key.
    edit.setLocale(c.locale == Locale::German ? QLocale(QLocale::German, QLocale::Germany)
                                              : QLocale::c());
    edit.setValueType(c.type);
    edit.setRange(c.min, c.max);
    typeText(edit, QString::fromUtf8(c.keys));
    EXPECT_EQ(edit.text(), QString::fromUtf8(c.text));
    EXPECT_DOUBLE_EQ(edit.value(), c.value);
}

constexpr double NoRange = 0;

// Each key is judged by the text it would produce, and a refused one does not stop those after it.
// "1,5.2" loses the point because a comma is already there and ends as "1,52". "3-e-2-" loses the
// first minus, keeps the one after the e and loses the last, giving "3e-2", which is 0.03. In "4
// 2" the blank is taken as an outer one, but the 2 would make it an inner one and is refused.
// Unfinished text is accepted and reads as the minimum: "-" gives -100 in a range of -100 to 100.
const KeysCase keysCases[] = {
    // Whole numbers with a positive range (photo width, height, zoom, resolution):
    // a minus is typed as it comes and read as typed until the focus leaves.
    {"WholeDigits", Type::Integer, 1, 210, Locale::German, "42", "42", 42},
    {"WholeRefusesLetters", Type::Integer, 1, 210, Locale::German, "1d2x3", "123", 123},
    {"WholeTakesMinusBelowTheRange", Type::Integer, 1, 210, Locale::German, "-5", "-5", -5},
    {"WholeRefusesComma", Type::Integer, 1, 4800, Locale::German, "7,5", "75", 75},
    {"WholeRefusesPoint", Type::Integer, 1, 4800, Locale::German, "7.5", "75", 75},
    {"WholeRefusesExponent", Type::Integer, 10, 1000, Locale::German, "1e3", "13", 13},
    {"WholeOnlyLettersLeavesItEmpty", Type::Integer, 1, 210, Locale::German, "abc", "", 1},
    {"WholeKeepsOuterBlanks", Type::Integer, 1, 210, Locale::German, " 42 ", " 42 ", 42},
    {"WholeRefusesInnerBlank", Type::Integer, 1, 210, Locale::German, "4 2", "4 ", 4},
    // Whole numbers with negatives (a negative minimum, or no range).
    {"WholeNegative", Type::Integer, -100, 100, Locale::German, "-42", "-42", -42},
    {"WholeMinusOnlyInFront", Type::Integer, -100, 100, Locale::German, "4-2", "42", 42},
    {"WholeOneMinus", Type::Integer, -100, 100, Locale::German, "--3", "-3", -3},
    {"WholeNoRangeNegative", Type::Integer, NoRange, NoRange, Locale::German, "-7", "-7", -7},
    {"WholeMinusAloneReadsMinimum", Type::Integer, -100, 100, Locale::German, "-", "-", -100},
    // Floating point, German locale: the comma and the point.
    {"MarginNegative", Type::Float, NoRange, NoRange, Locale::German, "-3,25", "-3,25", -3.25},
    {"MarginPoint", Type::Float, NoRange, NoRange, Locale::German, "2.5", "2.5", 2.5},
    {"OneSeparator", Type::Float, NoRange, NoRange, Locale::German, "1,2,3", "1,23", 1.23},
    {"OneSeparatorOfEitherKind", Type::Float, NoRange, NoRange, Locale::German, "1,5.2", "1,52",
     1.52},
    {"FloatRefusesLetters", Type::Float, NoRange, NoRange, Locale::German, "12xy,5", "12,5", 12.5},
    {"Exponent", Type::Float, 1, 1000, Locale::German, "1,5e2", "1,5e2", 150},
    {"ExponentCapitalWithSign", Type::Float, NoRange, NoRange, Locale::German, "2E-1", "2E-1", 0.2},
    {"ExponentNeedsADigitFirst", Type::Float, NoRange, NoRange, Locale::German, "e5", "5", 5},
    {"OneExponent", Type::Float, NoRange, NoRange, Locale::German, "1e2e3", "1e23", 1e23},
    {"NoSeparatorInTheExponent", Type::Float, NoRange, NoRange, Locale::German, "1e2,5", "1e25",
     1e25},
    {"MinusOnlyInFrontOrAfterE", Type::Float, NoRange, NoRange, Locale::German, "3-e-2-", "3e-2",
     0.03},
    {"UnfinishedExponentReadsMinimum", Type::Float, 1, 1000, Locale::German, "5e", "5e", 1},
    {"SheetEditTakesMinus", Type::Float, 1, 1000, Locale::German, "-35", "-35", -35},
    {"SheetEditTakesMinusZero", Type::Float, 1, 1000, Locale::German, "-0,5", "-0,5", -0.5},
    {"SheetEditMinusOnlyInFront", Type::Float, 1, 1000, Locale::German, "3-5", "35", 35},
    // Floating point, C locale: the point only.
    {"CLocalePoint", Type::Float, NoRange, NoRange, Locale::C, "3.5", "3.5", 3.5},
    {"CLocaleRefusesComma", Type::Float, NoRange, NoRange, Locale::C, "3,5", "35", 35},
    {"CLocaleNegativeExponent", Type::Float, NoRange, NoRange, Locale::C, "-1.5e-1", "-1.5e-1",
     -0.15},
};

INSTANTIATE_TEST_SUITE_P(RxSpinEdit, TypedKeys, ::testing::ValuesIn(keysCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The filter looks at the whole text after the insertion, not at the key alone. At the end of
// "1,50" a comma would give "1,50,", which is refused; in front of it a minus gives "-1,50", but a
// 7 before that would give "7-1,50".
TEST(RxSpinEdit, TypingIsJudgedWhereTheCursorStands) {
    TRxSpinEdit edit;
    edit.setValueType(Type::Float);
    edit.setValue(1.5); // "1,50"
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClick(&edit, ',');
    EXPECT_EQ(edit.text(), QStringLiteral("1,50")) << "a second separator";
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, '-');
    EXPECT_EQ(edit.text(), QStringLiteral("-1,50"));
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, '7');
    EXPECT_EQ(edit.text(), QStringLiteral("-1,50")) << "a digit before the sign";

    // Typing over a selection judges the text with the selection replaced.
    TRxSpinEdit whole;
    whole.setRange(1, 210);
    whole.setValue(35);
    whole.selectAll();
    QTest::keyClick(&whole, '9');
    EXPECT_EQ(whole.text(), QStringLiteral("9"));
}

// An input method delivers its text in a commit event and not as key presses, so a filter on keys
// alone would let it through. The 7 gives 357, above the range of 1 to 210, and stands because
// composing does not clamp either.
TEST(RxSpinEdit, TextComposedByAnInputMethodIsJudgedLikeTypedText) {
    TRxSpinEdit edit;
    edit.setRange(1, 210);
    edit.setValue(35);
    QTest::keyClick(&edit, Qt::Key_End);
    QInputMethodEvent letters;
    letters.setCommitString(QStringLiteral("ab"));
    QApplication::sendEvent(&edit, &letters);
    EXPECT_EQ(edit.text(), QStringLiteral("35"));
    QInputMethodEvent digits;
    digits.setCommitString(QStringLiteral("7"));
    QApplication::sendEvent(&edit, &digits);
    EXPECT_EQ(edit.text(), QStringLiteral("357"));
}

// --- Modified keys ------------------------------------------------------------

struct ModifiedKey {
    const char* name;
    Qt::Key key;
    char text;
    Qt::KeyboardModifiers modifiers;
};

void PrintTo(const ModifiedKey& c, std::ostream* os) {
    *os << c.name;
}

class ModifiedKeys : public ::testing::TestWithParam<ModifiedKey> {};

// An edit that ignores a key press lets Qt hand it on to the parent widget, and the window here
// counts what arrives.
TEST_P(ModifiedKeys, InsertNoTextAndGoOnToTheWindow) {
    const ModifiedKey& c = GetParam();
    struct KeyCounter final : QWidget {
        Qt::Key counted = Qt::Key_unknown;
        int keys = 0;
        void keyPressEvent(QKeyEvent* event) override {
            // A press of Ctrl, Alt or Shift itself can arrive as well and must not raise the
            // count.
            if (event->key() == counted)
                ++keys;
            event->accept();
        }
    } window;
    window.counted = c.key;
    auto* edit = new TRxSpinEdit(&window);
    edit->setValueType(Type::Float); // takes 'e' and digits when typed plainly
    edit->setValue(35);
    const QString before = edit->text();
    QSignalSpy changes(edit, &TRxSpinEdit::changed);
    QTest::keyEvent(QTest::Press, edit, c.key, c.modifiers);
    // This second press is built by hand to carry the character as its text, which is what an edit
    // would insert, so it has to be refused for its modifiers. Together with the press from QTest
    // it makes the two counted below.
    QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString(QLatin1Char(c.text)));
    QApplication::sendEvent(edit, &press);
    EXPECT_EQ(edit->text(), before);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(window.keys, 2) << "the edit has no use for it; the window may";
}

const ModifiedKey modifiedKeys[] = {
    {"AltD", Qt::Key_D, 'd', Qt::AltModifier},
    {"AltE", Qt::Key_E, 'e', Qt::AltModifier},
    {"AltDigit", Qt::Key_5, '5', Qt::AltModifier},
    {"CtrlDigit", Qt::Key_5, '5', Qt::ControlModifier},
    {"CtrlShiftE", Qt::Key_E, 'E', Qt::ControlModifier | Qt::ShiftModifier},
    {"MetaDigit", Qt::Key_7, '7', Qt::MetaModifier},
    {"AltShiftMinus", Qt::Key_Minus, '-', Qt::AltModifier | Qt::ShiftModifier},
};

INSTANTIATE_TEST_SUITE_P(RxSpinEdit, ModifiedKeys, ::testing::ValuesIn(modifiedKeys),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(RxSpinEdit, EditingShortcutsStillWork) {
    TRxSpinEdit edit;
    edit.setRange(1, 210);
    edit.setValue(35);
    // Emptied so that the 35 read back can only come from Ctrl+C.
    QGuiApplication::clipboard()->clear();

    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("35"));
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QString());
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("35"));
    QTest::keyClick(&edit, Qt::Key_End);
    // The cut left 35 on the clipboard, and pasting it at the end gives 3535. That is far above
    // 210 and stays, as the focus has not left.
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("3535"));
}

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

TEST(RxSpinEdit, CLocaleShowsThePointAndReadsBothSeparators) {
    TRxSpinEdit edit;
    edit.setLocale(QLocale::c());
    edit.setValueType(Type::Float);
    edit.setValue(15);
    EXPECT_EQ(edit.text(), QStringLiteral("15.00"));
    for (const char* text : {"7,5", "7.5", "75e-1"}) {
        SCOPED_TRACE(text);
        // Pasted rather than typed, because in the C locale the key filter refuses the comma:
        // typing "7,5" would leave "75". Reading is more lenient than typing and takes both
        // separators; "75e-1" is 75 times 0.1.
        pasteText(edit, QString::fromLatin1(text));
        EXPECT_DOUBLE_EQ(edit.value(), 7.5);
    }
}

TEST(RxSpinEdit, SettingTheValueClampsAndSignalsOnlyOnChange) {
    TRxSpinEdit edit;
    edit.setRange(10, 1000);
    edit.setValue(100);
    QSignalSpy changes(&edit, &TRxSpinEdit::changed);
    edit.setValue(100);
    EXPECT_EQ(changes.count(), 0);
    // What counts is the value after clamping: 1001 becomes 1000, which differs from 100 and
    // signals once. 1002 becomes 1000 again and equals the current value, so it signals nothing.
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
    // The clicks below are aimed at places in the edit, so the window has to be on screen first.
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
    // No range is set, so nothing holds the value at zero: 0.5 less 1 is -0.5, shown with two
    // decimals and the German comma.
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
    // Focus takes effect only in an active window, hence the wait before setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    edit->setFocus();
    // The edit leaves the press unhandled, so it reaches QDialog, which answers Escape by
    // rejecting and hiding itself.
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
    // An angle delta of 120 is one notch upwards, which a spin edit acting on it would turn into
    // 51.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel); // as from the device: passed on when ignored
    QCoreApplication::instance()->notify(edit, &wheel); // sendEvent would unset it
    EXPECT_EQ(edit->asInteger(), 50);
    EXPECT_EQ(parent.wheels, 1);
}

} // namespace
} // namespace pix
