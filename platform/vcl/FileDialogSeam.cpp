/*
 * Turns a request into a configured QFileDialog and the user's answer into a path and a 1-based
 * filter index. ToQtNameFilters makes one name filter per parsed entry and keeps their order;
 * ShowQtFileDialog depends on that in both directions, to offer an entry and to find the chosen
 * one again.
 */
#include "platform/vcl/FileDialogSeam.h"

#include "platform/pelmora/DialogFilter.h"
#include "platform/vcl/FileDialogFolder.h"

#include <QFileDialog>
#include <QRegularExpression>

namespace pix {

QStringList ToQtNameFilters(const QString& filter) {
    // QFileDialog reads the patterns from the parentheses at the end of each
    // entry, split by blanks: drop the description's own pattern list and
    // append the real one.
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList result;
    for (const DialogFilterEntry& entry : ParseDialogFilter(filter.toStdString())) {
        QString description = QString::fromStdString(entry.description);
        // "JPEG (*.jpg;*.jpeg)" becomes "JPEG", and the entry's patterns then make it "JPEG (*.jpg
        // *.jpeg)". Parentheses earlier in the description stay.
        description.remove(trailingPatterns);
        QStringList patterns;
        for (const std::string& pattern : entry.patterns)
            patterns << QString::fromStdString(pattern);
        result << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return result;
}

std::optional<FileDialogChoice> ShowQtFileDialog(const FileDialogRequest& request) {
    QFileDialog dialog(request.owner);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setSizeGripEnabled(true);
    if (request.kind == FileDialogKind::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    }
    const QStringList filters = ToQtNameFilters(request.filter);
    dialog.setNameFilters(filters);
    // The index is 1-based and the list 0-based; an index out of range leaves the dialog's own
    // default entry.
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(request.filterIndex - 1));
    // The folder comes before the file name: selectFile with a full path moves the dialog to that
    // file's folder, which a later setDirectory would undo.
    dialog.setDirectory(FileDialogStartFolder());
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The chosen entry is found by its text: position 2 is returned as 3, and of two equal entries
    // the first counts. If the text is not found, the requested index is handed back.
    const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
    return FileDialogChoice{dialog.selectedFiles().constFirst(),
                            chosen >= 0 ? int(chosen) + 1 : request.filterIndex};
}

} // namespace pix
