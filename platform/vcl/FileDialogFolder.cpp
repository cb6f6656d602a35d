/*
 * Keeps the chosen folder in one static string and tests it at each request, so a folder that has
 * vanished is passed over but not forgotten.
 */
#include "platform/vcl/FileDialogFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace pix {
namespace {

QString& ChosenFolder() {
    static QString folder; // UI thread only
    return folder;
}

bool IsDirectory(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

QString FileDialogStartFolder() {
    if (IsDirectory(ChosenFolder()))
        return ChosenFolder();
    if (const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        IsDirectory(pictures))
        return pictures;
    return QDir::homePath();
}

void NoteChosenFile(const QString& path) {
    // "/a/b/c.bmp" notes "/a/b"; a relative path is resolved against the current directory now,
    // not at the next dialog.
    if (!path.isEmpty())
        ChosenFolder() = QFileInfo(path).absolutePath();
}

void ForgetChosenFolderForTesting() {
    ChosenFolder().clear();
}

} // namespace pix
