// The sheet: GetPassBitBlatt for the default sheet (150 x 100 mm, margin and
// gap 2 mm, eight 35 x 45 mm copies) and the preview's repaint on a keystroke
// (TBlattSpeichernForm::BreitEdChange on the shown dialog), each beside its
// yardstick: GetPassBit at the same resolution, a white fill of the sheet and
// eight one-to-one blits of the photo written as a plain loop.
//   SheetBitmap/600      vs  Yardstick/600
//   PreviewKeystroke/96  vs  Yardstick/96
// and the preview with "Schnittmarken" beside the same preview without
// (wanted: within 1.2 x), on the shown dialog and for the whole sheet:
//   PreviewKeystroke/96/marks:1  vs  PreviewKeystroke/96/marks:0
//   SheetPreview/dpi/marks:1     vs  SheetPreview/dpi/marks:0
#include "bench/RunBenchmarks.h"
#include "bench/output/BenchPhoto.h"
#include "editor/core/EditorPicture.h"
#include "editor/core/PassBit.h"
#include "output/BlattSpeichernFUnit.h"
#include "output/core/SheetArrangement.h"
#include "output/core/SheetLayout.h"
#include "output/core/SheetRender.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"

#include <QApplication>
#include <QCheckBox>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>

namespace pix {
namespace {

const DibOwner& SharedPortrait() {
    static const DibOwner portrait = BenchPortrait();
    return portrait;
}

EditorPicture Photo() {
    EditorPicture picture;
    picture.CurrentDib = SharedPortrait().get();
    picture.State.ImageWidthMm = 35.0;
    return picture;
}

// The yardstick: the photo, the white sheet and eight blits, nothing else.
void BM_Yardstick(benchmark::State& state) {
    const int dpi = int(state.range(0));
    const EditorPicture picture = Photo();
    const SheetPixels l = SheetPixelsAt(SheetMm{}, 35, 45, dpi);
    const WindowDC display(GetDesktopWindow());
    for (auto _ : state) {
        const UniqueBitmap photo = GetPassBit(picture, dpi);
        UniqueBitmap sheet(
            CreateFilledCompatibleBitmap(display.get(), int(l.W), int(l.H), RGB(255, 255, 255)));
        const UniqueDC target(CreateCompatibleDC(display.get()));
        const UniqueDC source(CreateCompatibleDC(display.get()));
        const SelectedBitmap sheetIn(target.get(), sheet.get());
        const SelectedBitmap photoIn(source.get(), photo.get());
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 4; ++column)
                BitBlt(target.get(), int(l.m + column * (l.w + l.g)), int(l.m + row * (l.h + l.g)),
                       int(l.w), int(l.h), source.get(), 0, 0, SRCCOPY);
        benchmark::DoNotOptimize(sheet.get());
    }
}
BENCHMARK(BM_Yardstick)->ArgName("dpi")->Arg(96)->Arg(600)->Unit(benchmark::kMicrosecond);

void BM_SheetBitmap(benchmark::State& state) {
    const int dpi = int(state.range(0));
    const EditorPicture picture = Photo();
    for (auto _ : state) {
        const UniqueBitmap sheet = GetPassBitBlatt(picture, SheetMm{}, dpi);
        benchmark::DoNotOptimize(sheet.get());
    }
}
BENCHMARK(BM_SheetBitmap)->ArgName("dpi")->Arg(96)->Arg(600)->Unit(benchmark::kMicrosecond);

// One keystroke in "Blatt Breite:" on the shown dialog: the change handler
// renders the visible part off screen and repaints the paint box at once.
void BM_PreviewKeystroke(benchmark::State& state) {
    TBlattSpeichernForm form;
    form.SetPhotoSource(Photo);
    form.show();
    QApplication::processEvents();
    const WindowDC display(GetDesktopWindow());
    if (GetDeviceCaps(display.get(), LOGPIXELSX) != 96)
        state.SkipWithError("the display is not at 96 dpi");
    form.SchnittmarkenCheck->setChecked(state.range(1) != 0);
    for (auto _ : state)
        form.BreitEdChange();
}
BENCHMARK(BM_PreviewKeystroke)
    ->ArgNames({"dpi", "marks"})
    ->Args({96, 0})
    ->Args({96, 1})
    ->Unit(benchmark::kMicrosecond);

// The preview's rendering of the whole default sheet, with and without marks.
void BM_SheetPreview(benchmark::State& state) {
    const int dpi = int(state.range(0));
    const SheetOptions options{state.range(1) != 0, false};
    const EditorPicture picture = Photo();
    const SheetPixels l = SheetPixelsAt(SheetMm{}, 35, 45, dpi);
    for (auto _ : state) {
        const UniqueBitmap sheet =
            RenderSheetPreview(picture, SheetMm{}, options, dpi, {0, 0, l.W, l.H});
        benchmark::DoNotOptimize(sheet.get());
    }
}
BENCHMARK(BM_SheetPreview)
    ->ArgNames({"dpi", "marks"})
    ->ArgsProduct({{96, 300}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pix

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the real dialog: widgets and fonts
    return pix::RunBenchmarks(argc, argv);
}
