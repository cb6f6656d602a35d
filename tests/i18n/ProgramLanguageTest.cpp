// The start-up language choice from the locale variables, and what choosing
// installs: translators and the default locale (number formats).
#include "platform/vcl/ProgramLanguage.h"

#include "translations/EmbeddedTranslations.h"

#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>

namespace pix {
namespace {

// One row of the table below. A variable left out of environment counts as unset, while one mapped
// to "" is set but empty, and the cases cover both. The name becomes part of the test's name, so
// it must be unique and hold only letters, digits and underscores.
struct LanguageCase {
    const char* name;
    std::map<std::string, QString> environment;
    ProgramLanguage expected;

    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
    // raw bytes when a test fails.
    friend void PrintTo(const LanguageCase& c, std::ostream* out) { *out << c.name; }
};

// The lambda holds its own copy of the map, so the lookup stays valid after a temporary argument
// is gone, as in the call with a braced list further down. A missing name gives a null QString.
EnvironmentLookup LookupIn(const std::map<std::string, QString>& environment) {
    return [environment](const char* name) {
        const auto found = environment.find(name);
        return found == environment.end() ? QString() : found->second;
    };
}

class ChooseLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(ChooseLanguage, FromTheFirstNonEmptyLocaleVariable) {
    EXPECT_EQ(ChooseProgramLanguage(LookupIn(GetParam().environment)), GetParam().expected);
}

// Expected precedence is LANGUAGE, LC_ALL, LC_MESSAGES, LANG. In CLocale, LC_ALL=C.UTF-8 settles
// on German although LANG is English. In EmptyFirstEntryIsEmpty, LANGUAGE=":en" must not reach its
// second entry, so the result is German.
const LanguageCase languageCases[] = {
    {"NothingSet", {}, ProgramLanguage::German},
    {"CLocale", {{"LC_ALL", "C.UTF-8"}, {"LANG", "en_US.UTF-8"}}, ProgramLanguage::German},
    {"Posix", {{"LANG", "POSIX"}}, ProgramLanguage::German},
    {"GermanLang", {{"LANG", "de_DE.UTF-8"}}, ProgramLanguage::German},
    {"EnglishLang", {{"LANG", "en_US.UTF-8"}}, ProgramLanguage::English},
    {"BritishMessages",
     {{"LC_MESSAGES", "en_GB.UTF-8"}, {"LANG", "de_DE.UTF-8"}},
     ProgramLanguage::English},
    {"AllBeforeMessages",
     {{"LC_ALL", "de_DE.UTF-8"}, {"LC_MESSAGES", "en_GB"}},
     ProgramLanguage::German},
    {"EnglishAll", {{"LC_ALL", "en_IE.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, ProgramLanguage::English},
    {"LanguageFirstEntry",
     {{"LANGUAGE", "en:de"}, {"LC_ALL", "de_DE.UTF-8"}},
     ProgramLanguage::English},
    {"LanguageGermanFirst",
     {{"LANGUAGE", "de:en"}, {"LANG", "en_US.UTF-8"}},
     ProgramLanguage::German},
    {"EmptyLanguageSkipped", {{"LANGUAGE", ""}, {"LANG", "en_US.UTF-8"}}, ProgramLanguage::English},
    {"EmptyFirstEntryIsEmpty", {{"LANGUAGE", ":en"}, {"LANG", "de_DE"}}, ProgramLanguage::German},
    {"FrenchIsGerman", {{"LANG", "fr_FR.UTF-8"}}, ProgramLanguage::German},
    {"CaseMatters", {{"LANG", "EN_US"}}, ProgramLanguage::German},
};

INSTANTIATE_TEST_SUITE_P(Environment, ChooseLanguage, ::testing::ValuesIn(languageCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Qt's own texts tell which of its translations is installed.
QString QtCancel() {
    // With no matching translation installed, translate returns the source text, so "Cancel" can
    // mean either Qt's English or no Qt translation at all.
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

class InstalledLanguage : public ::testing::Test {
protected:
    // Translators and the default locale belong to the whole process, so each test hands German
    // back to the next one. As a destructor this also runs after a failed ASSERT.
    ~InstalledLanguage() override {
        InstallProgramLanguage(ProgramLanguage::German, QLocale(QLocale::German, QLocale::Germany));
    }
};

TEST_F(InstalledLanguage, EveryEnglishCatalogueIsEmbedded) {
    const QStringList files = EmbeddedTranslationFiles(QStringLiteral("en"));
    EXPECT_TRUE(files.contains(QStringLiteral(":/i18n/pixamund_en.qm")))
        << files.join(' ').toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral(":/i18n/pixamund_core_en.qm")))
        << files.join(' ').toStdString();
}

TEST_F(InstalledLanguage, EnglishEnvironmentGivesAnEnglishLocaleAndQtsEnglish) {
    // Starting from German gives the later "Cancel" its meaning: without a German text to replace,
    // it would appear even if nothing had been installed.
    InstallProgramLanguage(ProgramLanguage::German, QLocale(QLocale::German, QLocale::Germany));
    ASSERT_EQ(QtCancel(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(InstallProgramLanguageFor(LookupIn({{"LANG", "en_US.UTF-8"}})),
              ProgramLanguage::English);
    EXPECT_EQ(QtCancel(), QStringLiteral("Cancel")) << "Qt's German replaced";
    EXPECT_EQ(QLocale().language(), QLocale::English);
    // The decimal point shows that the default locale changed too; German would give "12,50".
    EXPECT_EQ(QLocale().toString(12.5, 'f', 2), QStringLiteral("12.50"));
}

TEST_F(InstalledLanguage, GermanKeepsTheSystemLocaleAndItsQtTranslation) {
    InstallProgramLanguage(ProgramLanguage::German, QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(QtCancel(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(QLocale().toString(12.5, 'f', 2), QStringLiteral("12,50"));
    // Under C the program has always loaded no Qt translation and kept C numbers.
    InstallProgramLanguage(ProgramLanguage::German, QLocale::c());
    EXPECT_EQ(QtCancel(), QStringLiteral("Cancel"));
    EXPECT_EQ(QLocale().toString(12.5, 'f', 2), QStringLiteral("12.50"));
}

TEST_F(InstalledLanguage, InstallingAgainReplacesTheEarlierTranslators) {
    // Each round ends on German, so after six installs the German text must still win over the
    // English ones installed in between.
    for (int round = 0; round < 3; ++round) {
        InstallProgramLanguage(ProgramLanguage::English, QLocale::c());
        InstallProgramLanguage(ProgramLanguage::German, QLocale(QLocale::German, QLocale::Germany));
    }
    EXPECT_EQ(QtCancel(), QStringLiteral("Abbrechen"));
}

} // namespace
} // namespace pix
