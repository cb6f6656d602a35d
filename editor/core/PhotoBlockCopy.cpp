/*
 * Shrinks an image by averaging square blocks of 2^level pixels a side and keeps finished
 * whole-image copies for reuse. PhotoCopyLevel picks the level, WholeGrid turns it into a block
 * range, and ReduceBlocks fills a record for that range, sharing its block rows among threads.
 * PhotoCopyCache::Whole chains the last two under a mutex and drops its copies when the image
 * identity changes.
 */
#include "editor/core/PhotoBlockCopy.h"

#include "editor/core/SourceRegion.h"
#include "imaging/Pelmora.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pix {

namespace {

// One row of blocks: its source rows summed value by value (at most 2^8
// rows of 255 fit 16 bits), then each block's columns summed per channel
// and divided, rounded, by the pixels the block holds.
void ReduceBlockRow(const cv::Mat& region, int level, int firstRow, int endRow,
                    std::vector<std::uint16_t>& sums, std::uint8_t* out) {
    const int block = 1 << level;
    const int values = region.cols * 3;
    std::fill(sums.begin(), sums.end(), std::uint16_t(0));
    for (int r = firstRow; r < endRow; ++r) {
        const std::uint8_t* row = region.ptr<std::uint8_t>(r);
        std::uint16_t* sum = sums.data();
        for (int v = 0; v < values; ++v)
            sum[v] = std::uint16_t(sum[v] + row[v]);
    }
    const int rows = endRow - firstRow;
    for (int left = 0; left < region.cols; left += block, out += 3) {
        const int columns = std::min(block, region.cols - left);
        std::uint32_t blue = 0, green = 0, red = 0;
        const std::uint16_t* sum = sums.data() + std::ptrdiff_t(left) * 3;
        for (int c = 0; c < columns; ++c, sum += 3) {
            // A full block at level 8 sums to at most 256 * 256 * 255 = 16,711,680 per channel,
            // too much for 16 bits but well inside 32.
            blue += sum[0];
            green += sum[1];
            red += sum[2];
        }
        const std::uint32_t count = std::uint32_t(rows) * std::uint32_t(columns);
        // A full block holds 2^(2 * level) pixels, so a shift gives the same rounded mean as the
        // division: at level 1 a sum of 10 becomes (10 + 2) >> 2 = 3. Blocks cut short at the
        // image's edge need their real count.
        if (rows == block && columns == block) {
            const int shift = 2 * level;
            const std::uint32_t half = count / 2;
            out[0] = std::uint8_t((blue + half) >> shift);
            out[1] = std::uint8_t((green + half) >> shift);
            out[2] = std::uint8_t((red + half) >> shift);
        } else {
            out[0] = std::uint8_t((blue + count / 2) / count);
            out[1] = std::uint8_t((green + count / 2) / count);
            out[2] = std::uint8_t((red + count / 2) / count);
        }
    }
}

} // namespace

int PhotoCopyLevel(double reduction, int width, int height) {
    int level = 0;
    const int smaller = std::min(width, height);
    // 2 << level is the next level's block side: a reduction of 5 passes 2 and 4, fails at 8 and
    // stops at level 2.
    while (level < MaxPhotoCopyLevel && double(2 << level) <= reduction &&
           (smaller >> (level + 1)) >= 1)
        ++level;
    return level;
}

BlockRect WholeGrid(int width, int height, int level) {
    const int block = 1 << level;
    // Rounds up so that leftover pixels get a block: width 10 at level 2 gives 3 columns, the last
    // holding 2 pixels.
    return {0, (width + block - 1) / block, 0, (height + block - 1) / block};
}

DibOwner ReduceBlocks(const TDib& image, int level, const BlockRect& rect) {
    const int width = DibWidth(image), height = DibHeight(image);
    if (image.Bits == nullptr || width <= 0 || height <= 0 || level < 0 ||
        level > MaxPhotoCopyLevel || rect.empty())
        return {};
    const int block = 1 << level;
    // Only the far edges are clamped, so a rect wholly beyond the image ends up with first >= end
    // and is refused below.
    const int firstColumn = rect.Left * block, endColumn = std::min(width, rect.Right * block);
    const int firstStorageRow = rect.FirstRow * block;
    const int endStorageRow = std::min(height, rect.EndRow * block);
    if (rect.Left < 0 || rect.FirstRow < 0 || firstColumn >= endColumn ||
        firstStorageRow >= endStorageRow)
        return {};
    DibOwner copy(newdib(rect.Right - rect.Left, rect.EndRow - rect.FirstRow, 24, nullptr, 0));
    if (!copy)
        return {};
    // The region starts on a block boundary, so its row r * block begins block row r and a part
    // matches the whole copy.
    const cv::Mat region =
        SourceRegionBgr(image, firstColumn, endColumn, firstStorageRow, endStorageRow);
    const TDib& out = copy.get();
    const int blockRows = rect.EndRow - rect.FirstRow;
    cv::parallel_for_(
        cv::Range(0, blockRows),
        [&](const cv::Range& range) {
            // One buffer per stripe, so threads never add into the same sums.
            std::vector<std::uint16_t> sums(std::size_t(region.cols) * 3);
            for (int r = range.start; r < range.end; ++r)
                ReduceBlockRow(region, level, r * block, std::min(region.rows, (r + 1) * block),
                               sums, out.Bits + std::ptrdiff_t(out.LineBytes) * r);
        },
        std::max(1, std::min(blockRows / 8, 4 * cv::getNumThreads())));
    return copy;
}

std::shared_ptr<const DibOwner> PhotoCopyCache::Whole(const TDib& image,
                                                      const ImageIdentity& identity, int level) {
    const std::lock_guard lock(mutex_);
    if (identity != identity_) {
        copies_.clear();
        identity_ = identity;
    }
    // A failed build leaves this entry null, so the next call tries again. The lock is held while
    // building, so a second caller waits and reuses the copy.
    auto& kept = copies_[level];
    if (kept == nullptr) {
        auto copy = std::make_shared<DibOwner>(
            ReduceBlocks(image, level, WholeGrid(DibWidth(image), DibHeight(image), level)));
        if (!*copy)
            return nullptr;
        kept = std::move(copy);
        ++builds_;
    }
    return kept;
}

int PhotoCopyCache::Builds() const {
    const std::lock_guard lock(mutex_);
    return builds_;
}

} // namespace pix
