// The main window's printing commands: "Drucken einzeln" asks for the margins
// in the print-margin dialog and, on OK only, prints the single photo on the
// current printer; "Drucker einrichten..." offers the choice of printer and
// paper for the current printer (its result is not used).
#pragma once

#include "editor/PrintCommand.h"

#include <optional>

namespace pix {

class TDruckForm;

struct PrintMarginsMm {
    double Left = 15.0;
    double Top = 15.0;
};

// Shows form modally: the margins as typed (0 and negative ones included) on
// OK, nullopt for Abbrechen, Escape or the close box.
std::optional<PrintMarginsMm> RunPrintMarginDialog(TDruckForm& form);

// The commands to install with TMainForm::SetPrintCommands; druckForm must
// outlive them.
PrintCommands MakePrintCommands(TDruckForm& druckForm);

} // namespace pix
