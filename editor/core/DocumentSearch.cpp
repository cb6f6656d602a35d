/*
 * Decides whether one typed word finds a document row. The constructor sorts the word into one of
 * two modes, and Finds then tries it on each row: short forms must match as whole words, other
 * words may match anywhere inside a name. Both modes look at the row's labels and at extra names
 * gathered from two constant tables, keyed by country and by document.
 */
#include "editor/core/DocumentSearch.h"

#include "editor/core/DocumentCatalogue.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <initializer_list>

namespace pix {

namespace {

struct Aliases {
    const char* Key; // ISO country code, or the document's key
    std::initializer_list<const char*> Names;
};

// Only where the label does not already hold the name.
const std::array CountryAliases{
    Aliases{"US", {"USA", "Amerika", "Vereinigte Staaten von Amerika"}},
    Aliases{"GB", {"UK", "Großbritannien", "England", "Britannien", "Schottland", "Wales"}},
    Aliases{"AE", {"VAE", "Emirate", "Dubai", "Abu Dhabi"}},
    Aliases{"CN", {"VR China", "Volksrepublik China"}},
    Aliases{"KR", {"Korea", "Republik Korea"}},
    Aliases{"CZ", {"Tschechische Republik"}},
    Aliases{"NL", {"Holland"}},
    Aliases{"HK", {"Hong Kong"}},
    Aliases{"RU", {"Russische Föderation"}},
    Aliases{"SA", {"Saudi Arabien"}},
    Aliases{"DE", {"BRD", "Bundesrepublik"}},
    Aliases{"XX", {"international"}},
};

const std::array DocumentAliases{
    Aliases{"visa", {"Visa"}},
    Aliases{"id_card", {"Ausweis", "ID"}},
    Aliases{"driving_licence", {"Führerschein", "Fahrerlaubnis"}},
};

// Appends without stopping at the first match, so several entries with the same key would all
// count; an unknown key adds nothing.
template <std::size_t N>
void AddNames(const std::array<Aliases, N>& table, const QString& key, QStringList& names) {
    for (const Aliases& aliases : table)
        if (key == QLatin1String(aliases.Key))
            for (const char* name : aliases.Names)
                names << QString::fromUtf8(name);
}

// A short form: two or more capitals and nothing else ("UK", "USA", "VAE").
bool IsShortForm(const QString& name) {
    return name.size() >= 2 &&
           std::all_of(name.begin(), name.end(), [](QChar c) { return c.isUpper(); });
}

template <std::size_t N>
void AddShortForms(const std::array<Aliases, N>& table, QStringList& forms) {
    for (const Aliases& aliases : table)
        for (const char* name : aliases.Names)
            if (IsShortForm(QString::fromUtf8(name)))
                forms << QString::fromUtf8(name);
}

// Built on the first call and kept, because the tables are constant. They currently yield USA, UK,
// VAE, BRD and ID; "VR China" drops out for its space and small letters.
const QStringList& AllShortForms() {
    static const QStringList forms = [] {
        QStringList found;
        AddShortForms(CountryAliases, found);
        AddShortForms(DocumentAliases, found);
        return found;
    }();
    return forms;
}

QStringList SearchAliases(const DocumentRule& rule) {
    QStringList names;
    AddNames(CountryAliases, rule.Country, names);
    AddNames(DocumentAliases, rule.Document, names);
    return names;
}

} // namespace

// The word must equal a whole short form to get a pattern: "usa" does, "us" does not and stays a
// substring search. Unicode properties make \W treat umlauts as letters; without them a short form
// next to "ü" would pass as a whole word.
SearchWord::SearchWord(const QString& word) : word_(word) {
    if (AllShortForms().contains(word, Qt::CaseInsensitive))
        whole_ = QRegularExpression(QStringLiteral("(^|\\W)") + QRegularExpression::escape(word) +
                                        QStringLiteral("($|\\W)"),
                                    QRegularExpression::CaseInsensitiveOption |
                                        QRegularExpression::UseUnicodePropertiesOption);
}

bool SearchWord::Finds(const DocumentRule& rule) const {
    const QStringList aliases = SearchAliases(rule);
    if (whole_) {
        // Compares with complete names, so "uk" equals the alias "UK" of GB. This mode returns
        // before the substring tests, which would let "uk" find Ukraine.
        if (aliases.contains(word_, Qt::CaseInsensitive))
            return true;
        return whole_->match(rule.Label()).hasMatch() ||
               whole_->match(rule.GermanLabel()).hasMatch();
    }
    // In another language the German names are found too.
    if (rule.Label().contains(word_, Qt::CaseInsensitive) ||
        rule.GermanLabel().contains(word_, Qt::CaseInsensitive))
        return true;
    // Parts of a name suffice: "brit" finds GB through "Großbritannien". An empty word has already
    // matched in the labels above, so it finds every row.
    return std::any_of(aliases.begin(), aliases.end(), [&](const QString& alias) {
        return alias.contains(word_, Qt::CaseInsensitive);
    });
}

} // namespace pix
