// The language the program speaks: German (the source texts) unless the
// user's locale asks for English. Chosen once at start, before any window.
#pragma once

#include <QLocale>
#include <QString>
#include <functional>

namespace pix {

enum class ProgramLanguage { German, English };

// Reads one environment variable ("" when unset).
using EnvironmentLookup = std::function<QString(const char* name)>;

// The process's own environment.
QString ProcessEnvironment(const char* name);

// English when the first non-empty of LANGUAGE (its first colon-separated
// entry), LC_ALL, LC_MESSAGES and LANG begins with "en"; German otherwise,
// also for C, POSIX and nothing set.
ProgramLanguage ChooseProgramLanguage(const EnvironmentLookup& environment);

// Installs the translators for language, replacing those installed by an
// earlier call, and makes the matching locale the default (number formats).
// English: every embedded English catalogue, Qt's own English, an English
// locale (systemLocale when that is English). German: the source texts, Qt's
// own translation for systemLocale and systemLocale as default, as the program
// has always done (under C nothing is loaded and the C locale stays).
void InstallProgramLanguage(ProgramLanguage language, const QLocale& systemLocale);

// What the program calls at start: the choice for environment, installed with
// the system's locale. Returns the language chosen.
ProgramLanguage InstallProgramLanguageFor(const EnvironmentLookup& environment);

} // namespace pix
