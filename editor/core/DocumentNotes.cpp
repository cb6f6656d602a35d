/*
 * Chooses at most one note for a document row by testing its properties in a fixed order; the
 * first test that holds decides the text. Rows on the standard template come first, then photos
 * the office takes itself, then unconfirmed values. The German literals are also the lookup keys
 * for translation, so changing one detaches its translations.
 */
#include "editor/core/DocumentNotes.h"

#include "editor/core/DocumentCatalogue.h"
#include "editor/core/DocumentTemplate.h"

#include <QCoreApplication>

namespace pix {

namespace {

// Translated apart from the sentence around it and put in at its %1, inside the parentheses, so it
// has to read as a clause without a full stop.
QString SourceOf(const DocumentRule& rule) {
    return rule.OfficialSource.isEmpty()
               ? QCoreApplication::translate("DocumentNotes", "keine amtliche Quelle gefunden")
               : QCoreApplication::translate("DocumentNotes", "Quelle: %1")
                     .arg(rule.OfficialSource);
}

} // namespace

QString DocumentNote(const DocumentRule* rule) {
    if (!rule)
        return {};
    // Comes before the flags, so a row that is also PhotographedAtOffice or Uncertain still gets
    // this text.
    if (UsesStandardTemplate(*rule))
        return QCoreApplication::translate(
            "DocumentNotes",
            "Seit 1. Mai 2025 nehmen die Behörden für Reisepass und Personalausweis nur noch Fotos "
            "an, die im "
            "Amt aufgenommen oder von einem registrierten Fotografen digital übermittelt wurden; "
            "ein gedrucktes Foto aus Pixamund dient anderen Zwecken (Visum, Führerschein, "
            "ausländische Dokumente).");
    if (rule->PhotographedAtOffice) {
        // Both flags share one sentence here, since the test for Uncertain below is not reached.
        if (rule->Uncertain)
            return QCoreApplication::translate(
                       "DocumentNotes",
                       "Das Foto für dieses Dokument nimmt in der Regel die Behörde selbst auf; "
                       "ein gedrucktes Foto wird meist nicht gebraucht (nicht bestätigt; %1).")
                .arg(SourceOf(*rule));
        return QCoreApplication::translate(
            "DocumentNotes",
            "Das Foto für dieses Dokument nimmt in der Regel die Behörde selbst auf; ein "
            "gedrucktes Foto wird meist nicht gebraucht.");
    }
    if (rule->Uncertain)
        return QCoreApplication::translate(
                   "DocumentNotes", "Die Werte für dieses Dokument sind nicht bestätigt (%1).")
            .arg(SourceOf(*rule));
    return {};
}

} // namespace pix
