// Finding documents by what people type: the German labels, and the short
// forms common in German use where a label reads otherwise ("USA" for
// "Vereinigte Staaten", "UK" and "Großbritannien" for "Vereinigtes
// Königreich", "Visa" for "Visum").
#pragma once

#include <QRegularExpression>
#include <QString>
#include <optional>

namespace pix {

struct DocumentRule;

// One word of a query, prepared once for all the rows it is tried on:
// whether it finds a row (case-insensitive) as part of its label or of one
// of its other names (its country's and its document's). A word that is a
// short form written in capitals in the table ("UK", "USA") must be whole:
// "uk" finds the United Kingdom, not Ukraine.
class SearchWord {
public:
    explicit SearchWord(const QString& word);
    bool Finds(const DocumentRule& rule) const;

private:
    QString word_;
    std::optional<QRegularExpression> whole_; // for a short form
};

} // namespace pix
