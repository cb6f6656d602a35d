/*
 * Gives the names of document kinds and countries in the program's language, starting from the
 * catalogue's German texts. The kinds are fixed source strings marked for translation, and
 * DocumentKindName translates only texts found among them. CountryName keeps the catalogue's name
 * in German and otherwise goes by the ISO code, with the translation files as fallback.
 */
#include "editor/core/DocumentKindNames.h"

#include <QCoreApplication>
#include <QLocale>
#include <iterator>

namespace pix {

namespace {

// For the lookups at run time. The macros below repeat the literal because lupdate reads the
// source text and doesn't resolve constants; both must stay the same or the translations are not
// found.
constexpr const char* Context = "DocumentKindNames";

// The catalogue's kinds of document; a test keeps this list complete.
constexpr const char* kinds[] = {
    QT_TRANSLATE_NOOP("DocumentKindNames", "Aufenthaltstitel (PR-Karte)"),
    QT_TRANSLATE_NOOP("DocumentKindNames", "Aufenthaltstitel (eAT)"),
    QT_TRANSLATE_NOOP("DocumentKindNames", "Führerschein"),
    QT_TRANSLATE_NOOP("DocumentKindNames", "ICAO-Standard (Vorgabe)"),
    QT_TRANSLATE_NOOP("DocumentKindNames", "Identitätskarte"),
    QT_TRANSLATE_NOOP("DocumentKindNames", "Inlandspass"),
    QT_TRANSLATE_NOOP("DocumentKindNames", "OCI-Karte"),
    QT_TRANSLATE_NOOP("DocumentKindNames", "Passkarte"),
    QT_TRANSLATE_NOOP("DocumentKindNames", "Personalausweis"),
    QT_TRANSLATE_NOOP("DocumentKindNames", "Personalausweis (CNIC/NICOP)"),
    QT_TRANSLATE_NOOP("DocumentKindNames", "Personalausweis (Cartão de Cidadão)"),
    QT_TRANSLATE_NOOP("DocumentKindNames", "Personalausweis (DNI)"),
    QT_TRANSLATE_NOOP("DocumentKindNames", "Personalausweis (Emirates ID)"),
    QT_TRANSLATE_NOOP("DocumentKindNames", "Personalausweis (Kimlik)"),
    QT_TRANSLATE_NOOP("DocumentKindNames", "Personalausweis (RG/CIN)"),
    QT_TRANSLATE_NOOP("DocumentKindNames", "Personalausweis (kommunales ID-kort)"),
    QT_TRANSLATE_NOOP("DocumentKindNames", "Personalausweis (nasjonalt ID-kort)"),
    QT_TRANSLATE_NOOP("DocumentKindNames", "Personalausweis (nationellt id-kort)"),
    QT_TRANSLATE_NOOP("DocumentKindNames", "Reisepass"),
    QT_TRANSLATE_NOOP("DocumentKindNames", "Visum"),
};

// Countries whose ISO code Qt's locale data does not name.
[[maybe_unused]] constexpr const char* unnamedCountries[] = {
    QT_TRANSLATE_NOOP("DocumentKindNames", "ICAO-Vorgabe (international)"),
};

} // namespace

// The span views a constant array with static lifetime, so callers may keep it.
std::span<const char* const> DocumentKindSourceNames() {
    return kinds;
}

bool DocumentNamesInGerman() {
    // The translation names its language here; without one the program
    // speaks German.
    return QCoreApplication::translate("DocumentKindNames", "de",
                                       "language of the document names: de keeps the "
                                       "catalogue's German country names") == QLatin1String("de");
}

// Compares the UTF-8 bytes, so a name must match a listed kind exactly, brackets and case
// included. A kind not in the list comes back unchanged in German, as does one without a
// translation.
QString DocumentKindName(const QString& documentDe) {
    const QByteArray utf8 = documentDe.toUtf8();
    for (const char* kind : kinds)
        if (utf8 == kind)
            return QCoreApplication::translate(Context, kind);
    return documentDe;
}

QString CountryName(const QString& isoCode, const QString& countryNameDe) {
    // Asked first so that German shows the catalogue's own wording and not a name from Qt.
    if (DocumentNamesInGerman())
        return countryNameDe;
    const QLocale::Territory territory = QLocale::codeToTerritory(isoCode);
    // Qt gives the territory's English name, whichever language is active. AnyTerritory means that
    // Qt doesn't know the code.
    if (territory != QLocale::AnyTerritory)
        return QLocale::territoryToString(territory);
    // Here the German name serves as the translation key, so it must match its entry in
    // unnamedCountries exactly; without a translation it is returned as it is.
    return QCoreApplication::translate(Context, countryNameDe.toUtf8().constData());
}

} // namespace pix
