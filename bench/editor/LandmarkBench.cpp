// The facial landmarks' costs:
//   LoadModel                 reading dlib's 68-point model from its file
//   FaceBoxes/<detector>/<p>  finding the face on a picture's reduced grey
//                             copy: OpenCV's cascades with eyes and statistics (0)
//                             or dlib's frontal face detector alone (1); faces = found.
//                             Pictures: 0 and 1 the opencv-doc portraits,
//                             2 the 6000 x 4000 photo of face_bench
//   LandmarksOnReducedCopy    the shape predictor alone on that photo's copy
//   LandmarksPerFace/<p>      LandmarkModel::Find per face (shape predictor,
//                             pupils, hair, cheeks), beside
//   PupilsPerFace/<p>         the pupil search of both eyes alone, on the
//                             same pictures in the same run
//   DetectWithLandmarksLargePhoto   grey copy, cascades, statistics and
//                             landmarks on the 6000 x 4000 photo
//   CascadeAndLandmarksOnReducedCopy   the same without the reduction (the
//                             whole should cost at most 1.3 times this)
#include "bench/RunBenchmarks.h"
#include "bench/editor/LargePortrait.h"
#include "editor/core/FaceDetector.h"
#include "editor/core/FaceLandmarks.h"
#include "editor/core/PupilCentre.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>

namespace pix {
namespace {

const std::array<const char*, 2> PortraitPaths = {
    "/usr/share/doc/opencv-doc/opencv4/html/230501201_1.jpg",
    "/usr/share/doc/opencv-doc/opencv4/html/227943776_1.jpg",
};

const ReducedGrey& PictureGrey(int picture) {
    static const std::array<ReducedGrey, 3> copies = [] {
        std::array<ReducedGrey, 3> made;
        for (std::size_t i = 0; i < PortraitPaths.size(); ++i) {
            const DibOwner portrait(OpenDib(PortraitPaths[i], 0, nullptr));
            if (portrait.hasImage())
                made[i] = ReduceToGrey(portrait.get());
        }
        if (LargePortrait().hasImage())
            made[2] = ReduceToGrey(LargePortrait().get());
        return made;
    }();
    return copies[std::size_t(picture)];
}

bool Available(benchmark::State& state, const ReducedGrey& grey) {
    if (!grey.Empty() && SharedLandmarkModel().Loaded())
        return true;
    state.SkipWithError(SharedLandmarkModel().Loaded()
                            ? "sample portrait of opencv-doc not found"
                            : SharedLandmarkModel().Error().toStdString().c_str());
    return false;
}

void LoadModel(benchmark::State& state) {
    bool loaded = false;
    for (auto _ : state)
        loaded = LandmarkModel(LandmarkModelPath()).Loaded();
    state.counters["loaded"] = loaded;
}

void FaceBoxes(benchmark::State& state) {
    const ReducedGrey& grey = PictureGrey(int(state.range(1)));
    if (!Available(state, grey))
        return;
    std::size_t faces = 0;
    for (auto _ : state)
        faces = state.range(0) == 0 ? (DetectFace(grey).Face ? 1u : 0u)
                                    : DetectFrontalFaces(grey).size();
    state.counters["faces"] = double(faces);
}

void LandmarksOnReducedCopy(benchmark::State& state) {
    const ReducedGrey& grey = PictureGrey(2);
    if (!Available(state, grey))
        return;
    const FaceDetection detection = DetectFace(grey);
    if (!detection.Face) {
        state.SkipWithError("no face found");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(SharedLandmarkModel().Find(grey, detection.Face->Box));
}

// The face's box, or a skip saying why there is none.
std::optional<RectPx> FaceBox(benchmark::State& state, const ReducedGrey& grey) {
    if (!Available(state, grey))
        return std::nullopt;
    const FaceDetection detection = DetectFace(grey);
    if (!detection.Face)
        state.SkipWithError("no face found");
    return detection.Face ? std::optional<RectPx>(detection.Face->Box) : std::nullopt;
}

void LandmarksPerFace(benchmark::State& state) {
    const ReducedGrey& grey = PictureGrey(int(state.range(0)));
    const std::optional<RectPx> box = FaceBox(state, grey);
    if (!box)
        return;
    bool pupils = false;
    for (auto _ : state)
        pupils = SharedLandmarkModel().Find(grey, *box)->PupilsFound;
    state.counters["pupils"] = pupils;
}

void PupilsPerFace(benchmark::State& state) {
    const ReducedGrey& grey = PictureGrey(int(state.range(0)));
    const std::optional<RectPx> box = FaceBox(state, grey);
    if (!box)
        return;
    const FaceLandmarks face = *SharedLandmarkModel().Find(grey, *box);
    std::array<PointPx, 6> left{}, right{};
    for (std::size_t i = 0; i < 6; ++i) {
        left[i] = face.Points[36 + i];
        right[i] = face.Points[42 + i];
    }
    bool found = false;
    for (auto _ : state)
        found = FindPupilCentre(grey, left).has_value() && FindPupilCentre(grey, right).has_value();
    state.counters["pupils"] = found;
}

bool DetectWithLandmarks(const ReducedGrey& grey) {
    const FaceDetection detection = DetectFace(grey);
    return detection.Face && SharedLandmarkModel().Find(grey, detection.Face->Box).has_value();
}

void DetectWithLandmarksLargePhoto(benchmark::State& state) {
    if (!Available(state, PictureGrey(2)))
        return;
    bool found = false;
    for (auto _ : state)
        found = DetectWithLandmarks(ReduceToGrey(LargePortrait().get()));
    state.counters["landmarks"] = found;
}

void CascadeAndLandmarksOnReducedCopy(benchmark::State& state) {
    const ReducedGrey& grey = PictureGrey(2);
    if (!Available(state, grey))
        return;
    bool found = false;
    for (auto _ : state)
        found = DetectWithLandmarks(grey);
    state.counters["landmarks"] = found;
}

BENCHMARK(LoadModel)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(FaceBoxes)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->ArgNames({"detector", "picture"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LandmarksOnReducedCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(LandmarksPerFace)->DenseRange(0, 2)->ArgName("picture")->Unit(benchmark::kMicrosecond);
BENCHMARK(PupilsPerFace)->DenseRange(0, 2)->ArgName("picture")->Unit(benchmark::kMicrosecond);
BENCHMARK(DetectWithLandmarksLargePhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(CascadeAndLandmarksOnReducedCopy)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pix

int main(int argc, char** argv) {
    return pix::RunBenchmarks(argc, argv);
}
