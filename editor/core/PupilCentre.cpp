/*
 * Finds the darkest spot of an eye by working through three pixel grids: the source picture, the
 * grey copy and a small patch cut from that copy. The contour is carried into the copy, its box is
 * cut out and resampled, and the pixels within the shrunk contour are gathered as samples. Their
 * median and minimum set a grey bound, and a weighted centroid of the darker samples is carried
 * back through the same grids. Coordinates name pixel centres, so a change of grid adds 0.5,
 * scales, then subtracts 0.5; the way back must mirror the way in.
 */
#include "editor/core/PupilCentre.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace pix {

namespace {

// Around the contour's bounding box, so that the resampling sees the whole
// opening (of the eye's width, each side).
constexpr double BoxMargin = 0.10;
// Noise of the resampled eye smoothed away before the darkest pixels are
// picked (standard deviation, resampled pixels).
constexpr double SmoothingSigma = 0.5;

// The contour shrunk towards its mean, in the resampled eye's pixels.
std::vector<cv::Point2f> ShrunkContour(const std::array<PointPx, 6>& contour, PointPx mean,
                                       double fraction, int originX, int originY, double scaleX,
                                       double scaleY) {
    // With fraction 0.8 and a mean of 20, a point at 10 moves to 12 before it is mapped into the
    // patch.
    std::vector<cv::Point2f> out;
    for (const PointPx& p : contour) {
        const double x = mean.X + (p.X - mean.X) * fraction;
        const double y = mean.Y + (p.Y - mean.Y) * fraction;
        out.emplace_back(float((x - originX + 0.5) * scaleX - 0.5),
                         float((y - originY + 0.5) * scaleY - 0.5));
    }
    return out;
}

} // namespace

std::optional<PupilFinding> FindPupilCentre(const ReducedGrey& reduced,
                                            const std::array<PointPx, 6>& sourceContour) {
    if (reduced.Empty())
        return std::nullopt;
    const double factor = reduced.Factor();
    // The contour in pixels of the grey copy.
    std::array<PointPx, 6> contour{};
    PointPx mean;
    for (std::size_t i = 0; i < contour.size(); ++i) {
        // At a factor of 3, source pixel 10 becomes (10.5 / 3) - 0.5 = 3, the centre of the block
        // made of pixels 9 to 11.
        contour[i] = {(sourceContour[i].X + 0.5) / factor - 0.5,
                      (sourceContour[i].Y + 0.5) / factor - 0.5};
        mean.X += contour[i].X / 6.0;
        mean.Y += contour[i].Y / 6.0;
    }
    const double eyeWidth = std::hypot(contour[3].X - contour[0].X, contour[3].Y - contour[0].Y);
    // Written as a negated test so that a NaN width is turned away as well.
    if (!(eyeWidth >= 4.0))
        return std::nullopt;

    double left = contour[0].X, right = left, top = contour[0].Y, bottom = top;
    for (const PointPx& p : contour) {
        left = std::min(left, p.X);
        right = std::max(right, p.X);
        top = std::min(top, p.Y);
        bottom = std::max(bottom, p.Y);
    }
    const double margin = BoxMargin * eyeWidth;
    // x1 and y1 are exclusive ends. A contour from 10.2 to 23.2, 13 wide, has a margin of 1.3 and
    // so takes columns 8 to 25, with x1 = 26.
    const int x0 = int(std::floor(left - margin)), x1 = int(std::ceil(right + margin)) + 1;
    const int y0 = int(std::floor(top - margin)), y1 = int(std::ceil(bottom + margin)) + 1;
    if (x0 < 0 || y0 < 0 || x1 > reduced.Width() || y1 > reduced.Height())
        return std::nullopt;
    cv::Mat eye(y1 - y0, x1 - x0, CV_8UC1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            eye.at<std::uint8_t>(y - y0, x - x0) = reduced.At(x, y);

    // Resampled to the search's width; linear when enlarging (a cubic's
    // overshoot would make pixels darker than the picture has them).
    const double scale = PupilSearchEyeWidth / eyeWidth;
    const cv::Size size(std::max(3, int(std::lround(eye.cols * scale))),
                        std::max(3, int(std::lround(eye.rows * scale))));
    cv::Mat patch;
    cv::resize(eye, patch, size, 0, 0, scale < 1.0 ? cv::INTER_AREA : cv::INTER_LINEAR);
    cv::GaussianBlur(patch, patch, cv::Size(0, 0), SmoothingSigma);
    // Taken from the rounded size, not from scale: 18 columns at 48 / 13 round to 66, a true
    // factor of 3.667 instead of 3.692. Using scale here would shift the centre.
    const double scaleX = double(size.width) / eye.cols;
    const double scaleY = double(size.height) / eye.rows;

    const std::vector<cv::Point2f> area =
        ShrunkContour(contour, mean, PupilSearchContourFraction, x0, y0, scaleX, scaleY);
    struct Sample {
        int X, Y, Grey;
    };
    std::vector<Sample> samples;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            if (cv::pointPolygonTest(area, cv::Point2f(float(x), float(y)), false) >= 0.0)
                samples.push_back({x, y, patch.at<std::uint8_t>(y, x)});
    if (samples.size() < 9)
        return std::nullopt;
    std::vector<int> greys;
    greys.reserve(samples.size());
    for (const Sample& s : samples)
        greys.push_back(s.Grey);
    // This reorders greys only; samples keep their positions. For an even count it picks the upper
    // of the two middle values.
    std::nth_element(greys.begin(), greys.begin() + std::ptrdiff_t(greys.size() / 2), greys.end());
    const int median = greys[greys.size() / 2];
    const int darkest = *std::min_element(greys.begin(), greys.end());
    // With darkest 30 and median 133 the bound is 30 + int(20.6) = 50.
    const int bound = darkest + int(PupilDarkFraction * (median - darkest));

    double sumX = 0.0, sumY = 0.0, sumXX = 0.0, sumYY = 0.0, sumWeight = 0.0;
    for (const Sample& s : samples) {
        if (s.Grey > bound)
            continue;
        // Under a bound of 50, grey 30 weighs 21 and grey 50 weighs 1. The darkest sample always
        // passes the bound, so sumWeight is at least 1 and the divisions below are defined.
        const double weight = bound + 1 - s.Grey;
        sumX += weight * s.X;
        sumY += weight * s.Y;
        sumXX += weight * s.X * s.X;
        sumYY += weight * s.Y * s.Y;
        sumWeight += weight;
    }
    const double u = sumX / sumWeight, v = sumY / sumWeight;
    // Variance per axis is the mean square less the squared mean; rounding can push it just below
    // zero, which the clamps keep out of the root.
    const double spread = std::sqrt(std::max(0.0, sumXX / sumWeight - u * u) +
                                    std::max(0.0, sumYY / sumWeight - v * v)) /
                          PupilSearchEyeWidth;
    if (median - darkest < PupilMinimumContrast || spread > PupilMaximumSpread)
        return std::nullopt;
    const double greyX = x0 + (u + 0.5) / scaleX - 0.5;
    const double greyY = y0 + (v + 0.5) / scaleY - 0.5;
    return PupilFinding{
        {(greyX + 0.5) * factor - 0.5, (greyY + 0.5) * factor - 0.5}, median - darkest, spread};
}

} // namespace pix
