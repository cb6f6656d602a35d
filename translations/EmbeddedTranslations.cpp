/*
 * Finds a language's catalogues by file name pattern in the resource folder, so "en" matches names
 * ending in _en.qm and no match gives an empty list.
 */
#include "translations/EmbeddedTranslations.h"

#include <QDir>

namespace pix {

QStringList EmbeddedTranslationFiles(const QString& language) {
    const QDir folder(QStringLiteral(":/i18n"));
    QStringList files;
    const QStringList names = folder.entryList(
        {QStringLiteral("*_") + language + QStringLiteral(".qm")}, QDir::Files, QDir::Name);
    for (const QString& name : names)
        files.append(folder.filePath(name));
    return files;
}

} // namespace pix
