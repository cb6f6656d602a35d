// Scanning a 100 x 100 mm colour grid with the SANE test backend at 300 and
// 600 dpi through the main window's "Foto scannen...":
//   BM_LastByteToShown   the last bytes the scan helper reports to the image
//                        painted in the view (the memfd hand-over, the posted
//                        event, GetScanedDib, the repaint; the helper reports
//                        every 50 ms); counter ui_stall_ms is
//                        the longest gap of a 1 ms UI timer during the scan.
//   BM_ConvertAndRepaint the same frames, captured once, converted into a
//                        record by FrameAssembler, plus one repaint.
#include "app/Norvix2.h"
#include "bench/RunBenchmarks.h"
#include "editor/MainUnit.h"
#include "platform/scan/core/FrameAssembler.h"
#include "platform/scan/core/ScanReadyEvent.h"
#include "platform/scan/ui/ScanOptionsDialog.h"
#include "platform/scan/ui/ScannerFrontend.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QSpinBox>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <sane/sane.h>
#include <vector>

namespace pix::scan {
namespace {

constexpr double AreaMm = 100.0;

// Raw steady_clock ticks. The division by 1e9 in BM_LastByteToShown relies on one tick being a
// nanosecond and on lastByteNs() reading the same clock.
std::int64_t nowNs() {
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

// Picks the same test picture as capture(), so both benchmarks work on the same kind of content.
void prepare(SaneDevice& device) {
    device.setOption("test-picture", "Grid");
}

// One form shared by both benchmarks, first built when a benchmark asks for it, so a QApplication
// must already exist. It is never deleted: static destruction would run after main's QApplication
// is gone.
TMainForm& mainForm() {
    static TMainForm* form = [] {
        auto* f = new TMainForm;
        f->SetScanner({TWAIN_SelectScanner, TWAIN_ScanImage, GetScanedDib});
        f->show();
        // Handles the events queued by show() now, so that they don't fall into the first
        // measurement.
        QApplication::processEvents();
        return f;
    }();
    return *form;
}

// Records when the scanned image has been painted: WMUser2 repaints
// synchronously inside the event.
class ShownProbe final : public QObject {
public:
    std::int64_t shownNs = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != ScanReadyEvent::Type)
            return false;
        // Runs the handler from inside the filter so the time can be taken right after it returns.
        // Returning true then stops Qt from delivering the same event a second time.
        static_cast<QObject*>(watched)->event(event);
        shownNs = nowNs();
        return true;
    }
};

void BM_LastByteToShown(benchmark::State& state) {
    const int dpi = static_cast<int>(state.range(0));
    TMainForm& form = mainForm();
    ScannerFrontend& frontend = ScannerFrontend::instance();
    frontend.setDevicePreparer(prepare);
    ShownProbe probe;
    form.installEventFilter(&probe);
    double worstStallMs = 0;
    for (auto _ : state) {
        form.Fotoscannen1Click();
        ScanOptionsDialog* options = frontend.optionsDialog();
        options->ResolutionEd->setValue(dpi);
        options->WidthEd->setValue(AreaMm);
        options->HeightEd->setValue(AreaMm);
        // Cleared before accept(), since the wait loop below takes any nonzero value as the end of
        // this scan.
        probe.shownNs = 0;
        QElapsedTimer clock;
        std::int64_t lastTick = 0;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const std::int64_t t = clock.nsecsElapsed();
            // Keeps the longest gap over all iterations of the run. Ticks at 3 ms and 45 ms give a
            // stall of 42 ms; the first gap counts from clock.start().
            worstStallMs = std::max(worstStallMs, double(t - lastTick) / 1e6);
            lastTick = t;
        });
        clock.start();
        ticker.start();
        options->accept();
        while (probe.shownNs == 0)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ticker.stop();
        // Only the stretch after the last byte counts, not the scan itself: 5.000 s to 5.012 s on
        // the clock is reported as 12 ms.
        state.SetIterationTime(double(probe.shownNs - frontend.lastByteNs()) / 1e9);
    }
    // The form outlives this stack-allocated probe and goes on to serve other runs.
    form.removeEventFilter(&probe);
    state.counters["ui_stall_ms"] = worstStallMs;
}

// The frames of one scan as SANE delivers them.
struct CapturedFrame {
    FrameFormat format;
    std::vector<std::uint8_t> bytes;
};

