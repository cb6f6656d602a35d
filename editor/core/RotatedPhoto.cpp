#include "editor/core/RotatedPhoto.h"

#include "editor/core/AreaScaler.h"
#include "editor/core/BilinearWarp.h"
#include "editor/core/ImageRotation.h"
#include "editor/core/PhotoBlockCopy.h"
#include "editor/core/SourceRegion.h"
#include "imaging/Pelmora.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <new>
#include <opencv2/imgproc.hpp>
#include <stdexcept>
#include <vector>

namespace pix {

namespace {

// Filter reach of the bicubic kernel, in source pixels, beyond the points a
// target pixel's centre maps to.
constexpr int CubicMargin = 3;
// Pixels of the reduced region kept beyond the turned photo's edges: the
// bilinear reach of one pixel, with room for rounding.
constexpr int BilinearMargin = 3;

struct SourceBox {
    int Left = 0, Top = 0, Right = 0, Bottom = 0; // top-down source pixels, exclusive ends
    bool empty() const { return Right <= Left || Bottom <= Top; }
};

// The source pixels the target's whole area maps onto, with the filter's
// reach, inside the image.
SourceBox VisibleSource(const AffineMap& toSource, int targetWidth, int targetHeight,
                        int imageWidth, int imageHeight) {
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    for (const PlanePoint corner :
         {PlanePoint{0, 0}, PlanePoint{double(targetWidth), 0}, PlanePoint{0, double(targetHeight)},
          PlanePoint{double(targetWidth), double(targetHeight)}}) {
        const PlanePoint s = toSource(corner);
        minX = std::min(minX, s.X);
        maxX = std::max(maxX, s.X);
        minY = std::min(minY, s.Y);
        maxY = std::max(maxY, s.Y);
    }
    const auto clampTo = [](double v, int size) {
        return int(std::clamp(v, 0.0, double(size)));
    };
    return {clampTo(std::floor(minX) - CubicMargin, imageWidth),
            clampTo(std::floor(minY) - CubicMargin, imageHeight),
            clampTo(std::ceil(maxX) + CubicMargin, imageWidth),
            clampTo(std::ceil(maxY) + CubicMargin, imageHeight)};
}

// For each row of a width x height raster, the columns the convex quad
// (corners in order) reaches within margin pixels; empty where it does not.
std::vector<AreaColumnSpan> QuadRowSpans(const std::array<PlanePoint, 4>& quad, int width,
                                         int height, int margin) {
    std::vector<AreaColumnSpan> spans(static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        const double top = row - margin, bottom = row + 1.0 + margin;
        double low = HUGE_VAL, high = -HUGE_VAL;
        for (std::size_t i = 0; i < quad.size(); ++i) {
            const PlanePoint p = quad[i], q = quad[(i + 1) % quad.size()];
            // The part of the edge p -> q inside the band, as [t0, t1].
            double t0 = 0.0, t1 = 1.0;
            const double dy = q.Y - p.Y;
            if (dy == 0.0) {
                if (p.Y < top || p.Y > bottom)
                    continue;
            } else {
                const double a = (top - p.Y) / dy, b = (bottom - p.Y) / dy;
                t0 = std::max(t0, std::min(a, b));
                t1 = std::min(t1, std::max(a, b));
                if (t0 > t1)
                    continue;
            }
            for (const double t : {t0, t1}) {
                const double x = p.X + t * (q.X - p.X);
                low = std::min(low, x);
                high = std::max(high, x);
            }
        }
        if (low <= high)
            spans[std::size_t(row)] = {
                int(std::clamp(std::floor(low) - margin, 0.0, double(width))),
                int(std::clamp(std::ceil(high) + margin + 1, 0.0, double(width)))};
    }
    return spans;
}

// The part of the source the warp reads, as OpenCV rows (bottom-up), and
// the map from continuous source coordinates into it.
struct WarpSource {
    cv::Mat Region;
    AffineMap ToRegion;
    std::shared_ptr<const DibOwner> Kept; // holds a kept copy Region points into
    DibOwner Own;                         // or the part made for this photo
};

// The box's pixels of the image itself.
WarpSource ImageRegion(const TDib& image, const SourceBox& box) {
    const int imageHeight = DibHeight(image);
    WarpSource source;
    // The region as stored, bottom-up: region row 0 is source row Bottom - 1.
    source.Region = SourceRegionBgr(image, box.Left, box.Right, imageHeight - box.Bottom,
                                    imageHeight - box.Top);
    source.ToRegion = AffineMap{1.0, 0.0, -double(box.Left), 0.0, -1.0, double(box.Bottom)};
    return source;
}

// The box's blocks of the image reduced by 2^level: from the window's kept
// whole copy when there is one, else made for this photo alone (the same
// bytes either way). Throws std::bad_alloc when the part cannot be made.
WarpSource BlockRegion(const TDib& image, const SourceBox& box, int level,
                       const TurnedPhotoCopies& copies) {
    const int imageWidth = DibWidth(image), imageHeight = DibHeight(image);
    const int block = 1 << level;
    const BlockRect whole = WholeGrid(imageWidth, imageHeight, level);
    // Storage rows [height - Bottom, height - Top) of the box, in blocks.
    const BlockRect rect{box.Left / block, std::min(whole.Right, (box.Right + block - 1) / block),
                         (imageHeight - box.Bottom) / block,
                         std::min(whole.EndRow, (imageHeight - box.Top + block - 1) / block)};
    WarpSource source;
    const TDib* copy = nullptr;
    int left = 0, firstRow = 0;
    if (copies.Cache != nullptr) {
        source.Kept = copies.Cache->Whole(image, IdentityOf(image, copies.ImageGeneration), level);
        if (source.Kept != nullptr) {
            copy = &source.Kept->get();
            left = rect.Left;
            firstRow = rect.FirstRow;
        }
    }
    if (copy == nullptr) {
        source.Own = ReduceBlocks(image, level, rect);
        if (!source.Own)
            throw std::bad_alloc();
        copy = &source.Own.get();
    }
    source.Region =
        cv::Mat(rect.EndRow - rect.FirstRow, rect.Right - rect.Left, CV_8UC3,
                copy->Bits + std::ptrdiff_t(copy->LineBytes) * firstRow + std::ptrdiff_t(3) * left,
                std::size_t(copy->LineBytes));
    // Source (x, y) -> block (x / 2^L, (height - y) / 2^L) -> the region's.
    const double shrink = 1.0 / block;
    source.ToRegion = AffineMap{shrink, 0.0,     -double(rect.Left),
                                0.0,    -shrink, imageHeight * shrink - double(rect.FirstRow)};
    return source;
}

void Warp(const TDib& image, const ImagePlacement& at, double degrees, const ResampleTarget& target,
          const TurnedPhotoCopies& copies) {
    const int imageWidth = DibWidth(image), imageHeight = DibHeight(image);
    const AffineMap toSource = TargetToSource(at.XDest, at.YDest, at.DestWidth, at.DestHeight,
                                              imageWidth, imageHeight, degrees);
    const SourceBox box =
        VisibleSource(toSource, target.Width, target.Height, imageWidth, imageHeight);
    if (box.empty())
        return;
    const double photoScale =
        std::max(double(at.DestWidth) / imageWidth, double(at.DestHeight) / imageHeight);
    const int level = PhotoCopyLevel(1.0 / photoScale, imageWidth, imageHeight);
    WarpSource source =
        level > 0 ? BlockRegion(image, box, level, copies) : ImageRegion(image, box);
    cv::Mat region = source.Region;
    AffineMap toRegion = source.ToRegion;
    // Photo pixels per pixel of the region.
    const double scale = photoScale * double(1 << level);
    const int pixelType = target.BytesPerPixel == 4 ? CV_8UC4 : CV_8UC3;
    if (scale < 1.0) {
        // Averaged down to about the photo's scale first, by exact area
        // averages (one pass over the region), into the target's pixel
        // layout; the warp then only turns and fits.
        const int width = std::max(1, int(std::lround(region.cols * scale)));
        const int height = std::max(1, int(std::lround(region.rows * scale)));
        toRegion =
            AffineMap{double(width) / region.cols, 0.0, 0.0, 0.0, double(height) / region.rows, 0.0}
                .After(toRegion);
        // Only the pixels the warp reads: those within reach of the turned
        // photo's corners (the rest of the region's bounding box, a fifth
        // of it at 7 degrees, is never read and left unset).
        std::array<PlanePoint, 4> quad;
        const double w = target.Width, h = target.Height;
        const PlanePoint corners[] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        for (std::size_t i = 0; i < quad.size(); ++i)
            quad[i] = toRegion(toSource(corners[i]));
        const std::vector<AreaColumnSpan> spans = QuadRowSpans(quad, width, height, BilinearMargin);
        cv::Mat reduced(height, width, pixelType);
        AreaScale({region.data, std::ptrdiff_t(region.step)},
                  {region.cols, width, 0, width, 0, region.cols},
                  {region.rows, height, 0, height, 0, region.rows},
                  {reduced.data, std::ptrdiff_t(reduced.step), target.BytesPerPixel}, spans.data());
        region = reduced;
    } else if (target.BytesPerPixel == 4) {
        cv::Mat withAlpha;
        cv::cvtColor(region, withAlpha, cv::COLOR_BGR2BGRA);
        region = withAlpha;
    }
    // Target pixel index (column, storage row) -> its centre in target
    // coordinates; region coordinates -> region pixel index.
    const AffineMap fromTargetIndex = target.BottomUp
                                          ? AffineMap{1.0, 0.0, 0.5, 0.0, -1.0, target.Height - 0.5}
                                          : AffineMap{1.0, 0.0, 0.5, 0.0, 1.0, 0.5};
    const AffineMap toIndex{1.0, 0.0, -0.5, 0.0, 1.0, -0.5};
    const AffineMap m = toIndex.After(toRegion).After(toSource).After(fromTargetIndex);
    if (photoScale < 1.0) {
        // After the reduction, at about 1 : 1: bilinear.
        BilinearWarp({region.data, std::ptrdiff_t(region.step), region.cols, region.rows},
                     {m.A, m.B, m.C, m.D, m.E, m.F},
                     {target.Bits, target.LineBytes, target.Width, target.Height},
                     target.BytesPerPixel);
        return;
    }
    // Enlarging: bicubic.
    const cv::Matx23d inverse(m.A, m.B, m.C, m.D, m.E, m.F);
    cv::Mat out(target.Height, target.Width, pixelType, target.Bits, std::size_t(target.LineBytes));
    cv::warpAffine(region, out, inverse, out.size(), cv::INTER_CUBIC | cv::WARP_INVERSE_MAP,
                   cv::BORDER_TRANSPARENT);
}

} // namespace

void ResampleTurnedInto(const TDib& image, const ImagePlacement& at, double degrees,
                        const ResampleTarget& target, const TurnedPhotoCopies& copies) {
    if (image.Bits == nullptr || DibWidth(image) <= 0 || DibHeight(image) <= 0 ||
        at.DestWidth <= 0 || at.DestHeight <= 0 || target.Width <= 0 || target.Height <= 0)
        return;
    try {
        Warp(image, at, degrees, target, copies);
    } catch (const cv::Exception& e) {
        throw ResampleError(e.what());
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::runtime_error& e) {
        // The library's worker threads could not be started (memory short).
        throw ResampleError(e.what());
    }
}

} // namespace pix
