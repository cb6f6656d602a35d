// One file's job of pixamund-batch on a 6000 x 4000 JPEG (made by
// make-large-portrait.sh beside this file, into the temporary folder, on
// the first run): with the framing given and no face search (the reduced,
// cut read), and aligned for the document (whole read, face search,
// landmarks). The landmark model is read before the timing starts.
#include "batch/BatchJob.h"
#include "bench/RunBenchmarks.h"
#include "editor/core/FaceLandmarks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace pix {
namespace {

QString LargePortrait() {
    static const QString path = [] {
        const QString file =
            QDir::temp().absoluteFilePath(QStringLiteral("pixamund-6000x4000.jpg"));
        if (!QFileInfo::exists(file)) {
            const int made = QProcess::execute(
                QStringLiteral(PIXAMUND_BENCH_DIR "/make-large-portrait.sh"), {file});
            if (made != 0)
                return QString();
        }
        return file;
    }();
    return path;
}

void RunOne(benchmark::State& state, bool align) {
    const QString input = LargePortrait();
    if (input.isEmpty()) {
        state.SkipWithError("could not make the 6000 x 4000 JPEG (gm, opencv-doc)");
        return;
    }
    if (align && !SharedLandmarkModel().Loaded()) {
        state.SkipWithError("landmark model not readable (libdlib-data)");
        return;
    }
    QTemporaryDir out;
    BatchOptions options;
    options.OutDir = out.path();
    options.Align = align;
    options.Checks = align;
    if (!align)
        options.Framing = {193, -16.275, 0.0}; // the frame's height filled, centred
    const JobTarget target{input, input,
                           QDir(out.path()).absoluteFilePath(QStringLiteral("photo"))};
    JobTimings sum;
    for (auto _ : state) {
        const JobResult result = RunJob(options, target, {input});
        if (result.Status == JobStatus::Error) {
            state.SkipWithError(result.Message.toUtf8().constData());
            return;
        }
        sum.OpenMs += result.Timings.OpenMs;
        sum.FindMs += result.Timings.FindMs;
        sum.RenderMs += result.Timings.RenderMs;
        sum.EncodeMs += result.Timings.EncodeMs;
    }
    const double n = double(state.iterations());
    state.counters["open_ms"] = sum.OpenMs / n;
    state.counters["face_ms"] = sum.FindMs / n;
    state.counters["render_ms"] = sum.RenderMs / n;
    state.counters["encode_ms"] = sum.EncodeMs / n;
}

void BM_JobFramingGiven(benchmark::State& state) {
    RunOne(state, false);
}
void BM_JobAligned(benchmark::State& state) {
    RunOne(state, true);
}
BENCHMARK(BM_JobFramingGiven)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JobAligned)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace pix

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return pix::RunBenchmarks(argc, argv);
}
