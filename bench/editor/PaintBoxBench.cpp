// The whole repaint of the main window's view, TMainForm::PaintBox1Paint, with
// a 6000 x 4000 photo as the current image and the values typed into the
// edits before they are clamped (the edit clamps only when it loses focus):
//   Zoom/1000        the largest zoom the edit keeps, the yardstick
//   Zoom/5000000     5,000,000 % typed into "Vergrößerung"
//   Zoom/50000000    one more 0 typed
//   Zoom/2147483647  the largest whole number the edit reads
//   Width/1000000000 10^9 mm typed into "Breite in mm" (at zoom 100 %)
//   WidthAndHeight/1000000000  10^9 mm typed into both width and height, so
//                    the frame is not empty
// Every case costs what the visible pixels cost, not what the zoom asks for.
#include "bench/RunBenchmarks.h"
#include "editor/MainUnit.h"
#include "editor/PaintBoxWidget.h"
#include "platform/pelmora/Pelmora2.h"
#include "platform/rx/TRxSpinEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>

namespace pix {
namespace {

constexpr int PhotoWidth = 6000;
constexpr int PhotoHeight = 4000;

TDib MakePhoto() {
    const TDib dib = newdib(PhotoWidth, PhotoHeight, 24, nullptr, 0);
    if (dib.Bits == nullptr)
        return dib;
    for (int y = 0; y < PhotoHeight; ++y) {
        std::uint8_t* row = dib.Bits + std::ptrdiff_t(dib.LineBytes) * y;
        for (int x = 0; x < PhotoWidth; ++x) {
            row[3 * x] = std::uint8_t((x * 7 + y) & 255);
            row[3 * x + 1] = std::uint8_t((y * 5 + x / 3) & 255);
            row[3 * x + 2] = std::uint8_t((x ^ y) & 255);
        }
    }
    return dib;
}

// Types text into an edit the way the keyboard does: the whole text replaced,
// the change raised at once, no focus change (so no clamping).
void Type(TRxSpinEdit* edit, const QString& text) {
    edit->findChild<QLineEdit*>()->setText(text);
}

// A fresh main window at its designed size, shown offscreen, with the photo.
std::unique_ptr<TMainForm> MakeForm() {
    auto form = std::make_unique<TMainForm>();
    form->show();
    QApplication::processEvents();
    form->CurrentDib.reset(MakePhoto());
    return form;
}

void Paint(benchmark::State& state, TMainForm& form) {
    for (auto _ : state)
        form.PaintBox1Paint();
    state.counters["view_px"] = double(form.PaintBox1->width()) * form.PaintBox1->height();
}

void ZoomBench(benchmark::State& state) {
    const auto form = MakeForm();
    Type(form->ZoomEd, QString::number(state.range(0)));
    Paint(state, *form);
}

void WidthBench(benchmark::State& state) {
    const auto form = MakeForm();
    Type(form->BreitEd, QString::number(state.range(0)));
    Paint(state, *form);
}

void WidthAndHeightBench(benchmark::State& state) {
    const auto form = MakeForm();
    Type(form->BreitEd, QString::number(state.range(0)));
    Type(form->HochEd, QString::number(state.range(0)));
    Paint(state, *form);
}

BENCHMARK(ZoomBench)
    ->Name("Zoom")
    ->Arg(1000)
    ->Arg(5'000'000)
    ->Arg(50'000'000)
    ->Arg(2'147'483'647)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(WidthBench)->Name("Width")->Arg(1'000'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(WidthAndHeightBench)
    ->Name("WidthAndHeight")
    ->Arg(1'000'000'000)
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pix

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // a real main window: widgets and fonts
    return pix::RunBenchmarks(argc, argv);
}
