/*
 * Finds the guide's start page on disk and hands it to an opener. OpenGuide combines the folders
 * with the languages of the default locale, takes the first page found, and reports a missing page
 * or a failed opener in a warning box.
 */
#include "app/Guide.h"

#include "platform/vcl/QtMessageBox.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace pix {

bool OpenInBrowser(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

QStringList GuideFolders() {
    // applicationDirPath needs a living application object. For a program in /usr/bin the cleaned
    // path is /usr/share/doc/pixamund/guide.
    const QDir programFolder(QCoreApplication::applicationDirPath());
    return {QDir::cleanPath(programFolder.filePath(QStringLiteral("../share/doc/pixamund/guide"))),
            QStringLiteral(PIXAMUND_GUIDE_SOURCE_DIR)};
}

QStringList GuideLanguages(const QLocale& locale) {
    QStringList languages;
    for (const QString& name : locale.uiLanguages()) {
        // Regional names collapse to one entry: "en-US" and "en" both give "en", so with German
        // added the list is "en", "de".
        const QString language = name.section(QLatin1Char('-'), 0, 0).toLower();
        if (!language.isEmpty() && !languages.contains(language))
            languages.append(language);
    }
    languages.removeAll(QStringLiteral("de"));
    languages.append(QStringLiteral("de"));
    return languages;
}

QString FindGuideIndex(const QStringList& folders, const QStringList& languages) {
    // Language is the outer loop, so a preferred language in the second folder beats a lesser one
    // in the first.
    for (const QString& language : languages)
        for (const QString& folder : folders) {
            const QFileInfo index(QDir(folder).filePath(language + QStringLiteral("/index.html")));
            if (index.isFile())
                return index.absoluteFilePath();
        }
    return {};
}

void OpenGuide(const UrlOpener& opener, HWND owner, const QStringList& folders) {
    const QString caption = QCoreApplication::translate("Guide", "Anleitung");
    const QString index = FindGuideIndex(folders, GuideLanguages(QLocale()));
    if (index.isEmpty()) {
        const QString text = QCoreApplication::translate(
                                 "Guide", "Die Anleitung wurde nicht gefunden. Gesucht in:") +
                             QLatin1Char('\n') + folders.join(QLatin1Char('\n'));
        MessageBox(owner, text, caption, MB_OK | MB_ICONWARNING);
        return;
    }
    // The opener is called unchecked, and an empty std::function would throw here. fromLocalFile
    // keeps characters such as "#" part of the path.
    if (!opener(QUrl::fromLocalFile(index))) {
        const QString text =
            QCoreApplication::translate("Guide", "Die Anleitung konnte nicht im Browser "
                                                 "geöffnet werden:") +
            QLatin1Char('\n') + index;
        MessageBox(owner, text, caption, MB_OK | MB_ICONWARNING);
    }
}

} // namespace pix
