// The command line: help and version answered, Qt's own options passed over
// until Qt has taken them, unknown options refused, the first file opened.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace pix {
namespace {

using Action = CommandLine::Action;

// One command line with the action and file expected of it. The name becomes part of the test's
// name, so it may hold letters, digits and underscores but no spaces.
struct CommandLineCase {
    const char* name;
    std::vector<const char*> arguments; // after the program's name
    // PassOver is for the parse made while Qt's options are still in the list, Refuse for the one
    // after Qt has removed them.
    UnknownOptions unknown;
    Action action;
    // Expected file, in UTF-8; "" where the line names none.
    const char* file;
};

// GoogleTest finds this by the argument's type and prints the row's name; without it a failure
// would show the struct's raw bytes.
void PrintTo(const CommandLineCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandLineTable : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTable, GivesTheActionAndTheFile) {
    const CommandLineCase& c = GetParam();
    // The program's name stands first, as in argv; the parser must not take it for a file.
    QStringList arguments{QStringLiteral("pixamund")};
    for (const char* argument : c.arguments)
        arguments.append(QString::fromUtf8(argument));
    const CommandLine line = ParseCommandLine(arguments, c.unknown);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.file, QString::fromUtf8(c.file));
}

// Rows to keep in mind when the parser changes: help wins even after an unknown option; a refused
// line still reports its file ("a.jpg" behind "--bunt"); behind "--" even "--help" is a file name.
// With PassOver the parser does not know that "-platform" takes a value, so "offscreen" counts as
// the file; that parse is for the action, and the file is right once Qt has taken its options.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTable,
    ::testing::Values(
        CommandLineCase{"Nothing", {}, UnknownOptions::Refuse, Action::Run, ""},
        CommandLineCase{
            "OnePhoto", {"Passbild ä.jpg"}, UnknownOptions::Refuse, Action::Run, "Passbild ä.jpg"},
        CommandLineCase{"TwoPhotosOpenTheFirst",
                        {"a.jpg", "b.jpg"},
                        UnknownOptions::Refuse,
                        Action::Run,
                        "a.jpg"},
        CommandLineCase{"LongHelp", {"--help"}, UnknownOptions::Refuse, Action::ShowHelp, ""},
        CommandLineCase{"ShortHelp", {"-h"}, UnknownOptions::Refuse, Action::ShowHelp, ""},
        CommandLineCase{
            "LongVersion", {"--version"}, UnknownOptions::Refuse, Action::ShowVersion, ""},
        CommandLineCase{"ShortVersion", {"-v"}, UnknownOptions::Refuse, Action::ShowVersion, ""},
        CommandLineCase{"HelpWinsOverAnUnknownOption",
                        {"--bunt", "--help"},
                        UnknownOptions::Refuse,
                        Action::ShowHelp,
                        ""},
        CommandLineCase{
            "UnknownRefused", {"--bunt", "a.jpg"}, UnknownOptions::Refuse, Action::Refuse, "a.jpg"},
        CommandLineCase{"UnknownPassedOverBeforeQt",
                        {"--bunt", "a.jpg"},
                        UnknownOptions::PassOver,
                        Action::Run,
                        "a.jpg"},
        // Qt's single-dash words are whole options, not letters: "-reverse"
        // holds a "v" and "-platform" an "h", yet neither asks for anything.
        CommandLineCase{"QtOptionsAreNoLetters",
                        {"-reverse", "-platform", "offscreen"},
                        UnknownOptions::PassOver,
                        Action::Run,
                        "offscreen"},
        CommandLineCase{"AfterDoubleDashAFile",
                        {"--", "--help"},
                        UnknownOptions::Refuse,
                        Action::Run,
                        "--help"}),
    [](const ::testing::TestParamInfo<CommandLineCase>& row) { return row.param.name; });

// The version text is compared whole, so a new version number has to be entered here as well. The
// help is checked for a few parts, which leaves its wording and layout free.
TEST(CommandLine, VersionIsTheBuildsAndHelpNamesTheOptions) {
    EXPECT_EQ(ParseCommandLine({QStringLiteral("pixamund"), QStringLiteral("--version")},
                               UnknownOptions::Refuse)
                  .text,
              QStringLiteral("pixamund 1.0"));
    const QString help = ParseCommandLine({QStringLiteral("pixamund"), QStringLiteral("--help")},
                                          UnknownOptions::Refuse)
                             .text;
    for (const char* part : {"--help", "--version", "[DATEI]", "Passbilder"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(part))) << part << " in\n"
                                                            << help.toStdString();
}

// The message quotes the option as typed but without its value: "--bunt=ja" is reported as
// "--bunt". "-bunt" stays one word and is not split into a "-b" and further letters.
TEST(CommandLine, RefusalNamesTheOptionInGerman) {
    for (const auto& [argument, shown] :
         {std::pair{"--bunt", "„--bunt“"}, std::pair{"-x", "„-x“"}, std::pair{"-bunt", "„-bunt“"},
          std::pair{"--bunt=ja", "„--bunt“"}}) {
        const CommandLine line = ParseCommandLine(
            {QStringLiteral("pixamund"), QString::fromUtf8(argument)}, UnknownOptions::Refuse);
        // Stops here on another action, whose text would make the checks below meaningless.
        ASSERT_EQ(line.action, Action::Refuse) << argument;
        EXPECT_TRUE(line.text.startsWith(QStringLiteral("pixamund: unbekannte Option ")))
            << line.text.toStdString();
        EXPECT_TRUE(line.text.contains(QString::fromUtf8(shown))) << line.text.toStdString();
    }
}

} // namespace
} // namespace pix
