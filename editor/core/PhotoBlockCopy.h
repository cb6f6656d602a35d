// Block averages of the image for the turned photo. A photo that reduces
// the image k times (k >= 2) is averaged from a copy reduced by 2^L, the
// largest power of two up to k, so the exact area pass reads a quarter of
// the pixels or fewer and only the last 1 to 2 times are done at the
// photo's own scale. The copy is a function of the image and the level
// alone: a part of it made on its own holds the same bytes as that part of
// the whole copy, so a photo is the same whether the window keeps copies
// between photos or every photo makes the part it needs.
#pragma once

#include "editor/core/ReducedImage.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/TDib.h"

#include <map>
#include <memory>
#include <mutex>

namespace pix {

// The level for a photo reducing a width x height image `reduction` times
// (source pixels per photo pixel): the largest L with 2^L <= reduction, at
// most MaxPhotoCopyLevel, that leaves the copy a pixel on each axis; 0
// below a reduction of 2.
constexpr int MaxPhotoCopyLevel = 8;
int PhotoCopyLevel(double reduction, int width, int height);

// Blocks of a level's grid: columns [Left, Right) from the left, rows
// [FirstRow, EndRow) in storage order (row 0 holds the image's bottom
// storage rows). The grid starts at the image's first column and first
// storage row; its last column and row of blocks may hold fewer pixels.
struct BlockRect {
    int Left = 0, Right = 0, FirstRow = 0, EndRow = 0;
    bool empty() const { return Right <= Left || EndRow <= FirstRow; }
};

// The blocks of the grid that a width x height image has at level.
BlockRect WholeGrid(int width, int height, int level);

// image's blocks in rect (inside WholeGrid), each the rounded mean of the
// pixels it holds, as a 24-bit bottom-up record (its row 0 is block row
// rect.FirstRow). Empty on short memory. Throws what reading the image
// region throws (see SourceRegionBgr).
DibOwner ReduceBlocks(const TDib& image, int level, const BlockRect& rect);

// The window's kept copies: the whole grid of each level asked for, of the
// current image only. Shared by the window's outputs; safe to use from a
// worker thread while the window's thread asks too.
class PhotoCopyCache {
public:
    // The whole copy of the image named by identity at level, made now if
    // none is kept; null when it cannot be made.
    std::shared_ptr<const DibOwner> Whole(const TDib& image, const ImageIdentity& identity,
                                          int level);
    // How many copies were made (for checking that photos reuse them).
    int Builds() const;

private:
    mutable std::mutex mutex_;
    ImageIdentity identity_;
    std::map<int, std::shared_ptr<const DibOwner>> copies_;
    int builds_ = 0;
};

} // namespace pix
