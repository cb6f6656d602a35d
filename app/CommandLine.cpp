/*
 * Turns the program's arguments into one action with its text, and carries that action out by
 * printing and choosing an exit code. The arguments are read at two stages:
 * AnswerInformationalOptions reads the raw argv before any application object exists and passes
 * over unknown options, and RunPixamund parses again, refusing them, once Qt has removed its own.
 * Texts are translated while parsing, so the language has to be installed before a parse whose
 * text will be shown.
 */
#include "app/CommandLine.h"

#include "platform/vcl/ProgramLanguage.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace pix {

namespace {

// The descriptions are translated when an object is made, not when the help is printed, so each
// parse makes its own.
struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QCoreApplication::translate("CommandLine", "Zeigt diese Hilfe an.")};
    QCommandLineOption version{
        {QStringLiteral("v"), QStringLiteral("version")},
        QCoreApplication::translate("CommandLine", "Zeigt die Versionsnummer an.")};
};

void describe(QCommandLineParser& parser, const Options& options) {
    // "-platform" is one of Qt's options, not "-p -l -a ...".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QCoreApplication::translate(
        "CommandLine", "Pixamund – Passbilder laden, einpassen, speichern und drucken."));
    parser.addOption(options.help);
    parser.addOption(options.version);
    parser.addPositionalArgument(
        QCoreApplication::translate("CommandLine", "DATEI"),
        QCoreApplication::translate("CommandLine", "Das Foto, das beim Start geöffnet wird."),
        QCoreApplication::translate("CommandLine", "[DATEI]"));
}

// The first unknown option as it was typed (without a value after "=").
QString refusal(const QStringList& arguments, const QString& name) {
    // The parser reports names without dashes, so this guess ("-x" for one letter, "--name" for
    // more) stands only if the search below finds no match.
    QString typed = (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    for (const QString& argument : arguments.mid(1)) {
        // Single-dash words count as long options, so "-colour=red" is reported as "colour";
        // cutting at "=" gives "-colour", which is then quoted instead of "--colour".
        const QString option = argument.section(QLatin1Char('='), 0, 0);
        if (option == QLatin1Char('-') + name || option == QStringLiteral("--") + name) {
            typed = option;
            break;
        }
    }
    return QCoreApplication::translate(
               "CommandLine",
               "pixamund: unbekannte Option „%1“. „pixamund --help“ zeigt die Optionen.")
        .arg(typed);
}

void print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    // Text that already ends its last line gets no blank line after it; the version line, which
    // has no newline, gets one.
    if (!text.endsWith(QLatin1Char('\n')))
        std::fputc('\n', stream);
    std::fflush(stream);
}

} // namespace

QString VersionLine() {
    // The literals are joined at compile time, so PIXAMUND_VERSION has to be defined as a quoted
    // string.
    return QStringLiteral("pixamund " PIXAMUND_VERSION);
}

CommandLine ParseCommandLine(const QStringList& arguments, UnknownOptions unknown) {
    const Options options;
    QCommandLineParser parser;
    describe(parser, options);
    // Passes over unknown options and still sees the known ones.
    const bool understood = parser.parse(arguments);

    CommandLine line;
    // The order is the precedence: help wins over version, and both win over a refusal, so "--help
    // --nonsense" shows the help even under Refuse.
    if (parser.isSet(options.help)) {
        line.action = CommandLine::Action::ShowHelp;
        line.text = parser.helpText();
    } else if (parser.isSet(options.version)) {
        line.action = CommandLine::Action::ShowVersion;
        line.text = VersionLine();
    } else if (!understood && unknown == UnknownOptions::Refuse) {
        line.action = CommandLine::Action::Refuse;
        // Parsing can also fail without an unknown name; the parser's own message serves then.
        line.text = parser.unknownOptionNames().isEmpty()
                        ? parser.errorText()
                        : refusal(arguments, parser.unknownOptionNames().constFirst());
    }
    const QStringList positional = parser.positionalArguments();
    if (!positional.isEmpty())
        line.file = positional.constFirst();
    return line;
}

int ReportCommandLine(const CommandLine& line) {
    switch (line.action) {
    case CommandLine::Action::Run:
        return 0;
    case CommandLine::Action::ShowHelp:
    case CommandLine::Action::ShowVersion:
        print(stdout, line.text);
        return 0;
    case CommandLine::Action::Refuse:
        print(stderr, line.text);
        return 2;
    }
    return 0;
}

std::optional<int> AnswerInformationalOptions(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // This first parse only decides the action. On a normal start it returns with no application
    // object made, leaving main free to create the one Application.
    if (ParseCommandLine(arguments, UnknownOptions::PassOver).action == CommandLine::Action::Run)
        return std::nullopt;
    // Asked for: answered in the user's language, with no window system.
    const QCoreApplication core(argc, argv);
    InstallProgramLanguageFor(ProcessEnvironment);
    // Parsed again because the first text was made before the translations were installed; the
    // action comes out the same.
    return ReportCommandLine(ParseCommandLine(arguments, UnknownOptions::PassOver));
}

} // namespace pix
