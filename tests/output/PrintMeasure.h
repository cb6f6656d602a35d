// Measures printed PDF output with poppler's tools: the embedded images' pixel
// sizes and resolutions (pdfimages -list), and where dark areas lie on the
// page (pdftoppm at 1200 dpi), in millimetres from the paper's top-left corner.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace pix::test {

// Empty when pdfimages and pdftoppm can both be run; otherwise why not.
QString PopplerMissing();

struct PdfImage {
    int Page = 0;
    int Width = 0;
    int Height = 0;
    int XPpi = 0;
    int YPpi = 0;
    int ObjectId = 0;
};
// Every image drawn in the PDF, in drawing order (one line per placement).
std::vector<PdfImage> ListPdfImages(const QString& pdf);

struct MmSpan {
    double From = 0.0; // mm from the paper's left (or top) edge
    double To = 0.0;
    double Length() const { return To - From; }
};

struct DarkLayout {
    std::vector<MmSpan> Columns; // runs of columns holding dark pixels, left to right
    std::vector<MmSpan> Rows;    // runs of rows holding dark pixels, top to bottom
    // Whether the pixel at (xMm, yMm) is dark.
    std::function<bool(double xMm, double yMm)> DarkAt;
};

// Renders the top-left widthMm x heightMm of page 1 at 1200 dpi in grey and
// finds the dark (below half grey) columns and rows. nullopt when pdftoppm
// fails.
std::optional<DarkLayout> MeasureDarkAreas(const QString& pdf, double widthMm, double heightMm);

inline constexpr int MeasureDpi = 1200;

} // namespace pix::test
