/*
 * Builds the CSV text in memory and hands it to SaveEncodedFile as bytes. One table of columns
 * drives both the header and the rows: the header takes its keys through CheckColumnKeys, and each
 * row looks up its checks by the same index. A row therefore has as many cells as the header, even
 * when a job delivered fewer checks.
 */
#include "batch/BatchReport.h"

#include "platform/pelmora/Pelmora2.h"

#include <iterator>
#include <string>

namespace pix {

namespace {

// The columns of the panel's lines, in its order (German names beside).
struct CheckColumn {
    const char* LineName;
    const char* Key;
};
// The position binds a key to its check: entry i heads the value of Checks[i]. Reordering or
// inserting here without the same change in the panel's lines puts values under the wrong heading.
constexpr CheckColumn CheckColumns[] = {
    {"Gesichtshöhe", "face_height"},
    {"Augenlinie", "eye_line"},
    {"Mitte", "centring"},
    {"Neigung", "tilt"},
    {"Auflösung", "resolution"},
    {"Hintergrund", "background"},
    {"Schärfe", "sharpness"},
    {"Augen", "eyes_open"},
    {"Mund", "mouth_closed"},
    {"Kopf", "head_turn"},
    {"Licht", "light"},
};

// Quotes a cell only if it holds a comma, a quote or a line break. Inner quotes are doubled before
// the outer pair is added, otherwise the outer ones would be doubled too: a "b",c becomes "a
// ""b"",c".
QString Field(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The panel's lines come in its fixed order, whatever their language.
const MeasurementLine* LineAt(const JobResult& result, std::size_t index) {
    // A result with fewer checks gives nullptr here, which ReportCsv writes as two empty cells.
    return index < result.Checks.size() ? &result.Checks[index] : nullptr;
}

} // namespace

const QStringList& CheckColumnKeys() {
    // Built once on the first call, so the returned reference stays valid until the program ends.
    static const QStringList keys = [] {
        QStringList list;
        for (const CheckColumn& column : CheckColumns)
            list << QString::fromLatin1(column.Key);
        return list;
    }();
    return keys;
}

QString StatusKey(JobStatus status) {
    switch (status) {
    case JobStatus::Ok:
        return QStringLiteral("ok");
    case JobStatus::Warn:
        return QStringLiteral("warn");
    case JobStatus::Error:
        break;
    }
    return QStringLiteral("error");
}

QByteArray ReportCsv(const std::vector<JobResult>& results) {
    QStringList header{QStringLiteral("file"), QStringLiteral("output"), QStringLiteral("sheet"),
                       QStringLiteral("status")};
    for (const QString& key : CheckColumnKeys())
        header << key << key + QStringLiteral("_verdict");
    header << QStringLiteral("message");
    QString text = header.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (const JobResult& result : results) {
        // value() gives an empty string for an index past the end, so a job without a sheet, or
        // without any output, leaves those cells blank.
        QStringList row{Field(result.Input), Field(result.Outputs.value(0)),
                        Field(result.Outputs.value(1)), StatusKey(result.Status)};
        for (std::size_t i = 0; i < std::size(CheckColumns); ++i) {
            const MeasurementLine* line = LineAt(result, i);
            // Every verdict other than Pass is written as "warn".
            row << (line ? Field(line->Value) : QString())
                << (line ? (line->Mark == Verdict::Pass ? QStringLiteral("ok")
                                                        : QStringLiteral("warn"))
                         : QString());
        }
        row << Field(result.Message);
        text += row.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

// The reason is set only on failure, and the caller may pass nullptr for it.
bool WriteReport(const QString& file, const std::vector<JobResult>& results, QString* reason) {
    const QByteArray csv = ReportCsv(results);
    const std::vector<std::uint8_t> bytes(csv.begin(), csv.end());
    std::string message;
    if (SaveEncodedFile(bytes, file.toUtf8().constData(), &message))
        return true;
    if (reason != nullptr)
        *reason = QString::fromStdString(message);
    return false;
}

} // namespace pix
