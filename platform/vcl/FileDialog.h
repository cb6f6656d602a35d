// A file dialog that a window owns for the whole run, like a form's open or
// save dialog component: it keeps its filter, the file name and the filter
// entry last chosen, and offers them at its next run. A file chosen in it
// becomes every dialog's start folder (FileDialogStartFolder).
#pragma once

#include "platform/vcl/FileDialogSeam.h"

namespace pix {

class FileDialog final {
public:
    explicit FileDialog(FileDialogKind kind) : kind_(kind) {}

    // The image library's filter text ("description|patterns|...").
    QString Filter;
    QString FileName;
    int FilterIndex = 1; // 1-based

    // Runs the dialog owned by owner. On OK takes over the chosen file name
    // and filter entry and returns true; on cancel changes nothing.
    bool Execute(QWidget* owner);

    // Who answers: ShowQtFileDialog unless replaced (tests answer here).
    void SetHandler(FileDialogHandler handler) { handler_ = std::move(handler); }

private:
    FileDialogKind kind_;
    FileDialogHandler handler_ = &ShowQtFileDialog;
};

} // namespace pix
