/*
 * Works out where the copies of a photo land on a sheet, treating columns and rows as two
 * independent axes that share the same one-dimensional arithmetic. ColumnsOf and RowsOf turn a
 * placement into an Axis, an index range near the visible box is taken from each, and the public
 * functions multiply the two ranges or loop over them. The functions taking a bare layout wrap it
 * with PlacementAtMargin and pass it on, except ColumnCount and RowCount, which call CountAlong
 * directly. No state is kept between calls.
 */
#include "output/core/SheetLayout.h"

#include "editor/core/MmToPixels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pix {

namespace {

// Visible boxes are held within this bound so that box edges minus a few
// layout values never overflow.
constexpr std::int64_t BoxLimit = std::int64_t{1} << 61;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { // b > 0
    std::int64_t q = a / b;
    // Integer division truncates toward zero, so a negative quotient with a remainder is one too
    // high: -7 / 2 gives -3 and becomes -4.
    if (a % b != 0 && a < 0)
        --q;
    return q;
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
    // Rounding up is rounding down mirrored: for 7 and 2, FloorDiv(-7, 2) is -4, which gives 4.
    return -FloorDiv(-a, b);
} // b > 0

std::int64_t ClampBox(std::int64_t v) {
    return std::clamp(v, -BoxLimit, BoxLimit);
}

// One axis of the placement: copies of `size` pixels at origin + k * step for
// k in [0, count).
struct Axis {
    std::int64_t Origin, Size, Step, Count;

    std::int64_t At(std::int64_t k) const { return Origin + k * Step; }
};

std::int64_t CountAlong(std::int64_t sheet, std::int64_t margin, std::int64_t size,
                        std::int64_t gap) {
    // k * step < sheet - 2 * margin - size for every placed k.
    const std::int64_t room = sheet - margin - margin - size;
    // The comparison is strict, so a copy that would end exactly on the far margin is not placed.
    if (room <= 0)
        return 0;
    const std::int64_t step = size + gap;
    // The first copy is already known to fit here; returning now also keeps a zero step out of the
    // division below.
    if (step <= 0)
        return 1;
    // The largest k with k * step < room, plus one for k = 0. Sheet 100, margin 5, size 20 and gap
    // 5 give room 70 and step 25, so 69 / 25 + 1 = 3 copies, at 5, 30 and 55 from the plain
    // origin.
    return (room - 1) / step + 1;
}

Axis ColumnsOf(const SheetPlacement& p) {
    const SheetPixels& l = p.Layout;
    // The count comes from the margin m, not from OriginX, so moving the block of copies does not
    // change how many there are.
    return {p.OriginX, l.w, l.w + l.g, CountAlong(l.W, l.m, l.w, l.g)};
}

Axis RowsOf(const SheetPlacement& p) {
    const SheetPixels& l = p.Layout;
    return {p.OriginY, l.h, l.h + l.g, CountAlong(l.H, l.m, l.h, l.g)};
}

struct Range {
    std::int64_t First, End; // [First, End)
};

// The copies along an axis whose extent (at least one pixel) meets [v0, v1).
Range MeetingRange(const Axis& a, std::int64_t v0, std::int64_t v1) {
    if (a.Count == 0 || v1 <= v0)
        return {0, 0};
    const std::int64_t extent = std::max<std::int64_t>(a.Size, 1);
    // Must come before the divisions by Step below.
    if (a.Step <= 0) { // at most the first copy
        const bool meets = a.Origin < v1 && a.Origin + extent > v0;
        return {0, meets ? 1 : 0};
    }
    // Copy k reaches past v0 when k > (v0 - extent - Origin) / Step, hence floor plus one. With
    // origin 5, size 20, step 25 and v0 = 25, copy 0 ends at 25 exclusive and is left out, so
    // first is 1.
    const std::int64_t first =
        std::max<std::int64_t>(0, FloorDiv(v0 - extent - a.Origin, a.Step) + 1);
    // Copy k starts before v1 when k < (v1 - Origin) / Step, hence the rounding up: v1 = 56 in the
    // same example gives 51 / 25, so 3.
    const std::int64_t end =
        std::min(a.Count, std::max<std::int64_t>(0, CeilDiv(v1 - a.Origin, a.Step)));
    // Keeps First from passing End, because CopyCount subtracts the two and needs a length of zero
    // for an empty range.
    return {std::min(first, end), end};
}

// Like MeetingRange, but leaving out the copies that later copies cover
// wholly inside [v0, v1).
Range ShowingRange(const Axis& a, std::int64_t v0, std::int64_t v1) {
    Range r = MeetingRange(a, v0, v1);
    if (a.Step > 0 && r.First < r.End)
        r.First = std::min(r.End, std::max(r.First, FloorDiv(v0 - a.Origin, a.Step)));
    return r;
}

// The sheet span [begin, end) of copy k that stays visible: cut by the next
// copy and by [v0, v1).
void ShowingSpan(const Axis& a, std::int64_t k, std::int64_t v0, std::int64_t v1,
                 std::int64_t& begin, std::int64_t& end) {
    const std::int64_t at = a.At(k);
    begin = std::max(at, v0);
    end = std::min(at + a.Size, v1);
    // The last copy has no successor and keeps its full extent. With a gap of zero or more the
    // next copy starts at or after this one's end, so nothing is cut.
    if (k + 1 < a.Count && a.Step > 0)
        end = std::min(end, a.At(k + 1));
}

// a * b for a, b >= 0, saturated at the int64 maximum.
std::int64_t SaturatedProduct(std::int64_t a, std::int64_t b) {
    if (a == 0 || b == 0)
        return 0;
    // Tested by division because the product itself could overflow, which is undefined for signed
    // integers; the zero check above keeps b from being a zero divisor.
    if (a > std::numeric_limits<std::int64_t>::max() / b)
        return std::numeric_limits<std::int64_t>::max();
    return a * b;
}

} // namespace

