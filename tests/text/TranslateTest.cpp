// The translation hook of the layers without Qt: the source text without a
// translator, the translator's text with one, and the one-pass filling of a
// translated pattern.
#include "platform/text/Translate.h"

#include <gtest/gtest.h>
#include <string>

namespace pix {
namespace {

struct FillCase {
    const char* pattern;
    std::vector<std::string> args;
    const char* expected;
};

class FillInTable : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillInTable, FillsEachMarkerOnce) {
    const FillCase& c = GetParam();
    std::vector<std::string_view> views(c.args.begin(), c.args.end());
    std::string filled;
    switch (views.size()) {
    case 0:
        filled = FillIn(c.pattern, {});
        break;
    case 1:
        filled = FillIn(c.pattern, {views[0]});
        break;
    default:
        filled = FillIn(c.pattern, {views[0], views[1]});
        break;
    }
    EXPECT_EQ(filled, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, FillInTable,
    ::testing::Values(
        FillCase{"Die Datei „%1“ konnte nicht gespeichert werden: %2",
                 {"/tmp/a.bmp", "Zugriff verweigert."},
                 "Die Datei „/tmp/a.bmp“ konnte nicht gespeichert werden: Zugriff verweigert."},
        // Arguments in another order than their markers.
        FillCase{"%2 before %1", {"one", "two"}, "two before one"},
        // A filled-in text holding a marker stays as it is.
        FillCase{"%1 and %2", {"100%2", "x"}, "100%2 and x"},
        // A marker without an argument, a lone percent sign and a trailing one.
        FillCase{"%1 of %3", {"a"}, "a of %3"}, FillCase{"50 % off %", {}, "50 % off %"},
        FillCase{"%1%1", {"ab"}, "abab"}));

std::string Shout(const char* context, const char* sourceText) {
    return std::string(context) + ":" + sourceText;
}

TEST(TranslateHook, GivesTheSourceWithoutATranslatorAndTheTranslationWithOne) {
    SetTextTranslator(nullptr);
    EXPECT_EQ(Translate("SaveDib", "Ordner nicht gefunden."), "Ordner nicht gefunden.");
    SetTextTranslator(&Shout);
    EXPECT_EQ(Translate("SaveDib", "Ordner nicht gefunden."), "SaveDib:Ordner nicht gefunden.");
    SetTextTranslator(nullptr);
    EXPECT_EQ(Translate("SaveDib", "Ordner nicht gefunden."), "Ordner nicht gefunden.");
}

TEST(TranslateHook, MarkedTextIsTheTextItself) {
    constexpr const char* marked = PIX_TRANSLATE_NOOP("Context", "Kinnlinie");
    EXPECT_STREQ(marked, "Kinnlinie");
}

} // namespace
} // namespace pix
