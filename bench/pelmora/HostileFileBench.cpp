// Opening hostile files: how long OpenDib takes to refuse them and how far
// the resident set's peak rises meanwhile. Inputs are made at start from real
// encoded images: a 12000 x 12000 grey progressive JPEG with one scan repeated
// 490 times, a small JPEG whose frame claims 16000 x 16000 pixels, a
// 68-byte PNG claiming 1 x 268435456 pixels, an 867-byte .jp2 whose
// codestream behind 70 empty boxes claims 65,025 tiles of 48 components, and
// a 2.6 MB HEIF file of 99,000 grid entries naming one item of 65,535
// extents.
#include "bench/ResidentMemory.h"
#include "platform/pelmora/Pelmora2.h"
#include "tests/codecs/ContainerFiles.h"
#include "tests/codecs/HostileFiles.h"
#include "tests/codecs/JpegTestFiles.h"

#include <QDir>
#include <QImage>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

QString writeInput(const char* name, const QByteArray& bytes) {
    const QString path = QDir::temp().filePath(QStringLiteral("pixamund-bench-") + name);
    pix::test::writeBytes(path, bytes);
    return path;
}

const QString& repeatedScanFile() {
    static const QString path = [] {
        QImage flat(12000, 12000, QImage::Format_RGB888);
        flat.fill(qRgb(128, 128, 128));
        pix::test::JpegFileRecipe recipe;
        recipe.kind = pix::test::JpegKind::Grey;
        recipe.progressive = true;
        return writeInput("repeated.jpg",
                          pix::test::withRepeatedScan(pix::test::jpegBytes(flat, recipe), 1, 490));
    }();
    return path;
}

const QString& oversizedFrameFile() {
    static const QString path = [] {
        QImage small(64, 48, QImage::Format_RGB888);
        small.fill(qRgb(200, 120, 60));
        return writeInput("frame.jpg",
                          pix::test::withFrameSize(pix::test::jpegBytes(small, {}), 16000, 16000));
    }();
    return path;
}

const QString& tallPngFile() {
    static const QString path = [] {
        return writeInput("tall.png", pix::test::pngFile(1, 268435456, 1, 0, QByteArray(8, '\0')));
    }();
    return path;
}

const QString& manyTilesJp2File() {
    static const QString path = [] {
        return writeInput("tiles.jp2", pix::test::jp2ManyTilesAfterEmptyBoxes());
    }();
    return path;
}

const QString& repeatedGridEntriesFile() {
    static const QString path = [] {
        return writeInput("grid.heic", pix::test::heifRepeatedGridEntries(99000, 65535));
    }();
    return path;
}

void openAndMeasure(benchmark::State& state, const QString& file) {
    const QByteArray name = file.toUtf8();
    long peakGrowthKiB = 0;
    int opened = 0;
    for (auto _ : state) {
        pix::ResetResidentPeak();
        const long before = pix::ResidentKiB("VmHWM");
        const pix::TDib dib = pix::OpenDib(name.constData(), 0, nullptr);
        peakGrowthKiB = std::max(peakGrowthKiB, pix::ResidentKiB("VmHWM") - before);
        opened = dib.Bits != nullptr ? 1 : 0;
        if (dib.Bits != nullptr)
            pix::deldib(dib);
    }
    state.counters["opened"] = opened;
    state.counters["peak_rise_MB"] = double(peakGrowthKiB) / 1024;
}

void BM_RepeatedScanJpeg(benchmark::State& state) {
    openAndMeasure(state, repeatedScanFile());
}
void BM_OversizedFrameJpeg(benchmark::State& state) {
    openAndMeasure(state, oversizedFrameFile());
}
void BM_TallPng(benchmark::State& state) {
    openAndMeasure(state, tallPngFile());
}

void BM_ManyTilesJp2(benchmark::State& state) {
    openAndMeasure(state, manyTilesJp2File());
}
void BM_RepeatedGridEntriesHeif(benchmark::State& state) {
    openAndMeasure(state, repeatedGridEntriesFile());
}

BENCHMARK(BM_RepeatedScanJpeg)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OversizedFrameJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TallPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyTilesJp2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepeatedGridEntriesHeif)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
