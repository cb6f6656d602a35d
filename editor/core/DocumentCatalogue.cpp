/*
 * Reads the document catalogue into records, then finds them by key or by search words.
 * ParseDocumentCatalogue passes each row from ParseTsv to ReadRule, which collects the cells
 * through a RowReader and gives back a complete rule or the first error. One bad row or a repeated
 * country and document pair fails the whole parse. BuiltInDocumentCatalogue does this once for the
 * compiled-in table, and Find and Search then hand out pointers into the stored rules.
 */
#include "editor/core/DocumentCatalogue.h"

#include "editor/core/DocumentKindNames.h"
#include "editor/core/DocumentSearch.h"
#include "editor/core/TsvTable.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <cmath>

namespace pix {

namespace {

const QString CatalogueFileName = QStringLiteral("documents.tsv");

// ReadRule asks for its cells by these same names, so a renamed column has to change in both
// places. The secondary_sources column belongs to the table but is not carried into a
// DocumentRule.
const QStringList CatalogueColumns = {
    QStringLiteral("country"),
    QStringLiteral("country_name_de"),
    QStringLiteral("document"),
    QStringLiteral("document_de"),
    QStringLiteral("photo_width_mm"),
    QStringLiteral("photo_height_mm"),
    QStringLiteral("face_height_min_mm"),
    QStringLiteral("face_height_max_mm"),
    QStringLiteral("eye_line_min_mm"),
    QStringLiteral("eye_line_max_mm"),
    QStringLiteral("dpi_min"),
    QStringLiteral("background"),
    QStringLiteral("official_source"),
    QStringLiteral("secondary_sources"),
    QStringLiteral("notes"),
};

// Reads the cells of one row into a record; the first fault ends it.
class RowReader {
public:
    RowReader(const TsvTable& table, const TsvRow& row) : Table(table), Row(row) {}

    QString Text(const char* column) const {
        return TsvCell(Table, Row, QString::fromLatin1(column));
    }

    // None can mean an empty cell or an unreadable one; only Error tells the two apart. A fault
    // found earlier in the row is kept.
    std::optional<double> Number(const char* column) {
        const TsvNumber number =
            TsvCellNumber(Table, Row, QString::fromLatin1(column), CatalogueFileName);
        if (!number.Error.isEmpty() && Error.isEmpty())
            Error = number.Error;
        return number.Value;
    }

    // The 0.0 returned for a missing value is only a filler: Error is set by then, and ReadRule
    // discards the record. Where Number has already noted a malformed cell, Fail leaves that more
    // precise message in place.
    double Required(const char* column) {
        const std::optional<double> value = Number(column);
        if (!value)
            Fail(column, QCoreApplication::translate("DocumentCatalogue", "fehlt"));
        return value.value_or(0.0);
    }

    // Both ends or neither; the smaller first.
    std::optional<MmBand> Band(const char* minColumn, const char* maxColumn) {
        const std::optional<double> min = Number(minColumn);
        const std::optional<double> max = Number(maxColumn);
        if (!min && !max)
            return std::nullopt;
        // The message names the empty side: with a minimum given and no maximum it points at
        // maxColumn.
        if (!min || !max) {
            Fail(min ? maxColumn : minColumn,
                 QCoreApplication::translate("DocumentCatalogue",
                                             "fehlt, die Gegenseite ist angegeben"));
            return std::nullopt;
        }
        // Equal ends pass and give a band of zero width.
        if (*min > *max) {
            Fail(maxColumn,
                 QCoreApplication::translate("DocumentCatalogue", "ist kleiner als das Minimum"));
            return std::nullopt;
        }
        return MmBand{*min, *max};
    }

    // Keeps the first fault and ignores the rest, so callers may go on reading without checking
    // after each cell. Column and text go into one arg() call, which fills %3 and %4 in a single
    // pass; a percent sign in either is not taken for a placeholder.
    void Fail(const char* column, const QString& what) {
        if (Error.isEmpty())
            Error =
                QCoreApplication::translate("DocumentCatalogue", "%1, Zeile %2, Spalte „%3“ %4.")
                    .arg(CatalogueFileName)
                    .arg(Row.Line)
                    .arg(QString::fromLatin1(column), what);
    }

