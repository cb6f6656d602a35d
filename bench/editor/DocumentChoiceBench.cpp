// What choosing a document costs in the main window, on a 6000 x 4000 photo
// made from a sample portrait of opencv-doc (its detection finished first):
//   Repaint         one repaint of the view (PaintBox1Paint), the yardstick
//   Choose          choosing a document: size, template, one undo step and
//                   one repaint (US visa and China passport by turns, so that
//                   every choice changes size and template)
//   ChooseAndAlign  the same followed by "Gesicht ausrichten" for the chosen
//                   document (its one repaint included)
//   Align           "Gesicht ausrichten" alone, again and again for the same
//                   document: the alignment without a repaint (nothing changes
//                   after the first)
// Counter renders: view renders per iteration (1 for Repaint and Choose, 2
// with the alignment).
#include "bench/RunBenchmarks.h"
#include "bench/editor/LargePortrait.h"
#include "editor/FaceAssistant.h"
#include "editor/MainUnit.h"
#include "editor/core/DocumentCatalogue.h"
#include "platform/gdi/MessageBoxRecorder.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace pix {
namespace {

struct Chosen {
    const DocumentRule* First = nullptr;
    const DocumentRule* Second = nullptr;
};

Chosen Documents() {
    const DocumentCatalogueResult& catalogue = BuiltInDocumentCatalogue();
    if (!catalogue.Catalogue)
        return {};
    return {catalogue.Catalogue->Find(QStringLiteral("US"), QStringLiteral("visa")),
            catalogue.Catalogue->Find(QStringLiteral("CN"), QStringLiteral("passport"))};
}

// A main window at its designed size with the large portrait, its face
// detection finished (waited for at most 30 s); none when the portrait or
// the face is missing.
std::unique_ptr<TMainForm> MakeForm(benchmark::State& state) {
    auto form = std::make_unique<TMainForm>();
    form->show();
    QApplication::processEvents();
    const TDib portrait = MakeLargePortrait();
    if (portrait.Bits == nullptr) {
        state.SkipWithError("sample portrait of opencv-doc not found");
        return nullptr;
    }
    form->CurrentDib.reset(portrait);
    form->Faces().Start(form->CurrentDib.get());
    QElapsedTimer waited;
    waited.start();
    while (form->Faces().Running() && waited.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (form->Faces().Running() || !form->Faces().Result() || !form->Faces().Result()->Face) {
        state.SkipWithError("no face found in the sample portrait");
        return nullptr;
    }
    return form;
}

enum class Step { Repaint, Choose, ChooseAndAlign, Align };

void Run(benchmark::State& state, Step step) {
    const MessageBoxRecorder boxes; // a box would wait for a person
    const Chosen documents = Documents();
    if (documents.First == nullptr || documents.Second == nullptr) {
        state.SkipWithError("built-in documents not found");
        return;
    }
    const auto form = MakeForm(state);
    if (!form)
        return;
    form->ChooseDocument(documents.Second);
    const std::uint64_t rendersBefore = form->ViewRenderCount();
    bool first = true;
    for (auto _ : state) {
        if (step == Step::Repaint) {
            form->PaintBox1Paint();
            continue;
        }
        if (step == Step::Align) {
            form->Gesichtausrichten1Click();
            continue;
        }
        form->ChooseDocument(first ? documents.First : documents.Second);
        first = !first;
        if (step == Step::ChooseAndAlign)
            form->Gesichtausrichten1Click();
    }
    state.counters["renders"] =
        double(form->ViewRenderCount() - rendersBefore) / double(state.iterations());
    state.counters["boxes"] = double(boxes.requests().size());
    // A turned image is drawn by the turned view, whose repaints cost more.
    state.counters["turn_degrees"] = form->State.RotationDegrees;
}

BENCHMARK_CAPTURE(Run, Repaint, Step::Repaint)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, Choose, Step::Choose)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, ChooseAndAlign, Step::ChooseAndAlign)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, Align, Step::Align)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pix

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // a real main window: widgets and fonts
    return pix::RunBenchmarks(argc, argv);
}
