// The framing assistant's costs, on a 6000 x 4000 photo made from a sample
// portrait of opencv-doc (scaled up to 4000 pixels high, its side columns
// repeated out to 6000 pixels wide):
//   DetectLargePhoto     the whole detection: grey copy reduced from the rows,
//                        face and eye cascades, picture statistics
//   CascadeOnReducedCopy the cascades and statistics alone on the reduced copy
//                        (the detection should cost at most 1.3 times this)
//   ReduceToGrey         the reduction alone (runs on the UI thread)
//   DragRepaint/0        a drag step's repaint without a face (lines empty)
//   DragRepaint/1        the same with the face found and its lines updated
//                        (compare with paintbox_bench's Zoom/1000)
//   UiStallWhileDetecting  the longest gap between the ticks of a 1 ms timer
//                        on the UI thread from the image's arrival to the
//                        detection's result (counter longest_gap_ms)
#include "bench/RunBenchmarks.h"
#include "bench/editor/LargePortrait.h"
#include "editor/FaceAssistant.h"
#include "editor/MainUnit.h"
#include "editor/PaintBoxWidget.h"
#include "editor/core/FaceDetector.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace pix {
namespace {

constexpr int PhotoWidth = LargePhotoWidth;
constexpr int PhotoHeight = LargePhotoHeight;

bool Available(benchmark::State& state) {
    if (LargePortrait().hasImage())
        return true;
    state.SkipWithError("sample portrait of opencv-doc not found");
    return false;
}

void DetectLargePhoto(benchmark::State& state) {
    if (!Available(state))
        return;
    bool found = false;
    for (auto _ : state)
        found = DetectFace(LargePortrait().get()).Face.has_value();
    state.counters["face"] = found;
}

void CascadeOnReducedCopy(benchmark::State& state) {
    if (!Available(state))
        return;
    const ReducedGrey grey = ReduceToGrey(LargePortrait().get());
    bool found = false;
    for (auto _ : state)
        found = DetectFace(grey).Face.has_value();
    state.counters["face"] = found;
    state.counters["reduced_px"] = double(grey.Width()) * grey.Height();
}

void ReduceToGreyBench(benchmark::State& state) {
    if (!Available(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReduceToGrey(LargePortrait().get()).Width());
}

// A main window at its designed size with a copy of the large portrait as the
// current image, its detection finished and the face aligned.
std::unique_ptr<TMainForm> MakeAlignedForm() {
    auto form = std::make_unique<TMainForm>();
    form->show();
    QApplication::processEvents();
    const TDib& large = LargePortrait().get();
    const TDib copy = newdib(PhotoWidth, PhotoHeight, 24, nullptr, 0);
    std::memcpy(copy.Bits, large.Bits, std::size_t(large.LineBytes) * PhotoHeight);
    form->CurrentDib.reset(copy);
    form->Faces().Start(form->CurrentDib.get());
    while (form->Faces().Running())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    form->Gesichtausrichten1Click();
    return form;
}

void DragRepaint(benchmark::State& state) {
    if (!Available(state))
        return;
    const auto form = MakeAlignedForm();
    if (state.range(0) == 0)
        form->Faces().Clear();
    form->PaintBox1MouseDown(200, 200);
    int step = 0;
    for (auto _ : state) {
        form->PaintBox1MouseMove(200 + (step & 7), 200 + (step & 3));
        ++step;
    }
    form->PaintBox1MouseUp(200, 200);
    state.counters["view_px"] = double(form->PaintBox1->width()) * form->PaintBox1->height();
}

void UiStallWhileDetecting(benchmark::State& state) {
    if (!Available(state))
        return;
    double longest = 0.0;
    for (auto _ : state) {
        FaceAssistant faces;
        QEventLoop loop;
        QElapsedTimer clock;
        double lastTick = 0.0;
        double gap = 0.0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const double now = double(clock.nsecsElapsed()) / 1e6;
            gap = std::max(gap, now - lastTick);
            lastTick = now;
        });
        QObject::connect(&faces, &FaceAssistant::Finished, &loop, &QEventLoop::quit);
        // The image arrives from inside the event loop, as an opened file does.
        QTimer::singleShot(5, &loop, [&] { faces.Start(LargePortrait().get()); });
        clock.start();
        ticker.start(1);
        loop.exec();
        ticker.stop();
        longest = std::max(longest, gap);
    }
    state.counters["longest_gap_ms"] = longest;
}

double Least(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

// The machine is shared: with --benchmark_repetitions the least time is the
// one least disturbed by other work.
BENCHMARK(DetectLargePhoto)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(CascadeOnReducedCopy)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(ReduceToGreyBench)
    ->Name("ReduceToGrey")
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Least);
BENCHMARK(DragRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(UiStallWhileDetecting)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pix

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // a real main window: widgets and fonts
    return pix::RunBenchmarks(argc, argv);
}