    QString Error;

private:
    // Only references are held, so table and row must outlive the reader; ReadRule keeps it as a
    // local for one row.
    const TsvTable& Table;
    const TsvRow& Row;
};

// Reads every cell first and looks at the collected error only at the end. Since the first fault
// wins, the order of the calls decides which one is reported: an empty document name is named
// before a missing photo width.
std::optional<DocumentRule> ReadRule(const TsvTable& table, const TsvRow& row, QString& error) {
    RowReader cells(table, row);
    DocumentRule rule;
    rule.Country = cells.Text("country");
    rule.CountryNameDe = cells.Text("country_name_de");
    rule.Document = cells.Text("document");
    rule.DocumentDe = cells.Text("document_de");
    for (const char* column : {"country", "country_name_de", "document", "document_de"})
        if (cells.Text(column).isEmpty())
            cells.Fail(column, QCoreApplication::translate("DocumentCatalogue", "ist leer"));
    rule.WidthMm = cells.Required("photo_width_mm");
    rule.HeightMm = cells.Required("photo_height_mm");
    rule.FaceHeightMm = cells.Band("face_height_min_mm", "face_height_max_mm");
    rule.EyeLineMm = cells.Band("eye_line_min_mm", "eye_line_max_mm");
    // An empty cell leaves MinDpi unset, which is not a fault. A value such as 300.5 is refused,
    // and the bounds keep the conversion to int in range.
    if (const std::optional<double> dpi = cells.Number("dpi_min")) {
        if (*dpi != std::floor(*dpi) || *dpi < 1 || *dpi > 100000)
            cells.Fail("dpi_min", QCoreApplication::translate("DocumentCatalogue",
                                                              "ist keine ganze Auflösung"));
        else
            rule.MinDpi = int(*dpi);
    }
    rule.Background = cells.Text("background");
    rule.OfficialSource = cells.Text("official_source");
    rule.Notes = cells.Text("notes");
    // Both flags have no column of their own but are derived from the notes. This marker must be
    // in capitals, while the office phrases match in any case.
    rule.Uncertain = rule.Notes.contains(QStringLiteral("UNCERTAIN"));
    rule.PhotographedAtOffice = NotesSayPhotographedAtOffice(rule.Notes);
    if (!cells.Error.isEmpty()) {
        error = cells.Error;
        return std::nullopt;
    }
    return rule;
}

} // namespace

// Both halves are translated on each call rather than stored, so the label follows a change of the
// program's language.
QString DocumentRule::Label() const {
    return CountryName(Country, CountryNameDe) + QStringLiteral(" – ") +
           DocumentKindName(DocumentDe);
}

QString DocumentRule::GermanLabel() const {
    return CountryNameDe + QStringLiteral(" – ") + DocumentDe;
}

bool DocumentRule::Is(const char* country, const char* document) const {
    return Country == QLatin1String(country) && Document == QLatin1String(document);
}

// Walks the rules in file order with exact, case-sensitive keys; null if there is none. In a
// parsed catalogue at most one rule can match, as repeated pairs are refused. The pointer is good
// only while Rules stays unchanged.
const DocumentRule* DocumentCatalogue::Find(const QString& country, const QString& document) const {
    for (const DocumentRule& rule : Rules)
        if (rule.Country == country && rule.Document == document)
            return &rule;
    return nullptr;
}

// simplified() trims the query and turns inner runs of white space into single blanks, so "  pass
// de " gives the words "pass" and "de". A rule must satisfy all of them, each word on its own. An
// empty query has no words, all_of is then true, and the complete catalogue comes back in file
// order.
std::vector<const DocumentRule*> DocumentCatalogue::Search(const QString& query) const {
    std::vector<SearchWord> words;
    for (const QString& word : query.simplified().split(u' ', Qt::SkipEmptyParts))
        words.emplace_back(word);
    std::vector<const DocumentRule*> found;
    for (const DocumentRule& rule : Rules)
        if (std::all_of(words.begin(), words.end(),
                        [&rule](const SearchWord& word) { return word.Finds(rule); }))
            found.push_back(&rule);
    return found;
}

bool NotesSayPhotographedAtOffice(const QString& notes) {
    // The catalogue's wording for a photo the issuing office takes itself.
    // Phrases about other documents of a country ("Mexican passports: photo
    // taken at the SRE office") are deliberately not among them.
    static const QString phrases[] = {
        QStringLiteral("live capture"),
        QStringLiteral("photo is taken at the office"),
        QStringLiteral("photo is captured at the"),
        QStringLiteral("photograph the applicant"),
        QStringLiteral("photographs applicants"),
        QStringLiteral("photograph applicants"),
        QStringLiteral("captures biometrics at"),
        QStringLiteral("Passport office captures the image"),
    };
    // One phrase found anywhere in the notes is enough. A phrase added to the list therefore
    // changes PhotographedAtOffice for every row that contains it, so it should be checked against
    // the whole catalogue.
    for (const QString& phrase : phrases)
        if (notes.contains(phrase, Qt::CaseInsensitive))
            return true;
    return false;
}

DocumentCatalogueResult ParseDocumentCatalogue(const QByteArray& tsv) {
    DocumentCatalogueResult result;
    const TsvResult parsed = ParseTsv(tsv, CatalogueColumns, CatalogueFileName);
    if (!parsed.Table) {
        result.Error = parsed.Error;
        return result;
    }
    DocumentCatalogue catalogue;
    catalogue.Rules.reserve(parsed.Table->Rows.size());
    for (const TsvRow& row : parsed.Table->Rows) {
        // The error goes straight into result.Error. The early returns below leave
        // result.Catalogue unset, so no partly filled catalogue gets out.
        std::optional<DocumentRule> rule = ReadRule(*parsed.Table, row, result.Error);
        if (!rule)
            return result;
        // Asked before the new rule is added, so it is compared with the earlier rows only. This
        // check is what makes a country and document pair a unique key for Find.
        if (catalogue.Find(rule->Country, rule->Document)) {
            result.Error = QCoreApplication::translate(
                               "DocumentCatalogue", "%1, Zeile %2: %3/%4 steht doppelt im Katalog.")
                               .arg(CatalogueFileName)
                               .arg(row.Line)
                               .arg(rule->Country, rule->Document);
            return result;
        }
        catalogue.Rules.push_back(std::move(*rule));
    }
    result.Catalogue = std::move(catalogue);
    return result;
}

const DocumentCatalogueResult& BuiltInDocumentCatalogue() {
    // The result is const and lives until the program ends, so pointers that Find or Search take
    // from it stay valid for the run. A failed load is kept too and not tried again.
    static const DocumentCatalogueResult catalogue = [] {
        QFile file(QStringLiteral(":/pixamund/documents/documents.tsv"));
        if (!file.open(QIODevice::ReadOnly)) {
            DocumentCatalogueResult missing;
            missing.Error = QCoreApplication::translate("DocumentCatalogue",
                                                        "Der Dokumentkatalog fehlt im Programm.");
            return missing;
        }
        return ParseDocumentCatalogue(file.readAll());
    }();
    return catalogue;
}

} // namespace pix
