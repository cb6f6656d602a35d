// The online application's file against one encode of the same photo:
//
//   BM_OnlineFile   the whole save of "JPEG für Online-Antrag": the photo
//                   rendered at the pixel size (GetPassDibOfSize), the
//                   quality search to the upper bound, the atomic write.
//                   Counters: encodes made, the quality found, file bytes.
//   BM_QualitySearch  the search alone, in memory, on pixels ready beforehand.
//   BM_OneEncode    the yardstick: one JPEG encode to memory of the same
//                   pixels at quality 100, the search's first and dearest.
//
// The search makes at most eight encodes (counted); the file's time adds
// the rendering and the write with its fsync.
// Files go to a temporary folder ($TMPDIR).
#include "bench/RunBenchmarks.h"
#include "bench/output/BenchPhoto.h"
#include "editor/core/PassBit.h"
#include "output/core/OnlineJpeg.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <string>
#include <vector>

namespace pix {
namespace {

constexpr double PhotoWidthMm = 35.0;
constexpr double PhotoHeightMm = 45.0;

OnlineJpegRequest RequestFor(const benchmark::State& state) {
    OnlineJpegRequest request;
    request.Width = int(state.range(0));
    request.Height = int(std::lround(request.Width * PhotoHeightMm / PhotoWidthMm));
    request.MinBytes = 0;
    request.MaxBytes = state.range(1) * 1000;
    return request;
}

void BM_OnlineFile(benchmark::State& state) {
    const BenchScene scene;
    const OnlineJpegRequest request = RequestFor(state);
    const std::string path = scene.dir.filePath(QStringLiteral("online.jpg")).toStdString();
    const int dpi = OnlineJpegDpi(request.Width, PhotoWidthMm);
    int encodes = 0;
    const auto save = [&] {
        const DibOwner photo = GetPassDibOfSize(scene.picture, request.Width, request.Height);
        const JpegAtQuality real = JpegEncoderOf(photo.get(), dpi);
        encodes = 0;
        return WriteOnlineJpeg(
            path, request, [&](int quality, std::vector<std::uint8_t>& bytes, std::string* reason) {
                ++encodes;
                return real(quality, bytes, reason);
            });
    };
    (void)save(); // warm-up
    for (auto _ : state) {
        const PhotoWriteResult result = save();
        if (!result.Saved)
            state.SkipWithError(result.Message.c_str());
    }
    state.counters["encodes"] = encodes;
    const DibOwner photo = GetPassDibOfSize(scene.picture, request.Width, request.Height);
    const QualitySearch search =
        FindHighestQuality(JpegEncoderOf(photo.get(), dpi), 0, request.MaxBytes);
    state.counters["quality"] = search.Quality;
    state.counters["bytes"] = double(search.Bytes.size());
}

void BM_QualitySearch(benchmark::State& state) {
    const BenchScene scene;
    const OnlineJpegRequest request = RequestFor(state);
    const DibOwner photo = GetPassDibOfSize(scene.picture, request.Width, request.Height);
    const JpegAtQuality encode =
        JpegEncoderOf(photo.get(), OnlineJpegDpi(request.Width, PhotoWidthMm));
    int encodes = 0;
    for (auto _ : state) {
        const QualitySearch search = FindHighestQuality(encode, 0, request.MaxBytes);
        if (search.Result != QualitySearch::Outcome::Fits)
            state.SkipWithError("no quality fits");
        encodes = search.Encodes;
        benchmark::DoNotOptimize(search.Bytes.data());
    }
    state.counters["encodes"] = encodes;
}

void BM_OneEncode(benchmark::State& state) {
    const BenchScene scene;
    const OnlineJpegRequest request = RequestFor(state);
    const DibOwner photo = GetPassDibOfSize(scene.picture, request.Width, request.Height);
    const int dpi = OnlineJpegDpi(request.Width, PhotoWidthMm);
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        std::string reason;
        if (!EncodeJpegToMemory(photo.get(), dpi, 100, bytes, &reason))
            state.SkipWithError(reason.c_str());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = double(bytes.size());
}

} // namespace
} // namespace pix

// Pixel widths of the documents' range and their upper bounds in KB; each
// online file and its yardstick one after the other, under the same load.
int main(int argc, char** argv) {
    const std::pair<int, int> cases[] = {{600, 240}, {1200, 240}, {354, 120}, {1000, 1024}};
    for (const auto& [width, maxKb] : cases)
        for (const auto& [name, run] : {std::pair{"BM_OnlineFile", &pix::BM_OnlineFile},
                                        std::pair{"BM_QualitySearch", &pix::BM_QualitySearch},
                                        std::pair{"BM_OneEncode", &pix::BM_OneEncode}})
            benchmark::RegisterBenchmark(name, run)
                ->ArgNames({"width", "maxKB"})
                ->Args({width, maxKb})
                ->Unit(benchmark::kMillisecond);
    return pix::RunBenchmarks(argc, argv);
}
