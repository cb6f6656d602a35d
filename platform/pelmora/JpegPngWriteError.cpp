/*
 * Turns the errno value of a failed write into a German message for the user. Known values select
 * a short cause, which the last line puts behind a common prefix; other values return a complete
 * sentence from the default branch, with the number if there is one.
 */
#include "platform/pelmora/JpegPngWriteError.h"

#include "platform/text/Translate.h"

#include <cerrno>

namespace pix::detail {

std::string writeFailureReason(int errnoValue) {
    std::string text;
    switch (errnoValue) {
    case ENOSPC:
        text = Translate("JpegPngWriteError", "Kein Speicherplatz mehr auf dem Datenträger");
        break;
    case EDQUOT:
        text = Translate("JpegPngWriteError", "Das Speicherkontingent ist erschöpft");
        break;
    case EFBIG:
        text = Translate("JpegPngWriteError", "Die Datei ist zu groß für das Dateisystem");
        break;
    case EIO:
        text = Translate("JpegPngWriteError", "Ein-/Ausgabefehler des Datenträgers");
        break;
    case EROFS:
        text = Translate("JpegPngWriteError", "Der Datenträger ist schreibgeschützt");
        break;
    // Both codes mean a refused permission and share one text.
    case EACCES:
    case EPERM:
        text = Translate("JpegPngWriteError", "Zugriff verweigert");
        break;
    case EBADF:
        text = Translate("JpegPngWriteError", "Die Datei ist nicht zum Schreiben geöffnet");
        break;
    case ENOMEM:
        text = Translate("JpegPngWriteError", "Nicht genügend Arbeitsspeicher");
        break;
    default:
        // Without an errno there is no number worth showing, so the sentence stands alone.
        if (errnoValue == 0)
            return Translate(
                "JpegPngWriteError",
                "Schreibfehler: Die Datei konnte nicht vollständig geschrieben werden");
        return FillIn(Translate("JpegPngWriteError",
                                "Schreibfehler: Die Datei konnte nicht vollständig geschrieben "
                                "werden (Fehlernummer %1)"),
                      {std::to_string(errnoValue)});
    }
    // ENOSPC, for example, gives "Schreibfehler: Kein Speicherplatz mehr auf dem Datenträger" when
    // the texts stay untranslated.
    return FillIn(Translate("JpegPngWriteError", "Schreibfehler: %1"), {text});
}

} // namespace pix::detail
