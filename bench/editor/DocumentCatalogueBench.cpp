// What choosing a document costs besides its repaint:
//   ParseCatalogue     reading the compiled-in catalogue (once per run)
//   TemplateForRow     a row's template in mm and its bands in a 342-pixel frame
#include "bench/RunBenchmarks.h"
#include "editor/core/DocumentCatalogue.h"
#include "editor/core/DocumentTemplate.h"
#include "editor/core/FrameFit.h"

#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace pix {
namespace {

// Times the parsing of the catalogue text and the making of one document's template and bands.
// Both benchmarks fetch their input before the timed loop, so reading the resource and loading the
// built-in catalogue stay out of the figures. DoNotOptimize keeps the compiler from dropping
// results that nothing else uses.
QByteArray CatalogueText() {
    QFile file(QStringLiteral(":/pixamund/documents/documents.tsv"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ParseCatalogue(benchmark::State& state) {
    const QByteArray text = CatalogueText();
    for (auto _ : state) {
        DocumentCatalogueResult result = ParseDocumentCatalogue(text);
        benchmark::DoNotOptimize(result);
        // SkipWithError does not leave the loop by itself, hence the break.
        if (!result.Catalogue) {
            state.SkipWithError(result.Error.toStdString().c_str());
            break;
        }
    }
}

void TemplateForRow(benchmark::State& state) {
    const DocumentCatalogueResult& loaded = BuiltInDocumentCatalogue();
    if (!loaded.Catalogue) {
        state.SkipWithError(loaded.Error.toStdString().c_str());
        return;
    }
    const DocumentRule* us = loaded.Catalogue->Find(QStringLiteral("US"), QStringLiteral("visa"));
    // The frame is the same for every iteration, so fitting it is not part of the measured time.
    const FrameRect frame = FitFrame(575, 450, 35, 45);
    for (auto _ : state) {
        const DocumentTemplateMm mm = TemplateForDocument(us);
        std::vector<InclusiveRect> bands = DocumentTemplateBands(frame, us->WidthMm, mm);
        benchmark::DoNotOptimize(bands);
    }
}

// The empty case is caught first because min_element would return end(), which must not be
// dereferenced.
double Least(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

// The "min" statistic appears when the benchmark is run with repetitions; the fastest run is the
// one least disturbed by other load.
BENCHMARK(ParseCatalogue)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Least);
BENCHMARK(TemplateForRow)->Unit(benchmark::kNanosecond)->ComputeStatistics("min", Least);

} // namespace
} // namespace pix

int main(int argc, char** argv) {
    return pix::RunBenchmarks(argc, argv);
}
