#include "imaging/ScanlineMap.h"

namespace pix {

ScanlineMap::ScanlineMap(const ScanlineGeometry& g)
    : g_(g), columns_(static_cast<std::size_t>(g.DestWidth > 0 ? g.DestWidth : 0)),
      firstVisible_(g.DestWidth), lastVisible_(0),
      highestOffset_((std::int64_t{g.imageHeight} - 1) * g.lineBytes) {
    if (g.DestWidth <= 0 || g.SrcWidth <= 0)
        return;
    // (SrcWidth * i) div DestWidth stepped without dividing: quotient and
    // remainder grow by SrcWidth's own quotient and remainder per column.
    const std::int64_t step = g.SrcWidth / g.DestWidth;
    const std::int64_t stepRest = g.SrcWidth % g.DestWidth;
    std::int64_t quotient = 0;
    std::int64_t rest = 0;
    const std::int64_t rowBytes = std::int64_t{g.imageWidth} * g.bytesPerPixel;
    for (std::int32_t i = 0; i < g.DestWidth; ++i) {
        const std::int64_t entry = (g.XSrc + quotient) * g.bytesPerPixel;
        if (entry >= 0 && entry < rowBytes) {
            if (firstVisible_ == g.DestWidth)
                firstVisible_ = i;
            lastVisible_ = i;
            columns_[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(entry);
        } else {
            // Never read: only visible columns are copied.
            columns_[static_cast<std::size_t>(i)] = -1;
        }
        quotient += step;
        rest += stepRest;
        if (rest >= g.DestWidth) {
            rest -= g.DestWidth;
            ++quotient;
        }
    }
}

std::int64_t ScanlineMap::rowOffset(std::int32_t r) const {
    if (r == cachedRow_)
        return cachedOffset_;
    const std::int64_t sourceRow = g_.SrcTop + (std::int64_t{g_.SrcHeight} * r) / g_.DestHeight;
    const std::int64_t offset = (std::int64_t{g_.imageHeight} - 1 - sourceRow) * g_.lineBytes;
    cachedRow_ = r;
    cachedOffset_ = offset < 0 || offset > highestOffset_ ? -1 : offset;
    return cachedOffset_;
}

LineStep ScanlineMap::nextRow(std::int32_t r) {
    const std::int64_t offset = rowOffset(r);
    if (offset < 0)
        return {LineAction::Zero, offset};
    if (offset == previousOffset_)
        return {LineAction::Reuse, offset};
    previousOffset_ = offset;
    return {LineAction::Copy, offset};
}

} // namespace pix
