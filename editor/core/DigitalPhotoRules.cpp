/*
 * Turns the tab-separated table of online-application limits into records and looks them up by
 * country and document. ParseDigitalPhotoRules lets ParseTsv split the text, then reads each row
 * through WholeCell and checks the row as a whole before it is kept. The first fault ends the
 * parse, and the rows read up to then are dropped with it. BuiltInDigitalPhotoRules runs the same
 * parse once over the compiled-in table and keeps the outcome, good or bad, for the run.
 */
#include "editor/core/DigitalPhotoRules.h"

#include "editor/core/TsvTable.h"

#include <QCoreApplication>
#include <QFile>
#include <cmath>

namespace pix {

namespace {

const QString DigitalFileName = QStringLiteral("documents-digital.tsv");

// A whole, positive count from a cell; none for an empty cell.
std::optional<qint64> WholeCell(const TsvTable& table, const TsvRow& row, const char* column,
                                QString& error) {
    const QString name = QString::fromLatin1(column);
    const TsvNumber number = TsvCellNumber(table, row, name, DigitalFileName);
    if (!number.Error.isEmpty()) {
        // The caller passes one error string through all six count columns, so only the first
        // fault of a row is kept and later ones don't overwrite it.
        if (error.isEmpty())
            error = number.Error;
        return std::nullopt;
    }
    // No error is set here: whether a cell may be empty is decided by the caller, which insists on
    // the two minimum sizes only.
    if (!number.Value)
        return std::nullopt;
    // 2.5 fails because its floor is 2, and 0 fails as too small. The upper end keeps the caller's
    // int() conversions in range, and 1e9 KB times 1024 still fits a qint64.
    if (*number.Value != std::floor(*number.Value) || *number.Value < 1 || *number.Value > 1e9) {
        if (error.isEmpty())
            error =
                QCoreApplication::translate("DigitalPhotoRules",
                                            "%1, Zeile %2, Spalte „%3“: keine ganze positive Zahl.")
                    .arg(DigitalFileName)
                    .arg(row.Line)
                    .arg(name);
        return std::nullopt;
    }
    return qint64(*number.Value);
}

} // namespace

// Compares both keys exactly, case included, and returns the first match in file order, or null.
// The pointer leads into Rules, so it holds only as long as that vector is neither changed nor
// destroyed.
const DigitalPhotoRule* DigitalPhotoRules::Find(const QString& country,
                                                const QString& document) const {
    for (const DigitalPhotoRule& rule : Rules)
        if (rule.Country == country && rule.Document == document)
            return &rule;
    return nullptr;
}

DigitalPhotoRulesResult ParseDigitalPhotoRules(const QByteArray& tsv) {
    DigitalPhotoRulesResult result;
    const QStringList columns = {
        QStringLiteral("country"),      QStringLiteral("document"),
        QStringLiteral("min_width_px"), QStringLiteral("min_height_px"),
        QStringLiteral("max_width_px"), QStringLiteral("max_height_px"),
        QStringLiteral("min_kb"),       QStringLiteral("max_kb"),
        QStringLiteral("colour"),       QStringLiteral("source"),
        QStringLiteral("notes"),
    };
    const TsvResult parsed = ParseTsv(tsv, columns, DigitalFileName);
    if (!parsed.Table) {
        result.Error = parsed.Error;
        return result;
    }
    const TsvTable& table = *parsed.Table;
    DigitalPhotoRules rules;
    for (const TsvRow& row : table.Rows) {
        QString error;
        DigitalPhotoRule rule;
        rule.Country = TsvCell(table, row, QStringLiteral("country"));
        rule.Document = TsvCell(table, row, QStringLiteral("document"));
        const std::optional<qint64> minWidth = WholeCell(table, row, "min_width_px", error);
        const std::optional<qint64> minHeight = WholeCell(table, row, "min_height_px", error);
        const std::optional<qint64> maxWidth = WholeCell(table, row, "max_width_px", error);
        const std::optional<qint64> maxHeight = WholeCell(table, row, "max_height_px", error);
        const std::optional<qint64> minKb = WholeCell(table, row, "min_kb", error);
        const std::optional<qint64> maxKb = WholeCell(table, row, "max_kb", error);
        // Runs only when no cell was malformed; otherwise a mistyped minimum, which also comes
        // back as none, would be reported as missing. Passing it is what allows minWidth and
        // minHeight to be dereferenced from here on.
        if (error.isEmpty() &&
            (rule.Country.isEmpty() || rule.Document.isEmpty() || !minWidth || !minHeight))
            error = QCoreApplication::translate(
                        "DigitalPhotoRules",
                        "%1, Zeile %2: Land, Dokument und Mindestgröße sind nötig.")
                        .arg(DigitalFileName)
                        .arg(row.Line);
        // A maximum equal to its minimum is allowed and means a fixed size, such as 600 to 600.
        // Limits left empty are not compared.
        if (error.isEmpty() &&
            ((maxWidth && *maxWidth < *minWidth) || (maxHeight && *maxHeight < *minHeight) ||
             (minKb && maxKb && *maxKb < *minKb)))
            error =
                QCoreApplication::translate("DigitalPhotoRules",
                                            "%1, Zeile %2: ein Maximum liegt unter seinem Minimum.")
                    .arg(DigitalFileName)
                    .arg(row.Line);
        if (!error.isEmpty()) {
            // result.Rules is still unset here, so a caller sees no rules at all rather than the
            // rows before the faulty one.
            result.Error = error;
            return result;
        }
        rule.MinWidthPx = int(*minWidth);
        rule.MinHeightPx = int(*minHeight);
        if (maxWidth)
            rule.MaxWidthPx = int(*maxWidth);
        if (maxHeight)
            rule.MaxHeightPx = int(*maxHeight);
        // The multiplication is done in qint64: 240 KB become 245760 bytes. An empty cell leaves
        // the optional unset instead of storing a limit of 0.
        if (minKb)
            rule.MinBytes = *minKb * 1024;
        if (maxKb)
            rule.MaxBytes = *maxKb * 1024;
        rule.Colour = TsvCell(table, row, QStringLiteral("colour"));
        rule.Source = TsvCell(table, row, QStringLiteral("source"));
        rule.Notes = TsvCell(table, row, QStringLiteral("notes"));
        rules.Rules.push_back(std::move(rule));
    }
    result.Rules = std::move(rules);
    return result;
}

const DigitalPhotoRulesResult& BuiltInDigitalPhotoRules() {
    // A function-local static is initialised once, even with several threads calling. An error
    // text therefore stays in the language that was active at the first call.
    static const DigitalPhotoRulesResult rules = [] {
        QFile file(QStringLiteral(":/pixamund/documents/documents-digital.tsv"));
        if (!file.open(QIODevice::ReadOnly)) {
            DigitalPhotoRulesResult missing;
            missing.Error = QCoreApplication::translate(
                "DigitalPhotoRules", "Die Regeln für Online-Anträge fehlen im Programm.");
            return missing;
        }
        return ParseDigitalPhotoRules(file.readAll());
    }();
    return rules;
}

} // namespace pix
