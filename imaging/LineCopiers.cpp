// The 24-bit and 8-bit line copiers: nearest neighbour into a one-row buffer,
// one SetDIBitsToDevice per destination row. Work is limited to the rows and
// columns inside the device's clip box; what lies outside it would be clipped
// away by the device anyway, so the picture is the same.
#include "imaging/ByteGather.h"
#include "imaging/DrawPaths.h"
#include "imaging/Pelmora.h"
#include "imaging/ScanlineMap.h"
#include "platform/pelmora/DibOwner.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>

namespace pix {

namespace {

struct Span {
    std::int64_t begin = 0; // first index
    std::int64_t end = 0;   // one past the last
    bool empty() const { return begin >= end; }
};

// The destination rows and columns (relative to XDest, YDest) inside the clip
// box. A device that reports no clip box gets no limit beyond the 32-bit range
// of device coordinates.
void visibleArea(HDC dc, std::int64_t XDest, std::int64_t YDest, std::int64_t DestWidth,
                 std::int64_t DestHeight, Span& rows, Span& cols) {
    RECT box;
    std::int64_t left = std::numeric_limits<std::int32_t>::min();
    std::int64_t top = left;
    std::int64_t right = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t bottom = right;
    if (GetClipBox(dc, &box) != RGN_ERROR) {
        left = box.left;
        top = box.top;
        right = box.right;
        bottom = box.bottom;
    }
    rows = {std::max<std::int64_t>(0, top - YDest),
            std::min<std::int64_t>(DestHeight, bottom - YDest)};
    cols = {std::max<std::int64_t>(0, left - XDest),
            std::min<std::int64_t>(DestWidth, right - XDest)};
}

// The columns copied in every row: [begin, end), counted from the first
// visible column (the line buffer's first pixel). For 24 bits the
// columns before wideEnd are moved as 4-byte words, whose fourth byte the next
// column overwrites; that stops short of the last column copied (nothing
// beyond it is touched) and of the image's last column (whose fourth byte
// could lie past the last stored row).
struct ColumnRange {
    std::int64_t begin = 0;
    std::int64_t wideEnd = 0;
    std::int64_t end = 0;
};

ColumnRange columnRange(const ScanlineMap& map, const Span& visible, std::int32_t imageWidth,
                        int bytesPerPixel) {
    ColumnRange c;
    c.begin = std::max<std::int64_t>(map.firstVisibleColumn(), visible.begin) - visible.begin;
    c.end = std::min<std::int64_t>(map.lastVisibleColumn() + 1, visible.end) - visible.begin;
    c.wideEnd = c.begin;
    if (bytesPerPixel == 3 && c.begin < c.end) {
        const std::span<const std::int32_t> columns = map.columns();
        const std::int32_t lastImageColumn = (imageWidth - 1) * 3;
        // The table never decreases: the columns on the image's last one form a tail.
        const auto tail =
            std::lower_bound(columns.begin() + c.begin, columns.begin() + c.end, lastImageColumn);
        c.wideEnd = std::min<std::int64_t>(tail - columns.begin(), c.end - 1);
        c.wideEnd = std::max(c.wideEnd, c.begin);
    }
    return c;
}

// The cache lines a source row's copied columns span, asked for one at a
// time. Source rows lie far apart and each is new to the cache; the next
// row's lines are fetched while this row is copied and converted.
class LinePrefetch final {
public:
    LinePrefetch() = default;
    LinePrefetch(const std::uint8_t* first, const std::uint8_t* last)
        : first_(first), at_(first), end_(last + 1) {}
    void step() {
        if (at_ < end_) {
            __builtin_prefetch(at_);
            at_ += 64;
        }
    }
    // How many lines to ask for per `chunk` of `total` columns so that all are
    // asked for by the end.
    int stepsPer(std::int64_t chunk, std::int64_t total) const {
        const std::int64_t lines = (end_ - first_ + 63) / 64;
        return static_cast<int>((lines * chunk + total - 1) / total);
    }
    // Asks for the lines up to the share done / total of the span.
    void advance(std::int64_t done, std::int64_t total) {
        const std::uint8_t* const to = first_ + (end_ - first_) * done / total;
        while (at_ < to)
            step();
    }
    void rest() {
        while (at_ < end_)
            step();
    }

private:
    const std::uint8_t* first_ = nullptr;
    const std::uint8_t* at_ = nullptr;
    const std::uint8_t* end_ = nullptr;
};

// Copies the range's source pixels of one row into the line buffer,
// prefetching the next row's lines along the way.
template <int BytesPerPixel>
void copyColumns(const std::uint8_t* source, std::int64_t rowBytes, const std::int32_t* columns,
                 std::uint8_t* line, const ColumnRange& c, LinePrefetch& next) {
    std::uint8_t* out = line + c.begin * BytesPerPixel;
    std::int64_t i = c.begin;
    if constexpr (BytesPerPixel == 3) {
        for (; i < c.wideEnd; ++i) {
            next.step();
            std::uint32_t pixel;
            std::memcpy(&pixel, source + columns[i], 4);
            std::memcpy(out, &pixel, 4);
            out += 3;
        }
    } else {
        if (GatherBytesByWindows(columns + c.begin, c.end - c.begin)) {
            // Columns close together: in chunks, the next row's lines asked
            // for between them (there are few).
            constexpr std::int64_t kChunk = 64;
            const std::int64_t total = c.end - c.begin;
            for (; i < c.end; i += kChunk) {
                const std::int64_t n = std::min(kChunk, c.end - i);
                GatherBytesWindowed(source, rowBytes, columns + i, n, out);
                out += n;
                next.advance(i + n - c.begin, total);
            }
        } else {
            // One byte moved per column; the next row's lines asked for
            // evenly along the way.
            const int steps = next.stepsPer(8, c.end - c.begin);
            for (; i + 8 <= c.end; i += 8) {
                for (int s = 0; s < steps; ++s)
                    next.step();
                for (int k = 0; k < 8; ++k)
                    out[k] = source[columns[i + k]];
                out += 8;
            }
        }
    }
    for (; i < c.end; ++i) {
        std::memcpy(out, source + columns[i], BytesPerPixel);
        out += BytesPerPixel;
    }
    next.rest();
}

template <int BytesPerPixel>
void drawDibLines(HDC DC, const WideDrawRect& dest, std::int64_t SrcTop, const TDib& Dib) {
    const std::int64_t XDest = dest.XDest;
    const std::int64_t YDest = dest.YDest;
    const std::int64_t DestWidth = dest.DestWidth;
    const std::int64_t DestHeight = dest.DestHeight;
    // A destination without columns or rows, or an empty source, draws nothing.
    if (Dib.Bits == nullptr || Dib.Info == nullptr || DestWidth <= 0 || DestHeight <= 0 ||
        dest.SrcWidth <= 0 || dest.SrcHeight <= 0)
        return;

    Span rows;
    Span cols;
    visibleArea(DC, XDest, YDest, DestWidth, DestHeight, rows, cols);
    if (rows.empty() || cols.empty())
        return; // no destination pixel is visible

    // The line buffer holds the visible columns only: what lies outside the
    // clip box would be cut away by the device, and a destination at a huge
    // zoom is far wider than any device.
    const std::int64_t visibleWidth = cols.end - cols.begin;
    if (visibleWidth > std::numeric_limits<std::int32_t>::max())
        return;
    const auto bufferWidth = static_cast<std::int32_t>(visibleWidth);
    const DibOwner line(BytesPerPixel == 3 ? newdib(bufferWidth, 1, 24, nullptr, 0)
                                           : newdib(bufferWidth, 1, 8, Dib.Info, 256));
    if (!line)
        return;

    ScanlineMap map({DestWidth, DestHeight, dest.XSrc, SrcTop, dest.SrcWidth, dest.SrcHeight,
                     DibWidth(Dib), DibHeight(Dib), Dib.LineBytes, BytesPerPixel},
                    cols.begin, cols.end);
    // Columns copied: those whose source lies in the image and that the
    // device shows. The others keep whatever the buffer holds; outside the
    // image that is the 0 it started with.
    const ColumnRange copied = columnRange(map, cols, DibWidth(Dib), BytesPerPixel);
    const std::int32_t* const columns = map.columns().data();

    // Every row drawn starts at the first visible column, inside the clip box.
    const auto rowLeft = static_cast<std::int32_t>(XDest + cols.begin);
    std::uint8_t* const lineBits = line.get().Bits;
    for (std::int64_t r = rows.begin; r < rows.end; ++r) {
        const LineStep step = map.nextRow(r);
        // The next row's source lines, when it will be copied.
        LinePrefetch next;
        if (copied.begin < copied.end && r + 1 < rows.end) {
            const std::int64_t offset = map.rowOffset(r + 1);
            if (offset >= 0 && offset != step.offset)
                next =
                    LinePrefetch(Dib.Bits + offset + columns[copied.begin],
                                 Dib.Bits + offset + columns[copied.end - 1] + (BytesPerPixel - 1));
        }
        if (step.action == LineAction::Zero) {
            std::memset(lineBits, 0, static_cast<std::size_t>(visibleWidth * BytesPerPixel));
        } else if (step.action == LineAction::Copy && copied.begin < copied.end) {
            copyColumns<BytesPerPixel>(Dib.Bits + step.offset, Dib.LineBytes, columns, lineBits,
                                       copied, next);
        }
        next.rest();
        SetDIBitsToDevice(DC, rowLeft, static_cast<std::int32_t>(YDest + r),
                          static_cast<DWORD>(bufferWidth), 1, 0, 0, 0, 1, lineBits, line.get().Info,
                          DIB_RGB_COLORS);
    }
}

} // namespace

void DrawDibLinesWide(HDC dc, const WideDrawRect& r, std::int64_t srcTop, const TDib& dib) {
    if (DibBitCount(dib) == 24)
        drawDibLines<3>(dc, r, srcTop, dib);
    else if (DibBitCount(dib) == 8)
        drawDibLines<1>(dc, r, srcTop, dib);
}

void DrawDibLines24(HDC DC, std::int32_t XDest, std::int32_t YDest, std::int32_t DestWidth,
                    std::int32_t DestHeight, const TDib& Dib, std::int32_t XSrc,
                    std::int32_t SrcTop, std::int32_t SrcWidth, std::int32_t SrcHeight) {
    drawDibLines<3>(DC, {XDest, YDest, DestWidth, DestHeight, XSrc, 0, SrcWidth, SrcHeight}, SrcTop,
                    Dib);
}

void DrawDibLines8(HDC DC, std::int32_t XDest, std::int32_t YDest, std::int32_t DestWidth,
                   std::int32_t DestHeight, const TDib& Dib, std::int32_t XSrc, std::int32_t SrcTop,
                   std::int32_t SrcWidth, std::int32_t SrcHeight) {
    drawDibLines<1>(DC, {XDest, YDest, DestWidth, DestHeight, XSrc, 0, SrcWidth, SrcHeight}, SrcTop,
                    Dib);
}

} // namespace pix
