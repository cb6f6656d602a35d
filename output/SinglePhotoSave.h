// The main window's single-photo save command, "Speichern einzeln...": the
// passport photo as GetPassBit renders it (rendered by GetPassDib straight
// into the record that is encoded), through the window's SaveDialog1 and the
// resolution dialog DPIForm; after the library's entries the save dialog
// offers "JPEG für Online-Antrag", which asks its own dialog instead.
#pragma once

#include "editor/SaveCommand.h"

#include <optional>

namespace pix {

class TDPIForm;

// Shows form modally: its DPIED value (brought into DPIED's range) on OK,
// nullopt for Abbrechen, Escape or the close box.
std::optional<int> RunResolutionDialog(TDPIForm& form);

// The command to install with TMainForm::SetSaveCommand; dpiForm must outlive it.
SaveCommand MakeSinglePhotoSaveCommand(TDPIForm& dpiForm);

} // namespace pix
