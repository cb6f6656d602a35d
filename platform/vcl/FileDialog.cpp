/*
 * Passes the kept fields to the handler as one request and writes path and filter index back when
 * a choice is returned.
 */
#include "platform/vcl/FileDialog.h"

namespace pix {

bool FileDialog::Execute(QWidget* owner) {
    const FileDialogRequest request{kind_, owner, Filter, FilterIndex, FileName};
    const std::optional<FileDialogChoice> choice = handler_(request);
    if (!choice)
        return false;
    FileName = choice->path;
    FilterIndex = choice->filterIndex;
    return true;
}

} // namespace pix
