/*
 * Turns the errno value of a failed write into a German message: a known value picks a fixed
 * reason that is joined to a common prefix, and every other value gets a general sentence.
 */
#include "platform/pelmora/JpegPngWriteError.h"

#include <cerrno>

namespace pix::detail {

std::string writeFailureReason(int errnoValue) {
    const char* text = nullptr;
    switch (errnoValue) {
    case ENOSPC:
        text = "Kein Speicherplatz mehr auf dem Datenträger";
        break;
    case EDQUOT:
        text = "Das Speicherkontingent ist erschöpft";
        break;
    case EFBIG:
        text = "Die Datei ist zu groß für das Dateisystem";
        break;
    case EIO:
        text = "Ein-/Ausgabefehler des Datenträgers";
        break;
    case EROFS:
        text = "Der Datenträger ist schreibgeschützt";
        break;
    case EACCES:
    case EPERM:
        text = "Zugriff verweigert";
        break;
    case EBADF:
        text = "Die Datei ist nicht zum Schreiben geöffnet";
        break;
    case ENOMEM:
        text = "Nicht genügend Arbeitsspeicher";
        break;
    // Returns from here, so text is never null at the final line. A nonzero value is quoted for
    // diagnosis, as in "(Fehlernummer 5000)"; 0 means no cause is known and adds nothing.
    default:
        return "Schreibfehler: Die Datei konnte nicht vollständig geschrieben werden" +
               (errnoValue != 0 ? " (Fehlernummer " + std::to_string(errnoValue) + ")"
                                : std::string());
    }
    return std::string("Schreibfehler: ") + text;
}

} // namespace pix::detail
