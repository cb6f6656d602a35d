#include "imaging/ScanlineMap.h"

#include <algorithm>

namespace pix {

ScanlineMap::ScanlineMap(const ScanlineGeometry& g, std::int64_t tableFrom, std::int64_t tableTo)
    : g_(g), columns_(static_cast<std::size_t>(g.DestWidth > 0 ? g.DestWidth : 0), -1),
      firstVisible_(g.DestWidth), lastVisible_(0),
      highestOffset_((std::int64_t{g.imageHeight} - 1) * g.lineBytes) {
    if (g.DestHeight > 0) {
        rowStep_ = g.SrcHeight / g.DestHeight;
        rowStepRest_ = g.SrcHeight % g.DestHeight;
    }
    if (g.DestWidth <= 0 || g.SrcWidth <= 0)
        return;

    // Column i maps to XSrc + q(i), q(i) = (SrcWidth * i) div DestWidth, which
    // never decreases and stays below SrcWidth. The visible columns are those
    // with 0 <= XSrc + q(i) <= width - 1; both ends are solved for directly.
    // The products stay below 2^62: the cases where they would not are
    // decided before them.
    const std::int64_t sw = g.SrcWidth;
    const std::int64_t dw = g.DestWidth;
    const std::int64_t below = -std::int64_t{g.XSrc};                   // q(i) >= below
    const std::int64_t above = std::int64_t{g.imageWidth} - 1 - g.XSrc; // q(i) <= above
    std::int64_t first = 0;
    if (below > sw - 1)
        first = dw; // no q reaches it
    else if (below > 0)
        first = (below * dw + sw - 1) / sw; // smallest i with sw * i >= below * dw
    std::int64_t last = dw - 1;
    if (above < 0)
        last = -1;
    else if (above < sw - 1)
        last =
            std::min(last, ((above + 1) * dw - 1) / sw); // largest i with sw * i < (above + 1) * dw
    if (first > last)
        return;
    firstVisible_ = static_cast<std::int32_t>(first);
    lastVisible_ = static_cast<std::int32_t>(last);

    // Entries are made for the visible columns the caller will copy only;
    // (SrcWidth * i) div DestWidth is stepped without dividing from there on.
    const std::int64_t from = std::max(first, tableFrom);
    const std::int64_t to = std::min(last + 1, tableTo);
    if (from >= to)
        return;
    const std::int64_t step = sw / dw;
    const std::int64_t stepRest = sw % dw;
    std::int64_t quotient = sw * from / dw;
    std::int64_t rest = sw * from % dw;
    for (std::int64_t i = from; i < to; ++i) {
        columns_[static_cast<std::size_t>(i)] =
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
