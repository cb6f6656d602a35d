#include "editor/core/DocumentNotes.h"

#include "editor/core/DocumentCatalogue.h"
#include "editor/core/DocumentTemplate.h"

namespace pix {

namespace {

QString SourceOf(const DocumentRule& rule) {
    return rule.OfficialSource.isEmpty() ? QStringLiteral("keine amtliche Quelle gefunden")
                                         : QStringLiteral("Quelle: ") + rule.OfficialSource;
}

} // namespace

QString DocumentNote(const DocumentRule* rule) {
    if (!rule)
        return {};
    if (UsesStandardTemplate(*rule))
        return QStringLiteral(
            "Seit 1. Mai 2025 nehmen die Behörden für Reisepass und Personalausweis nur noch Fotos "
            "an, die im "
            "Amt aufgenommen oder von einem registrierten Fotografen digital übermittelt wurden; "
            "ein gedrucktes Foto aus Pixamund dient anderen Zwecken (Visum, Führerschein, "
            "ausländische Dokumente).");
    if (rule->PhotographedAtOffice) {
        QString note = QStringLiteral(
            "Das Foto für dieses Dokument nimmt in der Regel die Behörde selbst auf; ein "
            "gedrucktes Foto wird meist nicht gebraucht");
        if (rule->Uncertain)
            note += QStringLiteral(" (nicht bestätigt; ") + SourceOf(*rule) + u')';
        return note + u'.';
    }
    if (rule->Uncertain)
        return QStringLiteral("Die Werte für dieses Dokument sind nicht bestätigt (") +
               SourceOf(*rule) + QStringLiteral(").");
    return {};
}

} // namespace pix
