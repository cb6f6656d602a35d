// Printing the default sheet (150 x 100 mm, eight 35 x 45 mm copies) to PDF
// at 1200 dpi, against QPdfWriter drawing the same photo image (rendered
// beforehand) at the same eight positions: the rest of the time is the
// photo's rendering and the print path's own work.
//
// Peak memory, one measurement per process (the peak is reset first):
//   print_bench --peak=sheet    the whole print of the sheet (render + PDF)
//   print_bench --peak=writer   QPdfWriter with the photo image made beforehand
//   print_bench --peak=render   GetPassBit alone (its own working memory)
// Each prints the rise of VmHWM and the size of one photo bitmap.
#include "bench/ResidentMemory.h"
#include "bench/RunBenchmarks.h"
#include "bench/output/BenchPhoto.h"
#include "editor/core/EditorPicture.h"
#include "editor/core/PassBit.h"
#include "output/SheetPrinting.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace pix {
namespace {

constexpr int Dpi = 1200;

// The copies of the default sheet at 1200 dpi (margin and gap 94 pixels).
const QPoint Positions[] = {{94, 94},   {1841, 94},   {3588, 94},   {5335, 94},
                            {94, 2313}, {1841, 2313}, {3588, 2313}, {5335, 2313}};

// The run's printer, made once as the program makes it, pointed at a PDF file.
std::unique_ptr<QPrinter> PdfPrinter(const QString& file) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
}

void WriterEightImages(const QImage& photo, const QString& file) {
    QPdfWriter writer(file);
    writer.setResolution(Dpi);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    for (const QPoint& at : Positions)
        painter.drawImage(at, photo);
}

QImage PhotoImage(const BenchScene& scene) {
    const UniqueBitmap bitmap = GetPassBit(scene.picture, Dpi);
    return BitmapImage(bitmap.get()).copy();
}

void BM_PrintDefaultSheetToPdf(benchmark::State& state) {
    const BenchScene scene;
    const QString file = scene.dir.filePath(QStringLiteral("sheet.pdf"));
    const auto printer = PdfPrinter(file);
    for (auto _ : state)
        if (!PrintSheet(*printer, scene.picture, SheetMm{}))
            state.SkipWithError("the sheet was not printed");
    state.counters["pdf_MB"] = double(QFile(file).size()) / 1e6;
}
BENCHMARK(BM_PrintDefaultSheetToPdf)->Unit(benchmark::kMillisecond);

void BM_PdfWriterEightImages(benchmark::State& state) {
    const BenchScene scene;
    const QImage photo = PhotoImage(scene);
    const QString file = scene.dir.filePath(QStringLiteral("writer.pdf"));
    for (auto _ : state)
        WriterEightImages(photo, file);
    state.counters["pdf_MB"] = double(QFile(file).size()) / 1e6;
}
BENCHMARK(BM_PdfWriterEightImages)->Unit(benchmark::kMillisecond);

// The same with the photo rendered by GetPassBit in each round, as the print
// does: the like-for-like baseline.
void BM_RenderAndPdfWriterEightImages(benchmark::State& state) {
    const BenchScene scene;
    const QString file = scene.dir.filePath(QStringLiteral("writer.pdf"));
    for (auto _ : state) {
        const UniqueBitmap bitmap = GetPassBit(scene.picture, Dpi);
        WriterEightImages(BitmapImage(bitmap.get()), file);
    }
}
BENCHMARK(BM_RenderAndPdfWriterEightImages)->Unit(benchmark::kMillisecond);

// The photo's rendering alone, the part of the print the writer is spared.
void BM_RenderPhoto(benchmark::State& state) {
    const BenchScene scene;
    for (auto _ : state)
        benchmark::DoNotOptimize(GetPassBit(scene.picture, Dpi));
}
BENCHMARK(BM_RenderPhoto)->Unit(benchmark::kMillisecond);

int MeasurePeak(const std::string& what) {
    const BenchScene scene;
    const QString file = scene.dir.filePath(QStringLiteral("peak.pdf"));
    QImage photo;
    if (what == "writer")
        photo = PhotoImage(scene); // made before the measurement: the writer only
    const auto printer = PdfPrinter(file);
    if (!ResetResidentPeak())
        std::fprintf(stderr, "cannot reset the peak (clear_refs); the figure includes set-up\n");
    const long before = ResidentKiB("VmHWM");
    if (what == "sheet")
        PrintSheet(*printer, scene.picture, SheetMm{});
    else if (what == "render")
        benchmark::DoNotOptimize(GetPassBit(scene.picture, Dpi));
    else
        WriterEightImages(photo, file);
    const long after = ResidentKiB("VmHWM");
    const double photoMiB = 1653.0 * 2125.0 * 4.0 / (1024.0 * 1024.0);
    std::printf("%s: peak rise %.1f MiB (VmHWM %.1f -> %.1f MiB); one photo bitmap %.1f MiB\n",
                what.c_str(), (after - before) / 1024.0, before / 1024.0, after / 1024.0, photoMiB);
    return 0;
}

} // namespace
} // namespace pix

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--peak=", 7) == 0)
            return pix::MeasurePeak(argv[i] + 7);
    return pix::RunBenchmarks(argc, argv);
}
