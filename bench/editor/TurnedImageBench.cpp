// The turned image against the unturned one and against OpenCV:
//   Repaint        one drag repaint of the whole view (6000 x 4000 photo,
//                  template and labels on) at 0 and at 7 degrees; arguments
//                  view (0: 575 x 450, 1: 1920 x 1080), zoom in percent, degrees;
//                  the turned view's reduced copy already made
//   ReducedCopy    making that copy of the photo; argument: level (2^level)
//   PhotoCopy      the turned photo's block averages of the whole photo, as
//                  the window keeps them; argument: level (2^level)
//   TurnedPassDib  the photo record at 7 degrees (what a file is written from),
//                  and unturned (degrees:0) for comparison; kept:1 with the
//                  block averages kept between photos (the window), kept:0
//                  making the photo's part of them each time (the batch tool)
//   TurnedPassBit  the photo bitmap at 7 degrees (sheet, printing), kept
//   LibraryWarp    the yardstick: only OpenCV's warpAffine of the same region
//                  (the photo's visible source rectangle, in place) to the
//                  photo's size, bilinear (cubic:0) or bicubic (cubic:1);
//                  averaged:1, the library's anti-aliased form of it (the
//                  region resized by INTER_AREA to the photo's scale, then
//                  warped bilinearly);
//                  arguments of the three: dpi; TurnedPassDib and LibraryWarp
//                  also zoom: 100 (the whole photo in the frame's width) or
//                  250 (zoomed and moved as an aligned head-and-shoulders
//                  portrait is)
#include "bench/RunBenchmarks.h"
#include "bench/editor/LargePortrait.h"
#include "editor/core/EditorPicture.h"
#include "editor/core/EditorView.h"
#include "editor/core/ImageRotation.h"
#include "editor/core/MmToPixels.h"
#include "editor/core/PassBit.h"
#include "editor/core/PhotoBlockCopy.h"
#include "editor/core/Placement.h"
#include "editor/core/ReducedImage.h"
#include "imaging/Pelmora.h"
#include "platform/pelmora/DibOwner.h"

#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace pix {
namespace {

constexpr int PhotoWidth = LargePhotoWidth;
constexpr int PhotoHeight = LargePhotoHeight;
constexpr std::array<std::array<int, 2>, 2> Views = {{{575, 450}, {1920, 1080}}};

EditorPicture PictureAt(int zoom, double degrees) {
    EditorPicture picture;
    picture.CurrentDib = DetailedPhoto().get();
    ApplyZoomChange(picture.State, picture.BreitEd, picture.HochEd, zoom);
    picture.State.RotationDegrees = degrees;
    return picture;
}

// The photo's framing for the photo benchmarks: zoom 100 as opened, 250
// also moved, as "Gesicht ausrichten" leaves a camera portrait.
EditorPicture FramedAt(int zoom, double degrees) {
    EditorPicture picture = PictureAt(zoom, degrees);
    if (zoom != 100) {
        picture.State.ImageOffsetX -= 6.0;
        picture.State.ImageOffsetY -= 9.0;
    }
    return picture;
}

double Least(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

void RepaintBench(benchmark::State& state) {
    const auto [vw, vh] = Views[std::size_t(state.range(0))];
    EditorPicture picture = PictureAt(int(state.range(1)), double(state.range(2)));
    // As in the window: the turned view's reduced copy kept between repaints,
    // made by a first repaint before the drag (ReducedCopy times making it).
    ReducedImageCache cache;
    picture.TurnedViewCache = &cache;
    const WindowDC display(GetDesktopWindow());
    RenderEditorView(display.get(), vw, vh, picture);
    int step = 0;
    for (auto _ : state) {
        // A drag step: the image moves a little each time.
        picture.State.ImageOffsetX = 0.01 * (step++ % 100);
        RenderedView view = RenderEditorView(display.get(), vw, vh, picture);
        benchmark::DoNotOptimize(view.Bitmap.get());
    }
}

BENCHMARK(RepaintBench)
    ->Name("Repaint")
    ->ArgsProduct({{0, 1}, {100, 400, 1000}, {0, 7}})
    ->ArgNames({"view", "zoom", "degrees"})
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Least);

void ReducedCopyBench(benchmark::State& state) {
    for (auto _ : state) {
        DibOwner copy = ReduceByPowerOfTwo(DetailedPhoto().get(), int(state.range(0)));
        benchmark::DoNotOptimize(copy.get().Bits);
    }
}

BENCHMARK(ReducedCopyBench)
    ->Name("ReducedCopy")
    ->DenseRange(1, 4)
    ->ArgName("level")
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Least);

void PhotoCopyBench(benchmark::State& state) {
    const TDib& photo = DetailedPhoto().get();
    const int level = int(state.range(0));
    for (auto _ : state) {
        DibOwner copy =
            ReduceBlocks(photo, level, WholeGrid(DibWidth(photo), DibHeight(photo), level));
        benchmark::DoNotOptimize(copy.get().Bits);
    }
}

BENCHMARK(PhotoCopyBench)
    ->Name("PhotoCopy")
    ->DenseRange(1, 4)
    ->ArgName("level")
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Least);

void TurnedPassDibBench(benchmark::State& state) {
    EditorPicture picture = FramedAt(int(state.range(2)), double(state.range(1)));
    // As in the window: the copies kept, made by a first photo (which also
    // takes the one-time costs, such as starting the worker threads, off
    // the timed ones in both forms).
    PhotoCopyCache cache;
    if (state.range(3) != 0)
        picture.TurnedPhotoCache = &cache;
    GetPassDib(picture, int(state.range(0)));
    for (auto _ : state) {
        DibOwner photo = GetPassDib(picture, int(state.range(0)));
        benchmark::DoNotOptimize(photo.get().Bits);
    }
}

