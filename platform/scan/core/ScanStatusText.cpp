/*
 * Maps a SANE status, passed as a plain int, to a German sentence for the user that names the
 * cause and, for some, the remedy. It keeps no state. The same texts stand in statusText() in
 * SaneScanner.cpp, so a change here belongs there too.
 */
#include "platform/scan/core/ScanStatusText.h"

#include <sane/sane.h>

namespace pix::scan {

std::string ScanStatusText(int saneStatus) {
    switch (static_cast<SANE_Status>(saneStatus)) {
    case SANE_STATUS_DEVICE_BUSY:
        return "Der Scanner ist belegt. Bitte später noch einmal versuchen.";
    case SANE_STATUS_JAMMED:
        return "Im Scanner hat sich das Papier gestaut. Bitte das Papier entfernen.";
    case SANE_STATUS_COVER_OPEN:
        return "Der Deckel des Scanners ist offen. Bitte den Deckel schließen.";
    case SANE_STATUS_IO_ERROR:
        return "Die Verbindung zum Scanner ist gestört (Ein-/Ausgabefehler). Ist der Scanner "
               "noch angeschlossen und eingeschaltet?";
    case SANE_STATUS_NO_DOCS:
        return "Im Einzug des Scanners liegt kein Blatt.";
    case SANE_STATUS_NO_MEM:
        return "Für den Scan ist nicht genug Speicher frei.";
    case SANE_STATUS_ACCESS_DENIED:
        return "Der Zugriff auf den Scanner wurde verweigert.";
    case SANE_STATUS_INVAL:
        return "Der Scanner lehnt die gewählten Einstellungen ab.";
    case SANE_STATUS_UNSUPPORTED:
        return "Der Scanner unterstützt diesen Vorgang nicht.";
    default:
        // A status without a case of its own still gives a message, ending in SANE's own text.
        return std::string("Der Scan ist fehlgeschlagen: ") +
               sane_strstatus(static_cast<SANE_Status>(saneStatus));
    }
}

} // namespace pix::scan
