// What an online application asks of a photo file, its pixel size and its
// file size, per document: the built-in rules for online applications
// (DigitalPhotoRules) as the online dialog fills them in.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace pix {

struct DigitalPhotoRule;

// 0 for a bound the document does not give.
struct OnlinePhotoRule {
    int minW = 0, minH = 0, maxW = 0, maxH = 0;
    qint64 minBytes = 0, maxBytes = 0;
};

struct OnlinePhotoDocument {
    QString Country;  // ISO code as in the rules: "US"
    QString Document; // "visa", "passport", "e_visa"
    QString Label;    // "Vereinigte Staaten – Visum"; in English "United States – Visa"
    OnlinePhotoRule Rule;
};

// The rules give kilobytes without saying which: the upper bound is read as
// 1000 bytes a kilobyte and the lower as 1024, so that a file within both
// meets either reading.
qint64 MaxKilobytesToBytes(qint64 kilobytes);
qint64 MinKilobytesToBytes(qint64 kilobytes);

// A rule's bounds in that reading.
OnlinePhotoRule OnlinePhotoRuleOf(const DigitalPhotoRule& rule);

// Every built-in rule with its label (the document catalogue's where it has
// the document), in the rules' order; read once, so the labels are in the
// language of the first call (the program's, chosen at start).
const std::vector<OnlinePhotoDocument>& OnlinePhotoDocuments();

// The rule of one document, if the built-in rules have one: what the
// document chosen in the main window fills in.
std::optional<OnlinePhotoRule> OnlinePhotoRuleFor(const QString& country, const QString& document);

} // namespace pix