void TurnedPassBitBench(benchmark::State& state) {
    EditorPicture picture = PictureAt(100, 7.0);
    PhotoCopyCache cache;
    picture.TurnedPhotoCache = &cache;
    GetPassBit(picture, int(state.range(0)));
    for (auto _ : state) {
        UniqueBitmap photo = GetPassBit(picture, int(state.range(0)));
        benchmark::DoNotOptimize(photo.get());
    }
}

// The same warp by OpenCV alone: the source rectangle the photo's corners
// map onto, used in place, bicubic, into a new matrix of the photo's size.
void LibraryWarpBench(benchmark::State& state) {
    const TDib& dib = DetailedPhoto().get();
    const EditorPicture picture = FramedAt(int(state.range(2)), 7.0);
    const int width = MmToPixels(picture.BreitEd, int(state.range(0)));
    const int height = MmToPixels(picture.HochEd, int(state.range(0)));
    const ImagePlacement at =
        PlaceImage(0, 0, width, picture.BreitEd, picture.State, PhotoWidth, PhotoHeight);
    const AffineMap toSource = TargetToSource(at.XDest, at.YDest, at.DestWidth, at.DestHeight,
                                              PhotoWidth, PhotoHeight, 7.0);
    double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
    for (const PlanePoint c :
         {PlanePoint{0, 0}, PlanePoint{double(width), 0}, PlanePoint{0, double(height)},
          PlanePoint{double(width), double(height)}}) {
        const PlanePoint s = toSource(c);
        minX = std::min(minX, s.X), maxX = std::max(maxX, s.X);
        minY = std::min(minY, s.Y), maxY = std::max(maxY, s.Y);
    }
    const int left = std::clamp(int(minX) - 3, 0, PhotoWidth);
    const int right = std::clamp(int(maxX) + 4, 0, PhotoWidth);
    const int top = std::clamp(int(minY) - 3, 0, PhotoHeight);
    const int bottom = std::clamp(int(maxY) + 4, 0, PhotoHeight);
    const cv::Mat region(bottom - top, right - left, CV_8UC3,
                         dib.Bits + std::ptrdiff_t(dib.LineBytes) * (PhotoHeight - bottom) +
                             3 * left,
                         std::size_t(dib.LineBytes));
    const cv::Matx23d m(toSource.A, toSource.B, toSource.C - left, toSource.D, toSource.E,
                        toSource.F - top);
    const int interpolation = state.range(1) != 0 ? cv::INTER_CUBIC : cv::INTER_LINEAR;
    // averaged:1 (reducing only): the library's own way not to alias, the
    // region resized to the photo's scale by area averages (INTER_AREA)
    // and then warped bilinearly.
    const double scale =
        std::max(double(at.DestWidth) / PhotoWidth, double(at.DestHeight) / PhotoHeight);
    const bool averaged = state.range(3) != 0 && scale < 1.0;
    const cv::Size reducedSize(std::max(1, int(std::lround(region.cols * scale))),
                               std::max(1, int(std::lround(region.rows * scale))));
    const cv::Matx23d toReduced(
        m(0, 0) * reducedSize.width / region.cols, m(0, 1) * reducedSize.width / region.cols,
        (m(0, 2) + 0.5) * reducedSize.width / region.cols - 0.5,
        m(1, 0) * reducedSize.height / region.rows, m(1, 1) * reducedSize.height / region.rows,
        (m(1, 2) + 0.5) * reducedSize.height / region.rows - 0.5);
    for (auto _ : state) {
        cv::Mat out(height, width, CV_8UC3, cv::Scalar(255, 255, 255));
        if (averaged) {
            cv::Mat reduced;
            cv::resize(region, reduced, reducedSize, 0, 0, cv::INTER_AREA);
            cv::warpAffine(reduced, out, toReduced, out.size(),
                           cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_TRANSPARENT);
        } else {
            cv::warpAffine(region, out, m, out.size(), interpolation | cv::WARP_INVERSE_MAP,
                           cv::BORDER_TRANSPARENT);
        }
        benchmark::DoNotOptimize(out.data);
    }
}

constexpr std::initializer_list<std::int64_t> PhotoDpis = {300, 600, 1200, 4800};

BENCHMARK(TurnedPassDibBench)
    ->Name("TurnedPassDib")
    ->ArgsProduct({PhotoDpis, {7, 0}, {100, 250}, {1, 0}})
    ->ArgNames({"dpi", "degrees", "zoom", "kept"})
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Least);
BENCHMARK(TurnedPassBitBench)
    ->Name("TurnedPassBit")
    ->ArgsProduct({PhotoDpis})
    ->ArgName("dpi")
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Least);
BENCHMARK(LibraryWarpBench)
    ->Name("LibraryWarp")
    ->ArgsProduct({PhotoDpis, {0, 1}, {100, 250}, {0}})
    ->ArgNames({"dpi", "cubic", "zoom", "averaged"})
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Least);
BENCHMARK(LibraryWarpBench)
    ->Name("LibraryWarp")
    ->ArgsProduct({{300, 600, 1200}, {0}, {100, 250}, {1}})
    ->ArgNames({"dpi", "cubic", "zoom", "averaged"})
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Least);

} // namespace
} // namespace pix

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the labels
    return pix::RunBenchmarks(argc, argv);
}
