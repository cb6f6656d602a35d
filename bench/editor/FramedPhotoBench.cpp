// The passport photo rendered from a framed 6000 x 4000 photo, each state
// beside the resampling library's own resize of the same visible region to
// the part of the photo it fills, in the same run:
//   FramedPassDib      GetPassDib (the record a file is written from)
//   FramedPassBit      GetPassBit (the bitmap the sheet and printer take)
//   FramedResampleInto the resampling alone, into a record made beforehand
//   FramedLibraryResize  only OpenCV's resize of the visible source region to
//                      the visible part's size: INTER_AREA when reducing,
//                      INTER_CUBIC when enlarging (the yardstick), into a new
//                      result as GetPassDib makes a new record
//   FramedLibraryResizeInto  the same into a result made beforehand (the
//                      yardstick of FramedResampleInto)
// Arguments: state and resolution in dpi. States: 0..2 zoom 150 %, 193 % and
// 250 % reached from offsets (0.137, 0.291) mm, so that the image lands on
// fractions of pixels; 3 what "Gesicht ausrichten" makes of a face whose chin
// lies at row 2930, crown at row 1250 and centre at column 3017. At 600 dpi
// every state reduces the photo, at 4800 dpi every state enlarges it.
#include "bench/RunBenchmarks.h"
#include "bench/editor/LargePortrait.h"
#include "editor/core/EditorPicture.h"
#include "editor/core/FaceAlignment.h"
#include "editor/core/MmToPixels.h"
#include "editor/core/PassBit.h"
#include "editor/core/PhotoResampler.h"
#include "editor/core/Placement.h"
#include "imaging/Pelmora.h"
#include "platform/pelmora/DibOwner.h"

#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <vector>

