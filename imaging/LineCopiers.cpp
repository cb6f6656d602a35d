// The 24-bit and 8-bit line copiers: nearest neighbour into a one-row buffer,
// one SetDIBitsToDevice per destination row. Work is limited to the rows and
// columns inside the device's clip box; what lies outside it would be clipped
// away by the device anyway, so the picture is the same.
#include "imaging/Pelmora.h"
#include "imaging/ScanlineMap.h"
#include "platform/pelmora/DibOwner.h"

#include <algorithm>
#include <cstring>
#include <limits>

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
void visibleArea(HDC dc, std::int32_t XDest, std::int32_t YDest, std::int32_t DestWidth,
                 std::int32_t DestHeight, Span& rows, Span& cols) {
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

template <int BytesPerPixel>
void copyColumns(const std::uint8_t* source, const std::int32_t* columns, std::uint8_t* line,
                 std::int64_t begin, std::int64_t end) {
    std::uint8_t* out = line + begin * BytesPerPixel;
    for (std::int64_t i = begin; i < end; ++i) {
        const std::uint8_t* p = source + columns[i];
        if constexpr (BytesPerPixel == 3) {
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
        } else {
            out[0] = p[0];
        }
        out += BytesPerPixel;
    }
}

template <int BytesPerPixel>
void drawDibLines(HDC DC, std::int32_t XDest, std::int32_t YDest, std::int32_t DestWidth,
                  std::int32_t DestHeight, const TDib& Dib, std::int32_t XSrc, std::int32_t SrcTop,
                  std::int32_t SrcWidth, std::int32_t SrcHeight) {
    // A destination without columns or rows, or an empty source, draws nothing.
    if (Dib.Bits == nullptr || Dib.Info == nullptr || DestWidth <= 0 || DestHeight <= 0 ||
        SrcWidth <= 0 || SrcHeight <= 0)
        return;

    Span rows;
    Span cols;
    visibleArea(DC, XDest, YDest, DestWidth, DestHeight, rows, cols);
    if (rows.empty() || cols.empty())
        return; // no destination pixel is visible

    const DibOwner line(BytesPerPixel == 3 ? newdib(DestWidth, 1, 24, nullptr, 0)
                                           : newdib(DestWidth, 1, 8, Dib.Info, 256));
    if (!line)
        return;

    ScanlineMap map({DestWidth, DestHeight, XSrc, SrcTop, SrcWidth, SrcHeight, DibWidth(Dib),
                     DibHeight(Dib), Dib.LineBytes, BytesPerPixel});
    // Columns copied: those whose source lies in the image and that the
    // device shows. The others keep whatever the buffer holds; outside the
    // image that is the 0 it started with.
    const std::int64_t copyBegin = std::max<std::int64_t>(map.firstVisibleColumn(), cols.begin);
    const std::int64_t copyEnd = std::min<std::int64_t>(map.lastVisibleColumn() + 1, cols.end);

    std::uint8_t* const lineBits = line.get().Bits;
    for (std::int64_t r = rows.begin; r < rows.end; ++r) {
        const LineStep step = map.nextRow(static_cast<std::int32_t>(r));
        if (step.action == LineAction::Zero) {
            if (!cols.empty())
                std::memset(lineBits + cols.begin * BytesPerPixel, 0,
                            static_cast<std::size_t>((cols.end - cols.begin) * BytesPerPixel));
        } else if (step.action == LineAction::Copy && copyBegin < copyEnd) {
            copyColumns<BytesPerPixel>(Dib.Bits + step.offset, map.columns().data(), lineBits,
                                       copyBegin, copyEnd);
        }
        SetDIBitsToDevice(DC, XDest, static_cast<std::int32_t>(YDest + r),
                          static_cast<DWORD>(DestWidth), 1, 0, 0, 0, 1, lineBits, line.get().Info,
                          DIB_RGB_COLORS);
    }
}

} // namespace

void DrawDibLines24(HDC DC, std::int32_t XDest, std::int32_t YDest, std::int32_t DestWidth,
                    std::int32_t DestHeight, const TDib& Dib, std::int32_t XSrc,
                    std::int32_t SrcTop, std::int32_t SrcWidth, std::int32_t SrcHeight) {
    drawDibLines<3>(DC, XDest, YDest, DestWidth, DestHeight, Dib, XSrc, SrcTop, SrcWidth,
                    SrcHeight);
}

void DrawDibLines8(HDC DC, std::int32_t XDest, std::int32_t YDest, std::int32_t DestWidth,
                   std::int32_t DestHeight, const TDib& Dib, std::int32_t XSrc, std::int32_t SrcTop,
                   std::int32_t SrcWidth, std::int32_t SrcHeight) {
    drawDibLines<1>(DC, XDest, YDest, DestWidth, DestHeight, Dib, XSrc, SrcTop, SrcWidth,
                    SrcHeight);
}

} // namespace pix
