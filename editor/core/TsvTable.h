// A tab-separated UTF-8 table with a header row, split once into cells by
// column name; shared by the document catalogues' parsers.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace pix {

struct TsvRow {
    int Line = 0; // 1-based line in the file (the header is line 1)
    QStringList Cells;
};

struct TsvTable {
    QStringList Header;
    std::vector<TsvRow> Rows;
    int Column(const QString& name) const { return int(Header.indexOf(name)); }
};

struct TsvResult {
    std::optional<TsvTable> Table;
    QString Error;
};

// Fails when a column of requiredColumns is missing, or a row has another
// number of cells than the header. Blank lines are skipped.
TsvResult ParseTsv(const QByteArray& text, const QStringList& requiredColumns,
                   const QString& fileName);

// A cell read as a number: none for an empty cell; Error set for anything
// else that is not a finite decimal number (a point, not a comma).
struct TsvNumber {
    std::optional<double> Value;
    QString Error;
};
TsvNumber TsvCellNumber(const TsvTable& table, const TsvRow& row, const QString& column,
                        const QString& fileName);

QString TsvCell(const TsvTable& table, const TsvRow& row, const QString& column);

} // namespace pix
