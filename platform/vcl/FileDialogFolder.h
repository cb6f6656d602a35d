// The folder every open and save dialog starts in: the user's pictures folder
// (XDG) until a file has been chosen in one of them during this run, then
// the folder of the file last chosen. A folder that is not (or no longer) a
// directory gives way to the next: last chosen, pictures, home. Kept for the
// run only, stored nowhere.
#pragma once

#include <QString>

namespace pix {

QString FileDialogStartFolder();

// Notes the folder of path, a file the user has just chosen.
void NoteChosenFile(const QString& path);

// Forgets the chosen folder, as at the start of a run (for tests).
void ForgetChosenFolderForTesting();

} // namespace pix
