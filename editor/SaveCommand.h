// The single-photo save command as the main window runs it: from the menu,
// the tool bar and the close query. The program installs the real command;
// until then the window's own stub answers Cancelled.
#pragma once

#include <functional>

namespace pix {

class TMainForm;

enum class SaveResult {
    Saved,     // the photo was written
    Cancelled, // the user cancelled one of the command's dialogs
    Failed,    // writing failed (the command has told the user why)
};

using SaveCommand = std::function<SaveResult(TMainForm&)>;

} // namespace pix
