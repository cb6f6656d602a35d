#include "imaging/ScanlineMap.h"

#include <algorithm>

namespace pix {

ScanlineMap::ScanlineMap(const ScanlineGeometry& g, std::int64_t tableFrom, std::int64_t tableTo)
    : g_(g), firstVisible_(g.DestWidth), lastVisible_(0) {
    if (g.DestHeight > 0) {
        rowStep_ = g.SrcHeight / g.DestHeight;
        rowStepRest_ = g.SrcHeight % g.DestHeight;
    }
    // The table's columns, within the destination.
    tableBegin_ = std::clamp<std::int64_t>(tableFrom, 0, std::max<std::int64_t>(g.DestWidth, 0));
    const std::int64_t tableEnd =
        std::clamp<std::int64_t>(tableTo, tableBegin_, std::max<std::int64_t>(g.DestWidth, 0));
    columns_.assign(static_cast<std::size_t>(tableEnd - tableBegin_), -1);
    if (g.DestWidth <= 0 || g.SrcWidth <= 0)
        return;

    // Column i maps to XSrc + q(i), q(i) = (SrcWidth * i) div DestWidth, which
    // never decreases and stays below SrcWidth. The visible columns are those
    // with 0 <= XSrc + q(i) <= width - 1; both ends are solved for directly,
    // the products in 128 bits.
    const std::int64_t sw = g.SrcWidth;
    const std::int64_t dw = g.DestWidth;
    const std::int64_t below = -g.XSrc;                                 // q(i) >= below
    const std::int64_t above = std::int64_t{g.imageWidth} - 1 - g.XSrc; // q(i) <= above
    std::int64_t first = 0;
    if (below > sw - 1)
        first = dw; // no q reaches it
    else if (below > 0)
        first = static_cast<std::int64_t>((Int128{below} * dw + sw - 1) /
                                          sw); // smallest i with sw * i >= below * dw
    std::int64_t last = dw - 1;
    if (above < 0)
        last = -1;
    else if (above < sw - 1)
        last = std::min(last,
                        static_cast<std::int64_t>((Int128{above + 1} * dw - 1) /
                                                  sw)); // largest i with sw * i < (above + 1) * dw
    if (first > last)
        return;
    firstVisible_ = first;
    lastVisible_ = last;

    // Entries are made for the visible columns of the table only;
    // (SrcWidth * i) div DestWidth is stepped without dividing from there on.
    const std::int64_t from = std::max(first, tableBegin_);
    const std::int64_t to = std::min(last + 1, tableEnd);
    if (from >= to)
        return;
    const std::int64_t step = sw / dw;
    const std::int64_t stepRest = sw % dw;
    std::int64_t quotient = static_cast<std::int64_t>(Int128{sw} * from / dw);
    std::int64_t rest = static_cast<std::int64_t>(Int128{sw} * from % dw);
    for (std::int64_t i = from; i < to; ++i) {
        columns_[static_cast<std::size_t>(i - tableBegin_)] =
            static_cast<std::int32_t>((g.XSrc + quotient) * g.bytesPerPixel);
        quotient += step;
        rest += stepRest;
        if (rest >= dw) {
            rest -= dw;
            ++quotient;
        }
    }
}

} // namespace pix
