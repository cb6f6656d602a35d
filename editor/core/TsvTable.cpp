/*
 * Turns tab-separated text into a header plus rows, then serves single cells by column name as
 * trimmed text or as a number. ParseTsv stops at the first fault and reports it as a translated
 * message in Error instead of throwing. TsvCellNumber reads through TsvCell, so both share its
 * lookup and trimming.
 */
#include "editor/core/TsvTable.h"

#include <QCoreApplication>
#include <cmath>

namespace pix {

TsvResult ParseTsv(const QByteArray& text, const QStringList& requiredColumns,
                   const QString& fileName) {
    TsvResult result;
    const QStringList lines = QString::fromUtf8(text).split(u'\n');
    TsvTable table;
    bool haveHeader = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // Without this, CRLF text would leave the last header cell as "Name\r", which matches no
        // required column.
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Trimming strips tabs too, so a row of nothing but tabs is skipped, not counted as empty
        // cells.
        if (line.trimmed().isEmpty())
            continue;
        const int lineNumber = int(i) + 1;
        QStringList cells = line.split(u'\t');
        if (!haveHeader) {
            table.Header = cells;
            haveHeader = true;
            for (const QString& column : requiredColumns)
                if (!table.Header.contains(column)) {
                    result.Error = QCoreApplication::translate(
                                       "TsvTable", "%1: Die Spalte „%2“ fehlt in der Kopfzeile.")
                                       .arg(fileName, column);
                    return result;
                }
            continue;
        }
        // TsvCell indexes Cells by header position without a bounds check and relies on this
        // equality.
        if (cells.size() != table.Header.size()) {
            result.Error =
                QCoreApplication::translate("TsvTable", "%1, Zeile %2: %3 Felder statt %4.")
                    .arg(fileName)
                    .arg(lineNumber)
                    .arg(cells.size())
                    .arg(table.Header.size());
            return result;
        }
        table.Rows.push_back({lineNumber, std::move(cells)});
    }
    if (!haveHeader) {
        result.Error =
            QCoreApplication::translate("TsvTable", "%1: Die Datei ist leer.").arg(fileName);
        return result;
    }
    result.Table = std::move(table);
    return result;
}

QString TsvCell(const TsvTable& table, const TsvRow& row, const QString& column) {
    // An unknown column reads like an empty cell, so TsvCellNumber then returns neither Value nor
    // Error.
    const int index = table.Column(column);
    return index < 0 ? QString() : row.Cells[index].trimmed();
}

TsvNumber TsvCellNumber(const TsvTable& table, const TsvRow& row, const QString& column,
                        const QString& fileName) {
    TsvNumber number;
    const QString cell = TsvCell(table, row, column);
    if (cell.isEmpty())
        return number;
    bool ok = false;
    const double value = cell.toDouble(&ok); // C locale: a decimal point
    if (!ok || !std::isfinite(value)) {
        number.Error = QCoreApplication::translate(
                           "TsvTable", "%1, Zeile %2, Spalte „%3“: „%4“ ist keine Zahl.")
                           .arg(fileName)
                           .arg(row.Line)
                           .arg(column, cell);
        return number;
    }
    number.Value = value;
    return number;
}

} // namespace pix
