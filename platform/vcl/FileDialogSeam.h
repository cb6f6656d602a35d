// The seam through which open and save dialogs reach the user. The program
// runs QFileDialog (ShowQtFileDialog); tests install a handler that answers
// without a window.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace pix {

enum class FileDialogKind { Open, Save };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    QWidget* owner = nullptr;
    // The image library's form: "description|patterns|description|patterns|...",
    // patterns split by ';'.
    QString filter;
    int filterIndex = 1; // 1-based entry offered first
    QString fileName;    // offered file name (may be empty)
};

struct FileDialogChoice {
    QString path;
    int filterIndex = 1; // 1-based entry chosen
};

// nullopt when the user cancels.
using FileDialogHandler = std::function<std::optional<FileDialogChoice>(const FileDialogRequest&)>;

// The library's filter as QFileDialog name filters, one per entry, in order:
// "Windows Bitmap (*.bmp)", "JPEG (*.jpg *.jpeg)".
QStringList ToQtNameFilters(const QString& filter);

// The real dialog (Qt's own widget-based one), started in
// FileDialogStartFolder() (or in the offered file's folder). Open: any file name may be
// typed, also of a file that does not exist. Save: asks before overwriting,
// no read-only box, resizable.
std::optional<FileDialogChoice> ShowQtFileDialog(const FileDialogRequest& request);

} // namespace pix
