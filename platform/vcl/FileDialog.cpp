/*
 * Passes the remembered filter, index and name to the handler and stores its answer in the same
 * members for the next run.
 */
#include "platform/vcl/FileDialog.h"

#include "platform/vcl/FileDialogFolder.h"

namespace pix {

bool FileDialog::Execute(QWidget* owner) {
    const FileDialogRequest request{kind_, owner, Filter, FilterIndex, FileName};
    const std::optional<FileDialogChoice> choice = handler_(request);
    if (!choice)
        return false;
    NoteChosenFile(choice->path);
    FileName = choice->path;
    FilterIndex = choice->filterIndex;
    return true;
}

} // namespace pix
