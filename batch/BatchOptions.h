// What one run of the batch tool is asked to do: the command line read into a
// plain record, every value checked before any file is opened.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace pix {

struct DocumentRule;
struct PaperSize;

// The framing with --no-align, in the editor's own units: the zoom edit's
// percent and the image's offsets on the photo in millimetres. The defaults
// are the editor's framing of a freshly opened image (width = photo width,
// top-left corner on the frame's).
struct GivenFraming {
    int ZoomPercent = 100;
    double OffsetXMm = 0.0;
    double OffsetYMm = 0.0;
};

struct BatchOptions {
    // nullptr: "Freie Größe", 35 x 45 mm with the standard template.
    const DocumentRule* Document = nullptr;
    int Dpi = 600;
    int FilterIndex = 6; // the save filter's "*.jpg" entry
    const PaperSize* Sheet = nullptr;
    bool Online = false;
    bool Align = true;
    bool Checks = true;    // the face search and the panel's lines
    bool BestUse = false;  // the sheet's "Beste Ausnutzung"
    bool CutMarks = false; // the sheet's "Schnittmarken"
    GivenFraming Framing;
    QString OutDir;     // absolute
    QString ReportFile; // absolute
    int Jobs = 1;
    bool Timings = false;
    bool ListDocuments = false;
    QStringList Files; // as given
};

struct ParsedOptions {
    std::optional<BatchOptions> Options; // none: Error, or help/version shown
    QString Error;                       // in the user's language
    QString Text;                        // --help / --version / --list-documents output
    bool ExitAtOnce = false;             // help or version: print Text, exit 0
};

// The document's key on the command line: country code, '-', the
// catalogue's document key ("DE-passport", "US-visa", "GB-id_card").
QString DocumentKey(const DocumentRule& rule);
// The label used in output names: the key, or "35x45" for "Freie Größe".
QString DocumentNameForFiles(const DocumentRule* rule);
// "10x15", "4x6in", "A4" for the photo paper's name.
QString PaperKey(const PaperSize& paper);
// The save filter's entry (1-based) for an entry's text or an extension
// ("jpg", ".PNG", "TIFF-Bild (*.tif)"); none when there is no such entry.
std::optional<int> SaveFilterEntry(const QString& text);
// Every document key with its German label, one a line.
QString DocumentList();

// Reads arguments (arguments[0] is the program). currentDir resolves --out;
// cores is the default of --jobs.
ParsedOptions ParseBatchOptions(const QStringList& arguments, const QString& currentDir, int cores);

} // namespace pix
