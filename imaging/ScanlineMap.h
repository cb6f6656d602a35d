// Where the line copiers take each destination pixel from, and when the
// one-row buffer must be rebuilt.
#pragma once

#include "imaging/WideArithmetic.h"

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace pix {

// Destination sizes and the source rectangle in 64 bits: at a huge zoom the
// destination is billions of pixels wide.
struct ScanlineGeometry {
    std::int64_t DestWidth = 0;
    std::int64_t DestHeight = 0;
    std::int64_t XSrc = 0;
    std::int64_t SrcTop = 0; // the source rectangle's top row, from the image's top
    std::int64_t SrcWidth = 0;
    std::int64_t SrcHeight = 0;
    std::int32_t imageWidth = 0;
    std::int32_t imageHeight = 0;
    std::int32_t lineBytes = 0; // bytes per stored image row
    int bytesPerPixel = 0;      // 3 or 1
};

// What a destination row does with the one-row buffer.
enum class LineAction {
    Zero,  // its source row lies outside the image: the buffer becomes 0 bytes
    Copy,  // a new source row: its visible pixels are copied into the buffer
    Reuse, // the same source row as the last one copied: drawn again as it is
};

struct LineStep {
    LineAction action = LineAction::Zero;
    std::int64_t offset = 0; // start of the source row in storage (for Copy and Reuse)
};

// Nearest neighbour without rounding: destination column i takes source column
// XSrc + (SrcWidth * i) div DestWidth, destination row r source row
// SrcTop + (SrcHeight * r) div DestHeight (from the top; rows are stored
// bottom-up). The products are formed in 128 bits: they pass 64 bits for
// destinations billions of pixels wide. Needs DestWidth, SrcWidth, DestHeight
// and SrcHeight positive.
class ScanlineMap final {
public:
    // The table covers the destination columns [tableFrom, tableTo) within
    // [0, DestWidth) only (the copiers pass the columns inside the clip box),
    // so its size follows what is visible, not the destination's width.
    explicit ScanlineMap(const ScanlineGeometry& g, std::int64_t tableFrom = 0,
                         std::int64_t tableTo = std::numeric_limits<std::int64_t>::max());

    // Byte offset of each table column's source pixel within a source row,
    // from tableBegin() on; -1 where the source lies outside the image.
    std::span<const std::int32_t> columns() const { return columns_; }
    std::int64_t tableBegin() const { return tableBegin_; }
    // Destination column i's entry; -1 outside the image or the table.
    std::int32_t column(std::int64_t i) const {
        const std::int64_t k = i - tableBegin_;
        return k >= 0 && k < std::int64_t(columns_.size()) ? columns_[std::size_t(k)] : -1;
    }
    // The first and last columns whose source pixel lies in the image; when
    // none does, DestWidth and 0 (an empty range).
    std::int64_t firstVisibleColumn() const { return firstVisible_; }
    std::int64_t lastVisibleColumn() const { return lastVisible_; }

    // Start of destination row r's source row in storage; -1 when it lies
    // outside the image.
    std::int64_t rowOffset(std::int64_t r) const;

    // The step for destination row r. Rows must come in increasing order;
    // rows may be left out (the buffer then still holds the last row copied).
    LineStep nextRow(std::int64_t r);

private:
    ScanlineGeometry g_;
    std::int64_t tableBegin_ = 0;
    std::vector<std::int32_t> columns_;
    std::int64_t firstVisible_ = 0;
    std::int64_t lastVisible_ = 0;
    std::int64_t previousOffset_ = -1;
    // The last row asked for and its offset: the copiers ask for each row
    // twice, once ahead to prefetch it.
    mutable std::int64_t cachedRow_ = -1;
    mutable std::int64_t cachedOffset_ = -1;
    // (SrcHeight * cachedRow_) div and mod DestHeight, and their steps per row.
    mutable std::int64_t rowQuotient_ = 0;
    mutable std::int64_t rowRest_ = 0;
    std::int64_t rowStep_ = 0;
    std::int64_t rowStepRest_ = 0;
};

// Inline: called for every destination row, twice.
inline std::int64_t ScanlineMap::rowOffset(std::int64_t r) const {
    if (r == cachedRow_)
        return cachedOffset_;
    // (SrcHeight * r) div DestHeight, stepped from the row before when that
    // was the last one asked for.
    if (cachedRow_ >= 0 && r == cachedRow_ + 1) {
        rowQuotient_ += rowStep_;
        rowRest_ += rowStepRest_;
        if (rowRest_ >= g_.DestHeight) {
            rowRest_ -= g_.DestHeight;
            ++rowQuotient_;
        }
    } else {
        const Int128 product = Int128{g_.SrcHeight} * r;
        rowQuotient_ = static_cast<std::int64_t>(product / g_.DestHeight);
        rowRest_ = static_cast<std::int64_t>(product % g_.DestHeight);
    }
    const std::int64_t sourceRow = g_.SrcTop + rowQuotient_;
    // A row outside the image is told apart before its offset could overflow.
    const std::int64_t storedRow = std::int64_t{g_.imageHeight} - 1 - sourceRow;
    cachedRow_ = r;
    cachedOffset_ = storedRow < 0 || storedRow >= g_.imageHeight ? -1 : storedRow * g_.lineBytes;
    return cachedOffset_;
}

inline LineStep ScanlineMap::nextRow(std::int64_t r) {
    const std::int64_t offset = rowOffset(r);
    if (offset < 0)
        return {LineAction::Zero, offset};
    if (offset == previousOffset_)
        return {LineAction::Reuse, offset};
    previousOffset_ = offset;
    return {LineAction::Copy, offset};
}

} // namespace pix
