// What an online application asks of a photo file: its pixel size and its
// file size, per document, read from the table built into the program
// (documents-digital.tsv, one row per country and document).
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <string_view>
#include <vector>

namespace pix {

// 0 for a bound the document does not give.
struct OnlinePhotoRule {
    int minW = 0, minH = 0, maxW = 0, maxH = 0;
    qint64 minBytes = 0, maxBytes = 0;
};

struct OnlinePhotoDocument {
    QString Country;  // ISO code as in the table: "US"
    QString Document; // "visa", "passport", "e_visa"
    OnlinePhotoRule Rule;
};

// A table's rule as bytes. The tables give kilobytes without saying which:
// the upper bound is read as 1000 bytes a kilobyte and the lower as 1024, so
// that a file within both meets either reading.
qint64 MaxKilobytesToBytes(qint64 kilobytes);
qint64 MinKilobytesToBytes(qint64 kilobytes);

// The rows of a documents-digital table (tab-separated, header row naming
// the columns). Rows whose numbers do not read are left out.
std::vector<OnlinePhotoDocument> ParseOnlinePhotoDocuments(std::string_view table);

// The built-in table's rows, read once.
const std::vector<OnlinePhotoDocument>& OnlinePhotoDocuments();

// The rule of one document of the built-in table, if it has one.
std::optional<OnlinePhotoRule> OnlinePhotoRuleFor(const QString& country, const QString& document);

} // namespace pix
