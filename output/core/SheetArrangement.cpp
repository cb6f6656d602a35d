#include "output/core/SheetArrangement.h"

#include <algorithm>
#include <array>

namespace pix {

namespace {

constexpr double MmPerInchExact = 25.4;

// Visible boxes are held well inside the 64-bit range, so that widening them
// by a mark stays in it.
constexpr std::int64_t VisibleLimit = std::int64_t{1} << 61;

constexpr std::array<PaperSize, 8> Papers{{
    {"10 × 15 cm", 100.0, 150.0},
    {"9 × 13 cm", 90.0, 130.0},
    {"13 × 18 cm", 130.0, 180.0},
    {"4 × 6 in", 4 * MmPerInchExact, 6 * MmPerInchExact},
    {"5 × 7 in", 5 * MmPerInchExact, 7 * MmPerInchExact},
    {"A6", 105.0, 148.0},
    {"A5", 148.0, 210.0},
    {"A4", 210.0, 297.0},
}};

// Where a block of `count` copies of `size` at `step` starts when centred
// on a sheet of `sheet` pixels; `atMargin` when there is nothing to centre.
std::int64_t CentredOrigin(std::int64_t sheet, std::int64_t size, std::int64_t step,
                           std::int64_t count, std::int64_t atMargin) {
    if (count <= 0)
        return atMargin;
    const std::int64_t extent = step > 0 ? (count - 1) * step + size : size;
    return (sheet - extent) / 2;
}

// One axis of the block of copies: where it starts and ends.
struct Block {
    std::int64_t Begin, End;
};

Block BlockAlong(std::int64_t origin, std::int64_t size, std::int64_t step, std::int64_t count) {
    const std::int64_t last = step > 0 ? origin + (count - 1) * step : origin;
    return {std::min(origin, last), std::max(origin, last) + size};
}

// The marks' spans along a cut line: before the block (towards the top or
// left edge) and after it, cut to [0, sheet).
struct Span {
    std::int64_t Begin, End;
};

std::array<Span, 2> MarkSpans(const Block& block, std::int64_t sheet, const CutMarkSize& size) {
    const std::int64_t beforeEnd = block.Begin - size.Clearance;
    const std::int64_t afterBegin = block.End + size.Clearance;
    return {{{std::max<std::int64_t>(0, beforeEnd - size.Length), beforeEnd},
             {afterBegin, std::min(sheet, afterBegin + size.Length)}}};
}

bool Meets(const PixelBox& a, const PixelBox& b) {
    return a.X0 < b.X1 && b.X0 < a.X1 && a.Y0 < b.Y1 && b.Y0 < a.Y1;
}

// Calls line(position) for each cut line of copies [first, end) along an
// axis: each copy's two edges, a shared edge (no gap) once.
template <typename Line>
void ForEachCutLine(std::int64_t origin, std::int64_t size, std::int64_t step, std::int64_t first,
                    std::int64_t end, const Line& line) {
    for (std::int64_t k = first; k < end; ++k) {
        const std::int64_t at = origin + k * std::max<std::int64_t>(step, 0);
        if (k == first || step != size)
            line(at);
        line(at + size);
    }
}

} // namespace

std::span<const PaperSize> PhotoPapers() {
    return Papers;
}

SheetPlacement ArrangeSheet(const SheetPixels& layout, bool bestUse) {
    if (!bestUse)
        return PlacementAtMargin(layout);
    SheetPixels turned = layout;
    std::swap(turned.W, turned.H);
    const bool turn = CopyCount(turned) > CopyCount(layout);
    const SheetPixels& l = turn ? turned : layout;
    return {l, CentredOrigin(l.W, l.w, l.w + l.g, ColumnCount(l), l.m),
            CentredOrigin(l.H, l.h, l.h + l.g, RowCount(l), l.m), turn};
}

CutMarkSize CutMarkSizeAt(int dpi) {
    // 0.1 mm bars, 5 mm long, 0.5 mm clear of the photos; never below a pixel.
    const auto atLeastOne = [dpi](double mm) {
        return std::max<std::int64_t>(1, SheetMmToPixels(mm, dpi));
    };
    return {atLeastOne(0.1), atLeastOne(5.0), atLeastOne(0.5)};
}

void ForEachCutMark(const SheetPlacement& placement, const CutMarkSize& size,
                    const PixelBox& visibleBox,
                    const std::function<void(const PixelBox& mark)>& mark) {
    const auto hold = [](std::int64_t v) {
        return std::clamp(v, -VisibleLimit, VisibleLimit);
    };
    const PixelBox visible{hold(visibleBox.X0), hold(visibleBox.Y0), hold(visibleBox.X1),
                           hold(visibleBox.Y1)};
    const SheetPixels& l = placement.Layout;
    const std::int64_t columns = ColumnCount(l), rows = RowCount(l);
    if (columns <= 0 || rows <= 0 || l.w <= 0 || l.h <= 0)
        return;
    const PixelBox sheet{0, 0, l.W, l.H};
    const Block across = BlockAlong(placement.OriginX, l.w, l.w + l.g, columns);
    const Block down = BlockAlong(placement.OriginY, l.h, l.h + l.g, rows);
    const std::int64_t half = size.Thickness / 2;
    const auto emit = [&](PixelBox box) {
        box = {std::max(box.X0, sheet.X0), std::max(box.Y0, sheet.Y0), std::min(box.X1, sheet.X1),
               std::min(box.Y1, sheet.Y1)};
        if (box.X0 < box.X1 && box.Y0 < box.Y1 && Meets(box, visible))
            mark(box);
    };
    // Vertical cut lines: marks above and below the block.
    const CopyRange cols =
        ColumnsMeeting(placement, visible.X0 - size.Thickness, visible.X1 + size.Thickness);
    for (const Span& span : MarkSpans(down, l.H, size)) {
        if (span.Begin >= span.End || span.End <= visible.Y0 || span.Begin >= visible.Y1)
            continue;
        ForEachCutLine(placement.OriginX, l.w, l.w + l.g, cols.First, cols.End,
                       [&](std::int64_t x) {
                           emit({x - half, span.Begin, x - half + size.Thickness, span.End});
                       });
    }
    // Horizontal cut lines: marks left and right of the block.
    const CopyRange lines =
        RowsMeeting(placement, visible.Y0 - size.Thickness, visible.Y1 + size.Thickness);
    for (const Span& span : MarkSpans(across, l.W, size)) {
        if (span.Begin >= span.End || span.End <= visible.X0 || span.Begin >= visible.X1)
            continue;
        ForEachCutLine(placement.OriginY, l.h, l.h + l.g, lines.First, lines.End,
                       [&](std::int64_t y) {
                           emit({span.Begin, y - half, span.End, y - half + size.Thickness});
                       });
    }
}

} // namespace pix