std::vector<CapturedFrame> capture(int dpi) {
    // SANE started for as long as the frames are read.
    const auto library = SaneLibrary::acquire(nullptr);
    // Read the raw frames through SANE itself, so nothing of ours is timed.
    SANE_Handle h = nullptr;
    sane_open("test:0", &h);
    const auto set = [&](const char* name, double number) {
        // Option 0 holds the number of options, so the search starts at 1. A null descriptor marks
        // the end, and a name that isn't found leaves the device unchanged.
        for (SANE_Int i = 1;; ++i) {
            const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
            if (d == nullptr)
                return;
            // Options may come without a name, and building a string_view from null is undefined.
            if (d->name != nullptr && std::string_view(d->name) == name) {
                // Fixed-point options carry 16 fractional bits, so 100.0 mm is passed as 6553600;
                // other types get the plain integer.
                SANE_Word value =
                    d->type == SANE_TYPE_FIXED ? SANE_FIX(number) : static_cast<SANE_Word>(number);
                sane_control_option(h, i, SANE_ACTION_SET_VALUE, &value, nullptr);
                return;
            }
        }
    };
    const auto setText = [&](const char* name, const char* value) {
        for (SANE_Int i = 1;; ++i) {
            const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
            if (d == nullptr)
                return;
            if (d->name != nullptr && std::string_view(d->name) == name) {
                std::string buffer(value);
                // A string option's size includes the terminating zero, and the backend may access
                // that many bytes, so the value is padded to the full size.
                buffer.resize(std::size_t(d->size), '\0');
                sane_control_option(h, i, SANE_ACTION_SET_VALUE, buffer.data(), nullptr);
                return;
            }
        }
    };
    // The frame below is labelled FrameKind::Rgb, which holds only in colour mode.
    setText("mode", "Color");
    setText("test-picture", "Grid");
    set("resolution", dpi);
    set("br-x", AreaMm);
    set("br-y", AreaMm);
    std::vector<CapturedFrame> frames;
    sane_start(h);
    SANE_Parameters p{};
    // Asked after sane_start, because before it the parameters are only an estimate.
    sane_get_parameters(h, &p);
    CapturedFrame f{{FrameKind::Rgb, true, p.bytes_per_line, p.pixels_per_line, p.lines, p.depth},
                    {}};
    std::vector<SANE_Byte> buffer(256 * 1024);
    SANE_Int length = 0;
    // A read may return fewer bytes than the buffer holds, so only length bytes are appended. Any
    // status other than good ends the loop.
    while (sane_read(h, buffer.data(), SANE_Int(buffer.size()), &length) == SANE_STATUS_GOOD)
        f.bytes.insert(f.bytes.end(), buffer.begin(), buffer.begin() + length);
    sane_cancel(h);
    sane_close(h);
    frames.push_back(std::move(f));
    return frames;
}

// Capturing happens before the timed loop, so SANE's own speed doesn't enter the result.
void BM_ConvertAndRepaint(benchmark::State& state) {
    const int dpi = static_cast<int>(state.range(0));
    const std::vector<CapturedFrame> frames = capture(dpi);
    state.counters["frame_bytes"] = double(frames.front().bytes.size());
    TMainForm& form = mainForm();
    for (auto _ : state) {
        FrameAssembler assembler;
        for (const CapturedFrame& f : frames) {
            assembler.beginFrame(f.format);
            // Feeds the frame in 256 KiB pieces, the size of capture()'s read buffer. 600000 bytes
            // become two pieces of 262144 and a last one of 75712.
            for (std::size_t i = 0; i < f.bytes.size(); i += 256 * 1024)
                assembler.append(std::span(f.bytes).subspan(
                    i, std::min<std::size_t>(256 * 1024, f.bytes.size() - i)));
            assembler.endFrame(FrameEnd::Normal);
        }
        DibOwner image = assembler.takeImage(dpi);
        // Ownership of the record passes from image to the form before the repaint.
        form.CurrentDib.reset(image.release());
        form.PaintBox1Paint();
    }
}

// Manual timing makes the library use the value given to SetIterationTime. Ten iterations in three
// repetitions make 30 scans per resolution, reported only as aggregates.
BENCHMARK(BM_LastByteToShown)
    ->Arg(300)
    ->Arg(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ConvertAndRepaint)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pix::scan

int main(int argc, char** argv) {
    ::setenv("SANE_CONFIG_DIR", PIXAMUND_SANE_TEST_CONFIG, 1);
    ::setenv("PIXAMUND_SCAN_HELPER", PIXAMUND_SCAN_HELPER_PATH, 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    return pix::RunBenchmarks(argc, argv);
}
