// What a user waits for after the resolution dialog of "Speichern einzeln...",
// for every entry of the save filter at 300, 600 and 4800 dpi (35 x 45 mm:
// 413 x 531, 826 x 1062, 6614 x 8503 pixels):
//
//   BM_SavePhoto               the whole save as the command does it: the photo
//                              rendered into a 24-bit record (GetPassDib), then
//                              encoded and written atomically (temporary file,
//                              fsync, rename) with the resolution in the file.
//   BM_RenderThenEncodeAlone   the yardstick: the device bitmap of GetPassBit,
//                              then the format's encoder alone on the same
//                              pixels (ready beforehand) into a plain file.
//
// Files go to a temporary folder ($TMPDIR).
#include "bench/RunBenchmarks.h"
#include "bench/output/BenchPhoto.h"
#include "editor/core/EditorPicture.h"
#include "editor/core/PassBit.h"
#include "output/core/PhotoWriter.h"
#include "platform/pelmora/Codecs.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

namespace pix {
namespace {

constexpr double PhotoWidthMm = 35.0;
constexpr double PhotoHeightMm = 45.0;

// The save filter's entries in its order (1-based index = position + 1).
constexpr const char* EntryLabels[] = {"BMP", "DIB", "GIF", "IFF",  "JIF",       "JPEG", "LBM",
                                       "PCX", "RLE", "TGA", "TIFF", "JPEG 2000", "PNG",  "PDF"};
constexpr int EntryCount = int(std::size(EntryLabels));

void BM_SavePhoto(benchmark::State& state) {
    const int filterIndex = int(state.range(0));
    const int dpi = int(state.range(1));
    const BenchScene scene;
    const PhotoWriteRequest request{scene.dir.filePath(QStringLiteral("pass")).toStdString(),
                                    filterIndex, dpi, PhotoWidthMm, PhotoHeightMm};
    const auto save = [&] {
        const DibOwner photo = GetPassDib(scene.picture, dpi);
        return WritePhotoDib(photo.get(), request);
    };
    (void)save(); // warm-up: the allocator settles on the first big round
    for (auto _ : state) {
        const PhotoWriteResult result = save();
        if (!result.Saved)
            state.SkipWithError(result.Message.c_str());
    }
    state.SetLabel(EntryLabels[filterIndex - 1]);
}

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

void BM_RenderThenEncodeAlone(benchmark::State& state) {
    const int filterIndex = int(state.range(0));
    const int dpi = int(state.range(1));
    const BenchScene scene;
    const std::string path = scene.dir.filePath(QStringLiteral("alone")).toStdString();
    SaveOptions options;
    options.filterIndex = filterIndex;
    options.dotsPerInch = dpi;
    options.pageWidthMm = PhotoWidthMm;
    options.pageHeightMm = PhotoHeightMm;
    // The same pixels as the photo's bitmap, read into a record beforehand.
    DibOwner pixels;
    {
        const UniqueBitmap photo = GetPassBit(scene.picture, dpi);
        pixels = DibFromBitmap(photo.get(), nullptr);
    }
    if (!pixels) {
        state.SkipWithError("the photo's pixels could not be read");
        return;
    }
    const auto renderThenEncode = [&](std::string& reason) {
        benchmark::DoNotOptimize(GetPassBit(scene.picture, dpi)); // made and freed
        const std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "wb"));
        if (!file)
            reason = "the file could not be opened";
        return file && detail::EncodeEntry(pixels.get(), file.get(), options, &reason);
    };
    std::string reason;
    (void)renderThenEncode(reason); // warm-up, as for the save
    for (auto _ : state)
        if (!renderThenEncode(reason))
            state.SkipWithError(reason.c_str());
    state.SetLabel(EntryLabels[filterIndex - 1]);
}

} // namespace
} // namespace pix

// Each entry's save and its yardstick run one after the other, so that both
// see the same load on the machine.
int main(int argc, char** argv) {
    for (const int dpi : {300, 600, 4800})
        for (int entry = 1; entry <= pix::EntryCount; ++entry)
            for (const auto& [name, run] :
                 {std::pair{"BM_SavePhoto", &pix::BM_SavePhoto},
                  std::pair{"BM_RenderThenEncodeAlone", &pix::BM_RenderThenEncodeAlone}}) {
                auto* bench = benchmark::RegisterBenchmark(name, run)
                                  ->ArgNames({"entry", "dpi"})
                                  ->Args({entry, dpi})
                                  ->Unit(benchmark::kMillisecond);
                if (dpi == 4800)
                    bench->Iterations(2);
            }
    return pix::RunBenchmarks(argc, argv);
}
