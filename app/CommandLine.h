// The command line: "pixamund [--help] [--version] [DATEI]". Help and
// version are answered before any window system is asked for, so they work
// without a display; the photo named last opens at start.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace pix {

struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, Refuse };
    Action action = Action::Run;
    QString file; // the photo to open at start; empty for none
    QString text; // what ShowHelp, ShowVersion or Refuse prints
};

// How options the program does not know are taken: before Qt's own options
// (-platform, -style, …) are removed they are passed over; afterwards they
// are refused.
enum class UnknownOptions { PassOver, Refuse };

// Reads arguments (the program's name first). Only the first positional
// argument is the photo; "--" ends the options.
CommandLine ParseCommandLine(const QStringList& arguments, UnknownOptions unknown);

// Prints the line's text (help and version to stdout, a refusal to stderr)
// and returns the exit code: 0, or 2 for a refusal.
int ReportCommandLine(const CommandLine& line);

// Answers --help and --version on a core application of its own (made only
// when one of them is asked for) and returns the exit code; nullopt when
// the program is to start.
std::optional<int> AnswerInformationalOptions(int argc, char** argv);

// "pixamund 1.0": the name and the build's version.
QString VersionLine();

} // namespace pix
