// The main window's printing commands, "Drucken einzeln" and "Drucker
// einrichten...". The program installs the real ones (output/PhotoPrintCommands);
// until then the window's stubs do nothing.
#pragma once

#include <functional>

namespace pix {

class TMainForm;

struct PrintCommands {
    // Asks for the margins and prints the single photo on the current printer.
    std::function<void(TMainForm&)> PrintSinglePhoto;
    // Lets the user choose the current printer and its paper.
    std::function<void(TMainForm&)> SetUpPrinter;
};

} // namespace pix
