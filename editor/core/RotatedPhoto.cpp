#include "editor/core/RotatedPhoto.h"

#include "editor/core/AreaScaler.h"
#include "editor/core/ImageRotation.h"
#include "editor/core/SourceRegion.h"
#include "imaging/Pelmora.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <stdexcept>

namespace pix {

namespace {

// Filter reach of the bicubic kernel, in source pixels, beyond the points a
// target pixel's centre maps to.
constexpr int CubicMargin = 3;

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

// How often the photo's source is halved before the rest of the reduction:
// while the photo still shows the halved copy at half its size or less. The
// halvings read the region once at the speed of memory; the exact area
// average that follows then reads a copy of less than 4 times the photo's
// pixels.
int Halvings(double photoPixelsPerSourcePixel) {
    int halvings = 0;
    while (halvings < 30 && photoPixelsPerSourcePixel * double(1 << (halvings + 1)) <= 1.0)
        ++halvings;
    return halvings;
}

// The box's width or height made a multiple of block: grown towards the
// image's far edge, then its near one; cut at the far end when the image is
// too small (the cut is less than one block, less than one photo pixel).
void AlignToBlock(int& first, int& end, int size, int block) {
    const int missing = (block - (end - first) % block) % block;
    const int grow = std::min(missing, size - end);
    end += grow;
    const int growBack = std::min(missing - grow, first);
    first -= growBack;
    end -= (end - first) % block;
}

void Warp(const TDib& image, const ImagePlacement& at, double degrees,
          const ResampleTarget& target) {
    const int imageWidth = DibWidth(image), imageHeight = DibHeight(image);
    const AffineMap toSource = TargetToSource(at.XDest, at.YDest, at.DestWidth, at.DestHeight,
                                              imageWidth, imageHeight, degrees);
    SourceBox box = VisibleSource(toSource, target.Width, target.Height, imageWidth, imageHeight);
    if (box.empty())
        return;
    const double scale =
        std::max(double(at.DestWidth) / imageWidth, double(at.DestHeight) / imageHeight);
    const int halvings = Halvings(scale);
    const int block = 1 << halvings;
    AlignToBlock(box.Left, box.Right, imageWidth, block);
    AlignToBlock(box.Top, box.Bottom, imageHeight, block);
    if (box.empty())
        return;
    // The region as stored, bottom-up: region row 0 is source row Bottom - 1.
    cv::Mat region = SourceRegionBgr(image, box.Left, box.Right, imageHeight - box.Bottom,
                                     imageHeight - box.Top);
    // Continuous source (x, y) -> continuous region coordinates.
    AffineMap toRegion{1.0, 0.0, -double(box.Left), 0.0, -1.0, double(box.Bottom)};
    // Averaged down by 2 x 2 boxes, one halving after the other (OpenCV's
    // area resize at exactly half is its fastest form), so every copy pixel
    // is the mean of the block it covers.
    for (int i = 0; i < halvings; ++i) {
        cv::Mat half;
        cv::resize(region, half, cv::Size(region.cols / 2, region.rows / 2), 0, 0, cv::INTER_AREA);
        region = half;
    }
    const double shrink = 1.0 / double(block);
    toRegion = AffineMap{shrink, 0.0, 0.0, 0.0, shrink, 0.0}.After(toRegion);
    const int pixelType = target.BytesPerPixel == 4 ? CV_8UC4 : CV_8UC3;
    const double remaining = scale * double(block); // the scale still to apply, in (1/2, 1]
    if (remaining < 1.0) {
        // The rest of the reduction by exact area averages (less than 2 per
        // axis, from a copy of at most 4 times the photo's pixels), so the
        // warp only turns and fits; the copy's last form has the target's
        // pixel layout already.
        const int width = std::max(1, int(std::lround(region.cols * remaining)));
        const int height = std::max(1, int(std::lround(region.rows * remaining)));
        cv::Mat reduced(height, width, pixelType);
        AreaScale({region.data, std::ptrdiff_t(region.step)},
                  {region.cols, width, 0, width, 0, region.cols},
                  {region.rows, height, 0, height, 0, region.rows},
                  {reduced.data, std::ptrdiff_t(reduced.step), target.BytesPerPixel});
        toRegion =
            AffineMap{double(width) / region.cols, 0.0, 0.0, 0.0, double(height) / region.rows, 0.0}
                .After(toRegion);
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
    const cv::Matx23d inverse(m.A, m.B, m.C, m.D, m.E, m.F);
    cv::Mat out(target.Height, target.Width, pixelType, target.Bits, std::size_t(target.LineBytes));
    // After a reduction, at about 1 : 1, bilinear; enlarging, bicubic.
    const int interpolation = scale < 1.0 ? cv::INTER_LINEAR : cv::INTER_CUBIC;
    cv::warpAffine(region, out, inverse, out.size(), interpolation | cv::WARP_INVERSE_MAP,
                   cv::BORDER_TRANSPARENT);
}

} // namespace

void ResampleTurnedInto(const TDib& image, const ImagePlacement& at, double degrees,
                        const ResampleTarget& target) {
    if (image.Bits == nullptr || DibWidth(image) <= 0 || DibHeight(image) <= 0 ||
        at.DestWidth <= 0 || at.DestHeight <= 0 || target.Width <= 0 || target.Height <= 0)
        return;
    try {
        Warp(image, at, degrees, target);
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