std::int64_t SheetMmToPixels(double mm, int dpi) {
    const long double pixels =
        static_cast<long double>(mm) / MmPerInch * static_cast<long double>(dpi);
    // NaN fails both limit comparisons below and would reach the integer cast, where its
    // conversion is undefined.
    if (std::isnan(pixels))
        return 0;
    constexpr auto limit = static_cast<long double>(SheetPixelLimit);
    if (pixels >= limit)
        return SheetPixelLimit;
    if (pixels <= -limit)
        return -SheetPixelLimit;
    // 150 mm at 300 dpi is about 1771.65 and gives 1771; the limits above keep the value within
    // the integer's range.
    return static_cast<std::int64_t>(pixels); // truncates toward zero
}

SheetPixels SheetPixelsAt(const SheetMm& sheet, double photoWidthMm, double photoHeightMm,
                          int dpi) {
    // The order must follow the fields W, H, w, h, m, g; they share one type, so a swap would
    // still compile.
    return {SheetMmToPixels(sheet.Width, dpi),  SheetMmToPixels(sheet.Height, dpi),
            SheetMmToPixels(photoWidthMm, dpi), SheetMmToPixels(photoHeightMm, dpi),
            SheetMmToPixels(sheet.Margin, dpi), SheetMmToPixels(sheet.Gap, dpi)};
}

SheetPlacement PlacementAtMargin(const SheetPixels& layout) {
    return {layout, layout.m, layout.m, false};
}

std::int64_t ColumnCount(const SheetPixels& layout) {
    return CountAlong(layout.W, layout.m, layout.w, layout.g);
}

std::int64_t RowCount(const SheetPixels& layout) {
    return CountAlong(layout.H, layout.m, layout.h, layout.g);
}

std::int64_t CopyCount(const SheetPixels& layout) {
    return CopyCount(PlacementAtMargin(layout));
}

void ForEachCopy(const SheetPixels& layout, const PixelBox& visible,
                 const std::function<void(std::int64_t x, std::int64_t y)>& place) {
    ForEachCopy(PlacementAtMargin(layout), visible, place);
}

std::int64_t CopyCount(const SheetPixels& layout, const PixelBox& visible) {
    return CopyCount(PlacementAtMargin(layout), visible);
}

void ForEachVisiblePart(const SheetPixels& layout, const PixelBox& visible,
                        const std::function<void(const CopyPart& part)>& draw) {
    ForEachVisiblePart(PlacementAtMargin(layout), visible, draw);
}

std::int64_t CopyCount(const SheetPlacement& placement) {
    return SaturatedProduct(ColumnsOf(placement).Count, RowsOf(placement).Count);
}

void ForEachCopy(const SheetPlacement& placement, const PixelBox& visible,
                 const std::function<void(std::int64_t x, std::int64_t y)>& place) {
    const Axis columns = ColumnsOf(placement);
    const Axis rows = RowsOf(placement);
    const Range across = MeetingRange(columns, ClampBox(visible.X0), ClampBox(visible.X1));
    const Range down = MeetingRange(rows, ClampBox(visible.Y0), ClampBox(visible.Y1));
    for (std::int64_t j = down.First; j < down.End; ++j)
        for (std::int64_t k = across.First; k < across.End; ++k)
            place(columns.At(k), rows.At(j));
}

std::int64_t CopyCount(const SheetPlacement& placement, const PixelBox& visible) {
    const Range across =
        MeetingRange(ColumnsOf(placement), ClampBox(visible.X0), ClampBox(visible.X1));
    const Range down = MeetingRange(RowsOf(placement), ClampBox(visible.Y0), ClampBox(visible.Y1));
    return SaturatedProduct(across.End - across.First, down.End - down.First);
}

void ForEachVisiblePart(const SheetPlacement& placement, const PixelBox& visible,
                        const std::function<void(const CopyPart& part)>& draw) {
    const Axis columns = ColumnsOf(placement);
    const Axis rows = RowsOf(placement);
    const std::int64_t x0 = ClampBox(visible.X0), x1 = ClampBox(visible.X1);
    const std::int64_t y0 = ClampBox(visible.Y0), y1 = ClampBox(visible.Y1);
    const Range across = ShowingRange(columns, x0, x1);
    const Range down = ShowingRange(rows, y0, y1);
    for (std::int64_t j = down.First; j < down.End; ++j) {
        std::int64_t top = 0, bottom = 0;
        ShowingSpan(rows, j, y0, y1, top, bottom);
        // A row with nothing to show skips its whole column loop.
        if (top >= bottom)
            continue;
        const std::int64_t y = rows.At(j);
        for (std::int64_t k = across.First; k < across.End; ++k) {
            std::int64_t left = 0, right = 0;
            ShowingSpan(columns, k, x0, x1, left, right);
            if (left >= right)
                continue;
            const std::int64_t x = columns.At(k);
            // Subtracting the copy's corner turns sheet positions into photo positions: a copy at
            // 30 showing from 40 starts at source pixel 10.
            draw({x, y, left - x, top - y, right - x, bottom - y});
        }
    }
}

CopyRange ColumnsMeeting(const SheetPlacement& placement, std::int64_t v0, std::int64_t v1) {
    const Range r = MeetingRange(ColumnsOf(placement), ClampBox(v0), ClampBox(v1));
    return {r.First, r.End};
}

CopyRange RowsMeeting(const SheetPlacement& placement, std::int64_t v0, std::int64_t v1) {
    const Range r = MeetingRange(RowsOf(placement), ClampBox(v0), ClampBox(v1));
    return {r.First, r.End};
}

} // namespace pix
