#include "output/core/OnlinePhotoRule.h"

#include <QFile>
#include <QList>
#include <QStringList>
#include <limits>

namespace pix {

namespace {

constexpr qint64 KilobytesLimit = std::numeric_limits<qint64>::max() / 1024;

// An empty field is 0 (not given); nullopt for anything else that is no
// whole number from 0 on.
std::optional<qint64> Number(const QString& field) {
    const QString text = field.trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < 0 || value > KilobytesLimit)
        return std::nullopt;
    return value;
}

} // namespace

qint64 MaxKilobytesToBytes(qint64 kilobytes) {
    return kilobytes * 1000;
}

qint64 MinKilobytesToBytes(qint64 kilobytes) {
    return kilobytes * 1024;
}

std::vector<OnlinePhotoDocument> ParseOnlinePhotoDocuments(std::string_view table) {
    std::vector<OnlinePhotoDocument> rows;
    const QStringList lines =
        QString::fromUtf8(table.data(), qsizetype(table.size())).split(QLatin1Char('\n'));
    if (lines.isEmpty())
        return rows;
    const QStringList header = lines.front().trimmed().split(QLatin1Char('\t'));
    const auto column = [&](const char* name) {
        return header.indexOf(QLatin1String(name));
    };
    const qsizetype country = column("country"), document = column("document");
    const qsizetype numbers[] = {column("min_width_px"), column("min_height_px"),
                                 column("max_width_px"), column("max_height_px"),
                                 column("min_kb"),       column("max_kb")};
    for (const qsizetype index : numbers)
        if (index < 0)
            return rows;
    if (country < 0 || document < 0)
        return rows;
    for (qsizetype line = 1; line < lines.size(); ++line) {
        QString text = lines[line];
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        if (text.trimmed().isEmpty())
            continue;
        const QStringList fields = text.split(QLatin1Char('\t'));
        qint64 values[6] = {};
        bool readable = true;
        for (int i = 0; i < 6 && readable; ++i) {
            const std::optional<qint64> value =
                numbers[i] < fields.size() ? Number(fields[numbers[i]]) : qint64(0);
            readable = value.has_value() && (i >= 4 || *value <= std::numeric_limits<int>::max());
            values[i] = value.value_or(0);
        }
        if (!readable || country >= fields.size() || document >= fields.size())
            continue;
        OnlinePhotoDocument row;
        row.Country = fields[country].trimmed();
        row.Document = fields[document].trimmed();
        row.Rule = {int(values[0]),
                    int(values[1]),
                    int(values[2]),
                    int(values[3]),
                    MinKilobytesToBytes(values[4]),
                    MaxKilobytesToBytes(values[5])};
        rows.push_back(std::move(row));
    }
    return rows;
}

const std::vector<OnlinePhotoDocument>& OnlinePhotoDocuments() {
    static const std::vector<OnlinePhotoDocument> rows = [] {
        QFile file(QStringLiteral(":/output/documents-digital.tsv"));
        if (!file.open(QIODevice::ReadOnly))
            return std::vector<OnlinePhotoDocument>{};
        const QByteArray bytes = file.readAll();
        return ParseOnlinePhotoDocuments(std::string_view(bytes.constData(), bytes.size()));
    }();
    return rows;
}

std::optional<OnlinePhotoRule> OnlinePhotoRuleFor(const QString& country, const QString& document) {
    for (const OnlinePhotoDocument& row : OnlinePhotoDocuments())
        if (row.Country.compare(country, Qt::CaseInsensitive) == 0 &&
            row.Document.compare(document, Qt::CaseInsensitive) == 0)
            return row.Rule;
    return std::nullopt;
}

} // namespace pix
