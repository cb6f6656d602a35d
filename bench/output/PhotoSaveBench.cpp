// What a user waits for after the resolution dialog of "Speichern einzeln...":
// rendering the photo, reading its pixels into a 24-bit record and writing
// the file, per format, at 300, 600 and 4800 dpi (35 x 45 mm: 413 x 531,
// 826 x 1062, 6614 x 8503 pixels). Files go to a temporary folder ($TMPDIR).
#include "bench/output/BenchPhoto.h"
#include "editor/core/EditorPicture.h"
#include "editor/core/PassBit.h"
#include "output/core/PhotoWriter.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>

namespace pix {
namespace {

void BM_SavePhoto(benchmark::State& state) {
    const int filterIndex = int(state.range(0));
    const int dpi = int(state.range(1));
    const DibOwner portrait = BenchPortrait();
    EditorPicture picture;
    picture.CurrentDib = portrait.get();
    picture.State.ImageWidthMm = 35.0;
    QTemporaryDir dir;
    const PhotoWriteRequest request{dir.filePath(QStringLiteral("pass")).toStdString(), filterIndex,
                                    dpi};
    for (auto _ : state) {
        PhotoWriteResult result;
        {
            const UniqueBitmap photo = GetPassBit(picture, dpi);
            result = WritePhoto(photo.get(), request);
        }
        if (!result.Saved)
            state.SkipWithError(result.Message.c_str());
    }
    state.SetLabel(filterIndex == 1 ? "BMP" : filterIndex == 6 ? "JPEG" : "PNG");
}

BENCHMARK(BM_SavePhoto)
    ->ArgNames({"entry", "dpi"})
    ->ArgsProduct({{1, 6, 13}, {300, 600}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePhoto)
    ->ArgNames({"entry", "dpi"})
    ->ArgsProduct({{1, 6, 13}, {4800}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace
} // namespace pix

BENCHMARK_MAIN();
