/*
 * Chooses how far to shrink an image for a view, builds the shrunk copy by averaging square
 * blocks, and keeps the last one built. ReductionLevel gives the power of two, ReduceByPowerOfTwo
 * allocates the copy and has ReduceRows fill it, and ReducedImageCache calls that only when the
 * identity or level differs from the stored pair.
 */
#include "editor/core/ReducedImage.h"

#include "editor/core/SourcePixels.h"
#include "imaging/Pelmora.h"

#include <algorithm>
#include <cstring>
#include <numbers>
#include <vector>

namespace pix {

namespace {

// Sums of the blue, green and red channels and the pixel count of each
// column of blocks along one row of blocks.
template <class Fetch>
void ReduceRows(const Fetch& fetch, const TDib& image, int level, const TDib& out) {
    const int width = DibWidth(image), height = DibHeight(image);
    const int outWidth = DibWidth(out), outHeight = DibHeight(out);
    const int block = 1 << level;
    // Three running sums per output column, reused for the next row of blocks. They are 64-bit
    // because a white block at level 13 already sums past 32 bits.
    std::vector<std::uint64_t> sums(std::size_t(outWidth) * 3);
    for (int by = 0; by < outHeight; ++by) {
        std::fill(sums.begin(), sums.end(), 0);
        const int top = by * block, bottom = std::min(height, top + block);
        for (int y = top; y < bottom; ++y) {
            // Blocks are counted from the top while rows are stored from the bottom, so a partial
            // block falls on the bottom or right edge.
            const std::uint8_t* row =
                image.Bits + std::ptrdiff_t(image.LineBytes) * (height - 1 - y);
            for (int x = 0; x < width; ++x) {
                const std::uint32_t word = fetch(x, row);
                std::uint64_t* s = sums.data() + std::size_t(x >> level) * 3;
                s[0] += word & 0xFFu;
                s[1] += (word >> 8) & 0xFFu;
                s[2] += (word >> 16) & 0xFFu;
            }
        }
        std::uint8_t* outRow = out.Bits + std::ptrdiff_t(out.LineBytes) * (outHeight - 1 - by);
        const std::uint64_t rows = std::uint64_t(bottom - top);
        for (int bx = 0; bx < outWidth; ++bx) {
            // For width 10 and blocks of 4, the last block holds just columns 8 and 9; count
            // follows that, so edges are not darkened.
            const int left = bx * block, right = std::min(width, left + block);
            const std::uint64_t count = rows * std::uint64_t(right - left);
            const std::uint64_t* s = sums.data() + std::size_t(bx) * 3;
            std::uint8_t* p = outRow + std::ptrdiff_t(4) * bx;
            for (int c = 0; c < 3; ++c)
                p[c] = std::uint8_t((s[c] + count / 2) / count);
            p[3] = 0;
        }
    }
}

} // namespace

int ReductionLevel(double screenPixelsPerSourcePixel, int width, int height) {
    // At 0.3 screen pixels per source pixel, levels 1 and 2 give 0.6 and 1.2, while level 3 would
    // give 2.4, so the result is 2.
    int level = 0;
    const int smaller = std::min(width, height);
    // The next level still has copy pixels no wider than sqrt(2) screen
    // pixels: the level nearest the view's scale on a log scale.
    while (level < 30 &&
           double(1 << (level + 1)) * screenPixelsPerSourcePixel <= std::numbers::sqrt2 &&
           (smaller >> (level + 1)) >= 1)
        ++level;
    return level;
}

DibOwner ReduceByPowerOfTwo(const TDib& image, int level) {
    const int width = DibWidth(image), height = DibHeight(image);
    if (image.Bits == nullptr || width <= 0 || height <= 0 || level < 0 || level > 30)
        return {};
    const int block = 1 << level;
    // Rounds up without forming width + block, which could overflow int at high levels.
    DibOwner out(newdib((width - 1) / block + 1, (height - 1) / block + 1, 32, nullptr, 0));
    if (!out)
        return {};
    const bool read = source_pixels::WithFetcher(
        image, [&](const auto& fetch) { ReduceRows(fetch, image, level, out.get()); });
    return read ? std::move(out) : DibOwner{};
}

ImageIdentity IdentityOf(const TDib& image, std::uint64_t generation) {
    return {image.Bits, DibWidth(image), DibHeight(image), DibBitCount(image), generation};
}

const TDib& ReducedImageCache::Reduced(const TDib& image, const ImageIdentity& identity,
                                       int level) {
    // The starting level of -1 matches no valid level, so the first request builds. A failed build
    // is stored too, and the same request then returns the empty copy without another attempt.
    if (identity != identity_ || level != level_) {
        copy_ = ReduceByPowerOfTwo(image, level);
        identity_ = identity;
        level_ = level;
        ++builds_;
    }
    return copy_.get();
}

} // namespace pix
