// Pixel sizes and file-size limits of online applications where known
// (data/documents-digital.tsv, compiled in), one plain record per row.
#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace pix {

struct DigitalPhotoRule {
    QString Country;
    QString Document;
    int MinWidthPx = 0;
    int MinHeightPx = 0;
    std::optional<int> MaxWidthPx; // none: no maximum given
    std::optional<int> MaxHeightPx;
    std::optional<qint64> MinBytes; // KB in the file = 1024 bytes
    std::optional<qint64> MaxBytes;
    QString Colour;
    QString Source;
    QString Notes;
};

struct DigitalPhotoRules {
    std::vector<DigitalPhotoRule> Rules;
    const DigitalPhotoRule* Find(const QString& country, const QString& document) const;
};

struct DigitalPhotoRulesResult {
    std::optional<DigitalPhotoRules> Rules;
    QString Error; // German, naming line and column; empty on success
};

DigitalPhotoRulesResult ParseDigitalPhotoRules(const QByteArray& tsv);
const DigitalPhotoRulesResult& BuiltInDigitalPhotoRules();

} // namespace pix
