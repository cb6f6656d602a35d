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

const QStringList& AllShortForms() {
    static const QStringList forms = [] {
        QStringList found;
        AddShortForms(CountryAliases, found);
        AddShortForms(DocumentAliases, found);
        return found;
    }();
    return forms;
}

bool HasWholeWord(const QString& text, const QString& word) {
    const QRegularExpression whole(
        QStringLiteral("(^|\\W)") + QRegularExpression::escape(word) + QStringLiteral("($|\\W)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return whole.match(text).hasMatch();
}

} // namespace

QStringList SearchAliases(const DocumentRule& rule) {
    QStringList names;
    AddNames(CountryAliases, rule.Country, names);
    AddNames(DocumentAliases, rule.Document, names);
    return names;
}

bool WordFindsDocument(const DocumentRule& rule, const QString& word) {
    const QStringList aliases = SearchAliases(rule);
    if (AllShortForms().contains(word, Qt::CaseInsensitive)) {
        if (aliases.contains(word, Qt::CaseInsensitive))
            return true;
        return HasWholeWord(rule.Label(), word) || HasWholeWord(rule.GermanLabel(), word);
    }
    // In another language the German names are found too.
    if (rule.Label().contains(word, Qt::CaseInsensitive) ||
        rule.GermanLabel().contains(word, Qt::CaseInsensitive))
        return true;
    return std::any_of(aliases.begin(), aliases.end(), [&](const QString& alias) {
        return alias.contains(word, Qt::CaseInsensitive);
    });
}

} // namespace pix
