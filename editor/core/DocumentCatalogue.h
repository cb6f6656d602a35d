// The documents whose photo rules the program knows: one plain record per row
// of the catalogue (data/documents.tsv, compiled in as a resource), parsed
// once. Empty cells are "not specified" and stay empty optionals.
#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace pix {

// A band of lengths in photo millimetres, both ends given.
struct MmBand {
    double Min = 0.0;
    double Max = 0.0;
    double Middle() const { return (Min + Max) / 2.0; }
};

struct DocumentRule {
    QString Country;       // ISO 3166 code; "XX" for the ICAO default
    QString CountryNameDe; // "Deutschland"
    QString Document;      // stable key: passport, id_card, visa, ...
    QString DocumentDe;    // "Reisepass"
    double WidthMm = 0.0;  // inch sizes already in mm (2 in = 50.8)
    double HeightMm = 0.0;
    std::optional<MmBand> FaceHeightMm; // chin to crown
    std::optional<MmBand> EyeLineMm;    // eye line above the photo's bottom edge
    std::optional<int> MinDpi;
    QString Background;
    QString OfficialSource; // may be empty
    QString Notes;
    bool Uncertain = false;            // values derived or unconfirmed
    bool PhotographedAtOffice = false; // the issuing office takes the photo itself

    // What the choice shows, in the program's language: "Deutschland –
    // Reisepass", in English "Germany – Passport".
    QString Label() const;
    // The catalogue's own German label, whatever the language.
    QString GermanLabel() const;
    bool Is(const char* country, const char* document) const;
};

struct DocumentCatalogue {
    std::vector<DocumentRule> Rules; // in the file's order

    const DocumentRule* Find(const QString& country, const QString& document) const;
    // Rules found by every word of the query (case-insensitive): in the
    // label in the program's language or in German, or in the row's other
    // names (DocumentSearch.h).
    std::vector<const DocumentRule*> Search(const QString& query) const;
};

struct DocumentCatalogueResult {
    std::optional<DocumentCatalogue> Catalogue;
    QString Error; // German, naming line and column; empty on success
};

// Parses the catalogue's text (tab-separated UTF-8, header row). A malformed
// row fails the whole parse with its line and column named.
DocumentCatalogueResult ParseDocumentCatalogue(const QByteArray& tsv);

// The compiled-in catalogue, parsed on first use and kept for the run.
const DocumentCatalogueResult& BuiltInDocumentCatalogue();

// Whether a row's notes say the office takes the photo itself: a "live
// capture" or one of the phrases the catalogue uses for it.
bool NotesSayPhotographedAtOffice(const QString& notes);

} // namespace pix
