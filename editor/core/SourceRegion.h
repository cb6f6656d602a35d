// A region of an image record as OpenCV rows of B, G, R bytes, for the
// editor's resampling units (editor_core only; OpenCV is private to it).
#pragma once

#include "platform/pelmora/TDib.h"

#include <opencv2/core.hpp>

namespace pix {

// Columns [firstColumn, endColumn) of storage rows [firstStorageRow,
// endStorageRow) (counted from the bottom, as stored), bottom-up. A 24-bit
// image is used in place; other depths are converted for this region only.
cv::Mat SourceRegionBgr(const TDib& image, int firstColumn, int endColumn, int firstStorageRow,
                        int endStorageRow);

} // namespace pix
