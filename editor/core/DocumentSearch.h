// Finding documents by what people type: the German labels, and the short
// forms common in German use where a label reads otherwise ("USA" for
// "Vereinigte Staaten", "UK" and "Großbritannien" for "Vereinigtes
// Königreich", "Visa" for "Visum").
#pragma once

#include <QString>
#include <QStringList>

namespace pix {

struct DocumentRule;

// The other names a row is found by: its country's and its document's.
QStringList SearchAliases(const DocumentRule& rule);

// Whether one word of a query finds the row (case-insensitive): part of its
// label or of one of its other names. A word that is a short form written
// in capitals in the table ("UK", "USA") must be whole: "uk" finds the United
// Kingdom, not Ukraine.
bool WordFindsDocument(const DocumentRule& rule, const QString& word);

} // namespace pix
