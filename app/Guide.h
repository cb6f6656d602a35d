// The illustrated guide ("Hilfe" -> "Anleitung"): local HTML pages, one
// folder per language, opened in the user's browser.
#pragma once

#include "platform/gdi/Gdi.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace pix {

// Hands an address to whatever shows it; false when that failed.
using UrlOpener = std::function<bool(const QUrl&)>;

// QDesktopServices::openUrl: the user's browser for a local page.
bool OpenInBrowser(const QUrl& url);

// Where the guide's language folders are looked for, in this order: beside
// the program's install prefix (<bindir>/../share/doc/pixamund/guide), then
// the source tree's docs/guide for a program run from its build folder.
QStringList GuideFolders();

// The languages to try, best first: the locale's user-interface languages
// (language part only), then German, the program's own.
QStringList GuideLanguages(const QLocale& locale);

// The first <folder>/<language>/index.html that exists, trying every
// language in every folder; empty when there is none.
QString FindGuideIndex(const QStringList& folders, const QStringList& languages);

// Opens the guide for the current locale, looked for in folders, through
// opener; a missing guide or a failed opener gives a German message box
// (owner: the main window).
void OpenGuide(const UrlOpener& opener, HWND owner, const QStringList& folders = GuideFolders());

} // namespace pix
