// Where the line copiers take each destination pixel from, and when the
// one-row buffer must be rebuilt.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace pix {

struct ScanlineGeometry {
    std::int32_t DestWidth = 0;
    std::int32_t DestHeight = 0;
    std::int32_t XSrc = 0;
    std::int32_t SrcTop = 0; // the source rectangle's top row, from the image's top
    std::int32_t SrcWidth = 0;
    std::int32_t SrcHeight = 0;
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
// bottom-up). The products are formed in 64 bits: they pass 32 bits for large
// images. Needs DestWidth, SrcWidth, DestHeight and SrcHeight positive.
class ScanlineMap final {
public:
    // Table entries are made for the visible columns in [tableFrom, tableTo)
    // only (the copiers pass the columns inside the clip box).
    explicit ScanlineMap(const ScanlineGeometry& g, std::int64_t tableFrom = 0,
                         std::int64_t tableTo = std::numeric_limits<std::int64_t>::max());

    // Byte offset of each destination column's source pixel within a source
    // row; DestWidth entries, -1 where not made (outside the image or the
    // range asked for).
    std::span<const std::int32_t> columns() const { return columns_; }
    // The first and last columns whose source pixel lies in the image; when
    // none does, DestWidth and 0 (an empty range).
    std::int32_t firstVisibleColumn() const { return firstVisible_; }
    std::int32_t lastVisibleColumn() const { return lastVisible_; }

    // Start of destination row r's source row in storage; -1 when it lies
    // outside the image.
    std::int64_t rowOffset(std::int32_t r) const;

    // The step for destination row r. Rows must come in increasing order;
    // rows may be left out (the buffer then still holds the last row copied).
    LineStep nextRow(std::int32_t r);

private:
    ScanlineGeometry g_;
    std::vector<std::int32_t> columns_;
    std::int32_t firstVisible_ = 0;
    std::int32_t lastVisible_ = 0;
    std::int64_t highestOffset_ = 0;
    std::int64_t previousOffset_ = -1;
    // The last row asked for and its offset: the copiers ask for each row
    // twice, once ahead to prefetch it.
    mutable std::int32_t cachedRow_ = -1;
    mutable std::int64_t cachedOffset_ = -1;
    // (SrcHeight * cachedRow_) div and mod DestHeight, and their steps per row.
    mutable std::int64_t rowQuotient_ = 0;
    mutable std::int64_t rowRest_ = 0;
    std::int64_t rowStep_ = 0;
    std::int64_t rowStepRest_ = 0;
};

// Inline: called for every destination row, twice.
inline std::int64_t ScanlineMap::rowOffset(std::int32_t r) const {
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
        rowQuotient_ = std::int64_t{g_.SrcHeight} * r / g_.DestHeight;
        rowRest_ = std::int64_t{g_.SrcHeight} * r % g_.DestHeight;
    }
    const std::int64_t sourceRow = g_.SrcTop + rowQuotient_;
    const std::int64_t offset = (std::int64_t{g_.imageHeight} - 1 - sourceRow) * g_.lineBytes;
    cachedRow_ = r;
    cachedOffset_ = offset < 0 || offset > highestOffset_ ? -1 : offset;
    return cachedOffset_;
}

inline LineStep ScanlineMap::nextRow(std::int32_t r) {
    const std::int64_t offset = rowOffset(r);
    if (offset < 0)
        return {LineAction::Zero, offset};
    if (offset == previousOffset_)
        return {LineAction::Reuse, offset};
    previousOffset_ = offset;
    return {LineAction::Copy, offset};
}

} // namespace pix
