/*
 * Builds the two callbacks that join the margin dialog, the printer setup dialog and the print
 * routine. Both call CurrentPrinter() when they run, not when they are made, and PrintPhoto's
 * result is dropped because it has already told the user of a failure.
 */
#include "output/PhotoPrintCommands.h"

#include "editor/MainUnit.h"
#include "output/CurrentPrinter.h"
#include "output/DruckFUnit.h"
#include "output/PhotoPrinting.h"
#include "output/PrinterSetupDialog.h"
#include "platform/rx/TRxSpinEdit.h"

namespace pix {

std::optional<PrintMarginsMm> RunPrintMarginDialog(TDruckForm& form) {
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return PrintMarginsMm{form.RandXEd->value(), form.RandYED->value()};
}

PrintCommands MakePrintCommands(TDruckForm& druckForm) {
    PrintCommands commands;
    commands.PrintSinglePhoto = [&druckForm](TMainForm& form) {
        const std::optional<PrintMarginsMm> margins = RunPrintMarginDialog(druckForm);
        if (margins)
            PrintPhoto(CurrentPrinter(), form.Picture(), margins->Left, margins->Top,
                       form.Handle());
    };
    commands.SetUpPrinter = [](TMainForm& form) {
        PrinterSetupDialog dialog(CurrentPrinter(), &form);
        // On OK the dialog writes to the printer itself, so nothing is left to do.
        dialog.exec();
    };
    return commands;
}

} // namespace pix