namespace pix {
namespace {

constexpr int PhotoWidth = LargePhotoWidth;
constexpr int PhotoHeight = LargePhotoHeight;
constexpr int BreitEd = 35;
constexpr int HochEd = 45;

EditorState FramedState(int state) {
    EditorState s;
    if (state == 3) {
        const std::optional<FaceFraming> framing =
            AlignFace(FaceGeometry{2930.0, 1250.0, 3017.0}, PhotoWidth, BreitEd);
        s.ImageOffsetX = framing->ImageOffsetX;
        s.ImageOffsetY = framing->ImageOffsetY;
        s.ImageWidthMm = framing->ImageWidthMm;
        return s;
    }
    s.ImageOffsetX = 0.137;
    s.ImageOffsetY = 0.291;
    ApplyZoomChange(s, BreitEd, HochEd, std::array{150, 193, 250}[std::size_t(state)]);
    return s;
}

EditorPicture FramedPicture(int state) {
    EditorPicture picture;
    picture.CurrentDib = DetailedPhoto().get();
    picture.State = FramedState(state);
    return picture;
}

void Report(benchmark::State& state, const EditorPicture& picture, int dpi) {
    const int width = MmToPixels(BreitEd, dpi);
    const ImagePlacement at =
        PlaceImage(0, 0, width, BreitEd, picture.State, PhotoWidth, PhotoHeight);
    state.counters["zoom_pct"] = 100.0 * picture.State.ImageWidthMm / BreitEd;
    state.counters["dest_w"] = at.DestWidth;
    state.counters["enlarging"] = at.DestWidth >= PhotoWidth;
}

void FramedPassDib(benchmark::State& state) {
    const EditorPicture picture = FramedPicture(int(state.range(0)));
    const int dpi = int(state.range(1));
    for (auto _ : state) {
        DibOwner photo = GetPassDib(picture, dpi);
        benchmark::DoNotOptimize(photo.get().Bits);
    }
    Report(state, picture, dpi);
}

void FramedPassBit(benchmark::State& state) {
    const EditorPicture picture = FramedPicture(int(state.range(0)));
    const int dpi = int(state.range(1));
    for (auto _ : state) {
        UniqueBitmap photo = GetPassBit(picture, dpi);
        benchmark::DoNotOptimize(photo.get());
    }
    Report(state, picture, dpi);
}

void FramedResampleInto(benchmark::State& state) {
    const EditorPicture picture = FramedPicture(int(state.range(0)));
    const int dpi = int(state.range(1));
    const int width = MmToPixels(BreitEd, dpi), height = MmToPixels(HochEd, dpi);
    const ImagePlacement at =
        PlaceImage(0, 0, width, BreitEd, picture.State, PhotoWidth, PhotoHeight);
    const DibOwner photo(newdib(width, height, 24, nullptr, 0));
    const TDib& record = photo.get();
    for (auto _ : state) {
        const PartRect part = ResampleInto(picture.CurrentDib, at,
                                           {record.Bits, record.LineBytes, width, height, 3, true});
        benchmark::DoNotOptimize(part.Width);
    }
    Report(state, picture, dpi);
}

// The source pixels the visible part maps to, widened to whole pixels: what
// any resampler has to read at least.
cv::Rect VisibleSource(const ImagePlacement& at, const PartRect& part) {
    const auto span = [](int begin, int count, int dest, int size) {
        const double scale = double(size) / dest;
        const int first = std::max(0, int(std::floor(begin * scale)));
        const int last = std::min(size, int(std::ceil((begin + count) * scale)));
        return std::pair{first, last - first};
    };
    const auto [left, width] = span(part.Left - at.XDest, part.Width, at.DestWidth, PhotoWidth);
    const auto [top, height] = span(part.Top - at.YDest, part.Height, at.DestHeight, PhotoHeight);
    // Rows of the record are bottom-up: the region's top row is stored last.
    return {left, PhotoHeight - top - height, width, height};
}

// The yardstick: the library's resize of the visible region, into a new
// result each time or into one made beforehand.
void LibraryResize(benchmark::State& state, bool newResult) {
    const EditorPicture picture = FramedPicture(int(state.range(0)));
    const int dpi = int(state.range(1));
    const int width = MmToPixels(BreitEd, dpi), height = MmToPixels(HochEd, dpi);
    const ImagePlacement at =
        PlaceImage(0, 0, width, BreitEd, picture.State, PhotoWidth, PhotoHeight);
    const PartRect part = VisiblePart(at, width, height);
    const TDib& dib = picture.CurrentDib;
    const cv::Mat whole(PhotoHeight, PhotoWidth, CV_8UC3, dib.Bits, std::size_t(dib.LineBytes));
    const cv::Mat region = whole(VisibleSource(at, part));
    const int interpolation = at.DestWidth < PhotoWidth ? cv::INTER_AREA : cv::INTER_CUBIC;
    cv::Mat kept(part.Height, part.Width, CV_8UC3);
    for (auto _ : state) {
        cv::Mat made;
        cv::Mat& resized = newResult ? made : kept;
        cv::resize(region, resized, cv::Size(part.Width, part.Height), 0, 0, interpolation);
        benchmark::DoNotOptimize(resized.data);
    }
    Report(state, picture, dpi);
    state.counters["region_px"] = double(region.cols) * region.rows;
}

void FramedLibraryResize(benchmark::State& state) {
    LibraryResize(state, true);
}

void FramedLibraryResizeInto(benchmark::State& state) {
    LibraryResize(state, false);
}

double Least(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

void FramedArguments(benchmark::internal::Benchmark* b) {
    for (int dpi : {600, 4800})
        for (int state = 0; state < 4; ++state)
            b->Args({state, dpi});
    b->ArgNames({"state", "dpi"})->Unit(benchmark::kMillisecond);
    b->ComputeStatistics("min", Least);
}

BENCHMARK(FramedPassDib)->Apply(FramedArguments);
BENCHMARK(FramedPassBit)->Apply(FramedArguments);
BENCHMARK(FramedResampleInto)->Apply(FramedArguments);
BENCHMARK(FramedLibraryResize)->Apply(FramedArguments);
BENCHMARK(FramedLibraryResizeInto)->Apply(FramedArguments);

} // namespace
} // namespace pix

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the display GetPassBit's bitmap is made for
    return pix::RunBenchmarks(argc, argv);
}
