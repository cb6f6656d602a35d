// Sheets on photo paper: the paper sizes offered, the best use of the paper
// (turned when more copies fit, copies centred) and the cut marks outside
// the copies. Pure integer maths over SheetLayout, no drawing.
#pragma once

#include "output/core/SheetLayout.h"

#include <functional>
#include <span>

namespace pix {

// The sheet dialog's choices beside its four values; the defaults are the
// plain sheet: copies from (m, m), no marks.
struct SheetOptions {
    bool CutMarks = false; // "Schnittmarken"
    bool BestUse = false;  // "Beste Ausnutzung"
};

// A photo paper, upright (the shorter side across).
struct PaperSize {
    const char* Name; // as the paper choice shows it (UTF-8)
    double WidthMm;
    double HeightMm;
};

// 10 x 15 cm, 9 x 13 cm, 13 x 18 cm, 4 x 6 in, 5 x 7 in, A6, A5, A4.
std::span<const PaperSize> PhotoPapers();

// The placement of the copies: with best use the paper is turned when that
// holds more copies, and the block of copies is centred on it; otherwise the
// plain placement from (m, m).
SheetPlacement ArrangeSheet(const SheetPixels& layout, bool bestUse);

// Cut marks at dpi: each mark is a thin bar on a cut line (a copy's edge), in
// the strips between the block of copies and the sheet's edges, kept
// CutMarkClearance away from the block so that none touches a photo.
struct CutMarkSize {
    std::int64_t Thickness; // across the cut line
    std::int64_t Length;    // along it, at most
    std::int64_t Clearance; // from the block of copies
};
CutMarkSize CutMarkSizeAt(int dpi);

// Calls mark(box) for every cut mark that meets `visible`, cut to the sheet.
// Only the copies' lines near the visible box are visited.
void ForEachCutMark(const SheetPlacement& placement, const CutMarkSize& size,
                    const PixelBox& visible, const std::function<void(const PixelBox& mark)>& mark);

} // namespace pix
