// The sheet's layout: sheet, photo, margin and gap in pixels at a resolution,
// and the positions of the copies. Pure integer maths, no drawing.
#pragma once

#include <cstdint>
#include <functional>

namespace pix {

// The sheet dialog's four values in millimetres, with their defaults.
struct SheetMm {
    double Width = 150.0;
    double Height = 100.0;
    double Margin = 2.0;
    double Gap = 2.0;
};

// Sheet width W and height H, photo width w and height h, margin m and gap g
// in whole pixels. 64-bit so that values typed far beyond the edits' range
// never overflow; each is held within +-2^60 (far beyond any bitmap), so sums
// of a few of them stay inside the 64-bit range.
struct SheetPixels {
    std::int64_t W, H, w, h, m, g;
};

// The limit every SheetPixels value is held within.
inline constexpr std::int64_t SheetPixelLimit = std::int64_t{1} << 60;

// trunc(mm / 25.39995 * dpi) in extended precision, toward zero (the same rule
// as MmToPixels), held within +-SheetPixelLimit; NaN gives 0.
std::int64_t SheetMmToPixels(double mm, int dpi);

// The six values at dpi, the photo's size taken from the editor's millimetres.
SheetPixels SheetPixelsAt(const SheetMm& sheet, double photoWidthMm, double photoHeightMm, int dpi);

// A pixel box: X0, Y0 inclusive, X1, Y1 exclusive.
struct PixelBox {
    std::int64_t X0, Y0, X1, Y1;
};

// Where the copies go: the six values (W and H those of the sheet as laid
// out, so swapped when the paper is turned) and the first copy's corner.
struct SheetPlacement {
    SheetPixels Layout;
    std::int64_t OriginX, OriginY;
    bool PaperTurned;
};

// The plain placement: the first copy at (m, m), the paper as given.
SheetPlacement PlacementAtMargin(const SheetPixels& layout);

// Copies across (columns) and down (rows) by the rule below.
std::int64_t ColumnCount(const SheetPixels& layout);
std::int64_t RowCount(const SheetPixels& layout);

// Columns x rows, computed without iterating; saturates at the int64 maximum.
// Copies across are the whole k >= 0 with m + k*(w+g) + w < W - m (likewise
// down with h and H). A step w+g (h+g) that is zero or negative would never
// end the row (column); it gives at most the first copy.
std::int64_t CopyCount(const SheetPixels& layout);

// Calls place(x, y) for each copy, row by row from the top and within a row
// from the left, whose w x h rectangle meets `visible` (a copy of no width or
// height counts as its top-left pixel). Only copies near the visible box are
// visited, so the cost follows the visible part, not the number of copies.
void ForEachCopy(const SheetPixels& layout, const PixelBox& visible,
                 const std::function<void(std::int64_t x, std::int64_t y)>& place);

// How many copies ForEachCopy visits for `visible`, computed without iterating.
std::int64_t CopyCount(const SheetPixels& layout, const PixelBox& visible);

// The part of one copy that shows in the finished sheet inside `visible`:
// the copy at (X, Y) contributes its source pixels [SrcX0, SrcX1) x
// [SrcY0, SrcY1) (photo coordinates) at sheet position (X + SrcX0, Y + SrcY0).
struct CopyPart {
    std::int64_t X, Y;
    std::int64_t SrcX0, SrcY0, SrcX1, SrcY1;
};

// Like ForEachCopy, but for copies that overlap (a gap smaller than minus the
// photo size) only the part that a later copy does not cover is given, so
// drawing the parts in any order gives the same pixels as drawing every whole
// copy in placement order, and the drawn area never exceeds the visible box.
void ForEachVisiblePart(const SheetPixels& layout, const PixelBox& visible,
                        const std::function<void(const CopyPart& part)>& draw);

// The same for a placement whose first copy may lie elsewhere than (m, m).
std::int64_t CopyCount(const SheetPlacement& placement);
void ForEachCopy(const SheetPlacement& placement, const PixelBox& visible,
                 const std::function<void(std::int64_t x, std::int64_t y)>& place);
std::int64_t CopyCount(const SheetPlacement& placement, const PixelBox& visible);
void ForEachVisiblePart(const SheetPlacement& placement, const PixelBox& visible,
                        const std::function<void(const CopyPart& part)>& draw);

// The copies of `placement` whose extent meets [v0, v1) across (columns) or
// down (rows): the first index and one past the last.
struct CopyRange {
    std::int64_t First, End;
};
CopyRange ColumnsMeeting(const SheetPlacement& placement, std::int64_t v0, std::int64_t v1);
CopyRange RowsMeeting(const SheetPlacement& placement, std::int64_t v0, std::int64_t v1);

} // namespace pix
