// The document names in the program's language. The catalogue is data and
// names its documents in German ("Deutschland – Reisepass"); its distinct
// kinds of document are listed once in DocumentKindNames.cpp for the
// translation tools. In English, a country's name comes from Qt's locale
// data by the row's ISO code.
#pragma once

#include <QString>
#include <span>

namespace pix {

// Every document_de of the catalogue, as the translation tools see them.
std::span<const char* const> DocumentKindSourceNames();

// The kind of document (document_de) in the program's language; a kind not
// in the list stays as the catalogue gives it.
QString DocumentKindName(const QString& documentDe);

// The country of a row in the program's language: countryNameDe itself in
// German; otherwise Qt's name of the territory with that ISO code, or, for a
// code Qt does not know (ICAO's "XX"), the translated German name.
QString CountryName(const QString& isoCode, const QString& countryNameDe);

// Whether the program's language takes the catalogue's German names.
bool DocumentNamesInGerman();

} // namespace pix
