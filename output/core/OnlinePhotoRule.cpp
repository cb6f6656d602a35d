/*
 * Turns the built-in digital photo rules into rows for the online dialog, each with a label and
 * plain numeric bounds. The list is built on first use, and lookups by country and document search
 * that same list. Bounds a rule leaves out become 0.
 */
#include "output/core/OnlinePhotoRule.h"

#include "editor/core/DigitalPhotoRules.h"
#include "editor/core/DocumentCatalogue.h"
#include "editor/core/DocumentKindNames.h"

#include <QCoreApplication>

namespace pix {

namespace {

// The catalogue's name of the document, or of its country with the kind of
// document the catalogue does not list ("e_visa").
QString LabelOf(const DigitalPhotoRule& rule) {
    const QString kind = rule.Document == QLatin1String("e_visa")
                             ? QCoreApplication::translate("OnlinePhotoRule", "e-Visum")
                             : rule.Document;
    // Names are tried from the most specific down: the catalogue's label for the document, its
    // name for the country plus the kind, and finally the bare country code plus the kind.
    const DocumentCatalogueResult& catalogue = BuiltInDocumentCatalogue();
    if (!catalogue.Catalogue)
        return rule.Country + QStringLiteral(" – ") + kind;
    if (const DocumentRule* row = catalogue.Catalogue->Find(rule.Country, rule.Document))
        return row->Label();
    for (const DocumentRule& row : catalogue.Catalogue->Rules)
        if (row.Country == rule.Country)
            return CountryName(row.Country, row.CountryNameDe) + QStringLiteral(" – ") + kind;
    return rule.Country + QStringLiteral(" – ") + kind;
}

} // namespace

qint64 MaxKilobytesToBytes(qint64 kilobytes) {
    return kilobytes * 1000;
}

qint64 MinKilobytesToBytes(qint64 kilobytes) {
    return kilobytes * 1024;
}

// The division recovers whole kilobytes, dropping any remainder, before each bound gets its own
// reading. A maximum of 245760 bytes is 240 kilobytes and becomes 240000; a minimum of 10240 is 10
// and stays 10240.
OnlinePhotoRule OnlinePhotoRuleOf(const DigitalPhotoRule& rule) {
    // The rules hold kilobytes as 1024 bytes.
    return {rule.MinWidthPx,
            rule.MinHeightPx,
            rule.MaxWidthPx.value_or(0),
            rule.MaxHeightPx.value_or(0),
            MinKilobytesToBytes(rule.MinBytes.value_or(0) / 1024),
            MaxKilobytesToBytes(rule.MaxBytes.value_or(0) / 1024)};
}

const std::vector<OnlinePhotoDocument>& OnlinePhotoDocuments() {
    // A static local is initialised once, even with concurrent first calls, and the returned
    // reference stays valid until the program ends. If the rules did not load, the empty list is
    // kept as well.
    static const std::vector<OnlinePhotoDocument> documents = [] {
        std::vector<OnlinePhotoDocument> rows;
        const DigitalPhotoRulesResult& rules = BuiltInDigitalPhotoRules();
        if (rules.Rules)
            for (const DigitalPhotoRule& rule : rules.Rules->Rules)
                rows.push_back(
                    {rule.Country, rule.Document, LabelOf(rule), OnlinePhotoRuleOf(rule)});
        return rows;
    }();
    return documents;
}

std::optional<OnlinePhotoRule> OnlinePhotoRuleFor(const QString& country, const QString& document) {
    // Both codes must match exactly, including case; the first matching row wins.
    for (const OnlinePhotoDocument& row : OnlinePhotoDocuments())
        if (row.Country == country && row.Document == document)
            return row.Rule;
    return std::nullopt;
}

} // namespace pix
