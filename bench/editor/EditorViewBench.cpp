// The editor's rendering against hand-written and QPainter equivalents:
//   RenderEditorView   the whole view (6000 x 4000 photo, template and labels on)
//   HandLoopView       the same picture without labels, by a tight loop:
//                      grey, border, nearest-neighbour image, band blends
//   QPainterView       the same picture with QPainter (FastTransformation,
//                      clip, fillRect blends, outlined labels)
//   GetPassBit         the photo at 4800 dpi (start image, 6000 x 4000 photo)
//                      and at 600 dpi (photo), resampled
//   LibraryResize      only OpenCV's area resize of the photo to its 600-dpi size
//   AllocFillBitmap    only allocating and filling a bitmap of the 4800-dpi size
// Arguments: view index (0: 575 x 450, 1: 1920 x 1080) and zoom in percent.
#include "bench/RunBenchmarks.h"
#include "editor/core/EditorPicture.h"
#include "editor/core/EditorView.h"
#include "editor/core/FrameFit.h"
#include "editor/core/MmToPixels.h"
#include "editor/core/PassBit.h"
#include "editor/core/Placement.h"
#include "editor/core/TemplateGeometry.h"
#include "editor/core/Tint.h"
#include "imaging/Pelmora.h"
#include "platform/gdi/Canvas.h"
#include "platform/pelmora/DibOwner.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace pix {
namespace {

constexpr int PhotoWidth = 6000;
constexpr int PhotoHeight = 4000;
// Width and height of each view, picked by the benchmark's first argument.
constexpr std::array<std::array<int, 2>, 2> Views = {{{575, 450}, {1920, 1080}}};

// A repeatable pattern computed from the position, with each channel masked to 0..255. Pixel (300,
// 10) gives red 2110 & 255 = 62, green 150 and blue 294 & 255 = 38.
QRgb PhotoPixel(int x, int y) {
    return qRgb((x * 7 + y) & 255, (y * 5 + x / 3) & 255, (x ^ y) & 255);
}

// The photo once as an image record (for the editor) and as a QImage (for QPainter).
struct Photo {
    DibOwner dib;
    QImage image;
};

// Built on the first call and kept until the program ends. The benchmarks call it, directly or
// through PictureAtZoom, before their timed loops, so filling 24 million pixels is not measured.
const Photo& TestPhoto() {
    static const Photo photo = [] {
        Photo p{DibOwner(newdib(PhotoWidth, PhotoHeight, 24, nullptr, 0)),
                QImage(PhotoWidth, PhotoHeight, QImage::Format_RGB32)};
        for (int y = 0; y < PhotoHeight; ++y) {
            // Image records store their rows bottom-up: picture row 0 goes into stored row 3999.
            // LineBytes is the distance between rows.
            std::uint8_t* row =
                p.dib.get().Bits + std::ptrdiff_t(p.dib.get().LineBytes) * (PhotoHeight - 1 - y);
            auto* line = reinterpret_cast<QRgb*>(p.image.scanLine(y));
            for (int x = 0; x < PhotoWidth; ++x) {
                const QRgb c = PhotoPixel(x, y);
                // The record holds blue, green, red in three bytes, while the QImage takes the
                // whole 32-bit value.
                row[3 * x] = std::uint8_t(qBlue(c));
                row[3 * x + 1] = std::uint8_t(qGreen(c));
                row[3 * x + 2] = std::uint8_t(qRed(c));
                line[x] = c;
            }
        }
        return p;
    }();
    return photo;
}

// The picture refers to the shared photo's pixels, so benchmarks must not write through it.
EditorPicture PictureAtZoom(int zoom) {
    EditorPicture picture;
    picture.CurrentDib = TestPhoto().dib.get();
    ApplyZoomChange(picture.State, picture.BreitEd, picture.HochEd, zoom);
    return picture;
}

void RenderEditorViewBench(benchmark::State& state) {
    const auto [vw, vh] = Views[std::size_t(state.range(0))];
    const EditorPicture picture = PictureAtZoom(int(state.range(1)));
    const WindowDC display(GetDesktopWindow());
    for (auto _ : state) {
        // The view is created and released within the iteration, so allocation is part of the
        // measured time, as it is in the two rivals below.
        RenderedView view = RenderEditorView(display.get(), vw, vh, picture);
        benchmark::DoNotOptimize(view.Bitmap.get());
    }
}

// The same picture, labels aside, by the shortest loops that make it.
void HandLoopViewBench(benchmark::State& state) {
    const auto [vw, vh] = Views[std::size_t(state.range(0))];
    const EditorPicture picture = PictureAtZoom(int(state.range(1)));
    const TDib& dib = picture.CurrentDib;
    const FrameRect f = FitFrame(vw, vh, picture.BreitEd, picture.HochEd);
    const ImagePlacement at =
        PlaceImage(f.Left, f.Top, f.FW, picture.BreitEd, picture.State, PhotoWidth, PhotoHeight);
    const auto bands = TemplateBands(f, picture.BreitEd);
    std::array<std::uint8_t, 256> keep{}, full{};
    // The tint is tabulated for every channel value beforehand: red and green are blended towards
    // 0, blue towards 255. The timed loop then needs only lookups.
    for (int c = 0; c < 256; ++c) {
        keep[std::size_t(c)] = TintChannel(BYTE(c), 0);
        full[std::size_t(c)] = TintChannel(BYTE(c), 255);
    }
    // The part of the placed image that lies inside the frame; right and bottom are exclusive. At
    // high zoom the image can reach beyond the frame, at low zoom it can be smaller.
    const int x0 = std::max(f.Left, at.XDest), x1 = std::min(f.Right, at.XDest + at.DestWidth);
    const int y0 = std::max(f.Top, at.YDest), y1 = std::min(f.Bottom, at.YDest + at.DestHeight);
    // An empty overlap would give a negative width, which as a size_t would be enormous; hence the
    // lower limit of 0.
    std::vector<int> column(std::size_t(std::max(0, x1 - x0)));

    for (auto _ : state) {
        QImage view(vw, vh, QImage::Format_RGB32);
        const auto line = [&](int y) {
            return reinterpret_cast<QRgb*>(view.scanLine(y));
        };
        // Grey goes down first, then the frame over it: full black rows above and below, and
        // between them white with one black pixel at each side. The frame must therefore leave at
        // least one pixel free to its left and right.
        for (int y = 0; y < vh; ++y) {
            QRgb* p = line(y);
            std::fill(p, p + vw, qRgb(128, 128, 128));
            if (y == f.Top - 1 || y == f.Bottom) {
                std::fill(p + f.Left - 1, p + f.Right + 1, qRgb(0, 0, 0));
            } else if (y >= f.Top && y < f.Bottom) {
                p[f.Left - 1] = p[f.Right] = qRgb(0, 0, 0);
                std::fill(p + f.Left, p + f.Right, qRgb(255, 255, 255));
            }
        }
        // Byte offset of the source pixel for each column, rounded down and shared by all rows.
        // With DestWidth 600, the tenth pixel after XDest maps to photo column 100, offset 300.
        // The 64-bit product cannot overflow.
        for (int x = x0; x < x1; ++x)
            column[std::size_t(x - x0)] =
                3 * int(std::int64_t(PhotoWidth) * (x - at.XDest) / at.DestWidth);
        for (int y = y0; y < y1; ++y) {
            // The same mapping for rows, then flipped for the bottom-up storage. With DestHeight
            // 400, 150 rows below YDest is photo row 1500, stored as row 2499.
            const int sy = int(std::int64_t(PhotoHeight) * (y - at.YDest) / at.DestHeight);
            const std::uint8_t* src =
                dib.Bits + std::ptrdiff_t(dib.LineBytes) * (PhotoHeight - 1 - sy);
            QRgb* p = line(y) + x0;
            for (const int offset : column) {
                const std::uint8_t* s = src + offset;
                *p++ = qRgb(s[2], s[1], s[0]);
            }
        }
        // Has to follow the image because the tint reads the pixels already drawn. Band edges are
        // inclusive and the frame's right and bottom exclusive, hence the - 1 when clipping.
        for (const InclusiveRect& b : bands)
            for (int y = std::max(b.Top, f.Top); y <= std::min(b.Bottom, f.Bottom - 1); ++y) {
                QRgb* p = line(y);
                for (int x = std::max(b.Left, f.Left); x <= std::min(b.Right, f.Right - 1); ++x)
                    p[x] = qRgb(keep[qRed(p[x])], keep[qGreen(p[x])], full[qBlue(p[x])]);
            }
        benchmark::DoNotOptimize(view.constBits());
    }
}

void QPainterViewBench(benchmark::State& state) {
    const auto [vw, vh] = Views[std::size_t(state.range(0))];
    const EditorPicture picture = PictureAtZoom(int(state.range(1)));
    const FrameRect f = FitFrame(vw, vh, picture.BreitEd, picture.HochEd);
    const ImagePlacement at =
        PlaceImage(f.Left, f.Top, f.FW, picture.BreitEd, picture.State, PhotoWidth, PhotoHeight);
    const auto bands = TemplateBands(f, picture.BreitEd);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    font.setStyleStrategy(QFont::NoAntialias);
    // The labels' placement depends on the text height, so the font is measured before
    // TemplateLabels is called.
    const int th = QFontMetrics(font).height();
    const auto labels = TemplateLabels(f, picture.BreitEd, th);
    const QImage& photo = TestPhoto().image;

    for (auto _ : state) {
        QImage view(vw, vh, QImage::Format_RGB32);
        QPainter p(&view);
        p.fillRect(view.rect(), QColor(128, 128, 128));
        // One pixel larger than the frame on every side; the white fill that follows leaves just
        // the border visible.
        p.fillRect(QRect(f.Left - 1, f.Top - 1, f.FW + 2, f.FH + 2), Qt::black);
        p.fillRect(QRect(f.Left, f.Top, f.FW, f.FH), Qt::white);
        // Keeps an enlarged image, the bands and the labels inside the frame. The painter is new
        // in each iteration, so the clip never reaches the fills above.
        p.setClipRect(QRect(f.Left, f.Top, f.FW, f.FH));
        p.drawImage(QRect(at.XDest, at.YDest, at.DestWidth, at.DestHeight), photo);
        // QRect built from two corner points includes both, which matches InclusiveRect. Alpha 89
        // of 255 is a blend of about 35 percent.
        for (const InclusiveRect& b : bands)
            p.fillRect(QRect(QPoint(b.Left, b.Top), QPoint(b.Right, b.Bottom)),
                       QColor(0, 0, 255, 89));
        p.setFont(font);
        for (const TemplateLabel& label : labels) {
            const QString text = QString::fromUtf8(label.Text);
            p.setPen(Qt::black);
            // The outline is the text drawn in black at 16 offsets from -1 to 2 both ways, then
            // once in white on top. drawText expects the baseline, so the ascent is added to the
            // label's top.
            for (int dx = -1; dx <= 2; ++dx)
                for (int dy = -1; dy <= 2; ++dy)
                    p.drawText(label.X + dx, label.Y + dy + QFontMetrics(font).ascent(), text);
            p.setPen(Qt::white);
            p.drawText(label.X, label.Y + QFontMetrics(font).ascent(), text);
        }
        // Ends painting before the finished pixels are handed to the benchmark.
        p.end();
        benchmark::DoNotOptimize(view.constBits());
    }
}

// v must not be empty, since the iterator is dereferenced unchecked.
double Least(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

// Registers eight runs per benchmark, two views by four zooms. The order in Args is the one that
// state.range(0) and state.range(1) read.
void ViewArguments(benchmark::internal::Benchmark* b) {
    for (int view : {0, 1})
        for (int zoom : {10, 100, 400, 1000})
            b->Args({view, zoom});
    b->ArgNames({"view", "zoom"})->Unit(benchmark::kMicrosecond);
    // The machine is shared: with --benchmark_repetitions the least time is
    // the one least disturbed by other work.
    b->ComputeStatistics("min", Least);
}

BENCHMARK(RenderEditorViewBench)->Apply(ViewArguments);
BENCHMARK(HandLoopViewBench)->Apply(ViewArguments);
BENCHMARK(QPainterViewBench)->Apply(ViewArguments);

// Arguments: image (0 the start image, white 35 x 45, fills the photo; 1 the
// photo at 100 %) and resolution in dpi.
void GetPassBitBench(benchmark::State& state) {
    const DibOwner start(newdib(35, 45, 24, nullptr, 0));
    // Fills whole rows including any padding, so the count is LineBytes times 45 rather than 35 *
    // 3 * 45. start is declared before picture and so outlives it.
    std::fill_n(start.get().Bits, std::size_t(start.get().LineBytes) * 45, std::uint8_t(255));
    EditorPicture picture = PictureAtZoom(100);
    if (state.range(0) == 0)
        picture.CurrentDib = start.get();
    for (auto _ : state) {
        UniqueBitmap photo = GetPassBit(picture, int(state.range(1)));
        benchmark::DoNotOptimize(photo.get());
    }
}

// The resampling library alone: the photo (as it lies in memory, rows
// bottom-up) reduced to the size GetPassBit gives it at 600 dpi at 100 %.
void LibraryResizeBench(benchmark::State& state) {
    const TDib& dib = TestPhoto().dib.get();
    const EditorPicture picture = PictureAtZoom(100);
    // The frame's position does not matter here, as only DestWidth and DestHeight are used.
    const ImagePlacement at = PlaceImage(0, 0, MmToPixels(picture.BreitEd, 600), picture.BreitEd,
                                         picture.State, PhotoWidth, PhotoHeight);
    // Wraps the photo's memory without copying it, with LineBytes as the row step. Row and channel
    // order do not affect the cost of an area resize.
    const cv::Mat source(PhotoHeight, PhotoWidth, CV_8UC3, dib.Bits, std::size_t(dib.LineBytes));
    for (auto _ : state) {
        // New in each iteration, so that resize has to allocate its result every time; a Mat kept
        // outside would be reused after the first pass.
        cv::Mat reduced;
        cv::resize(source, reduced, cv::Size(at.DestWidth, at.DestHeight), 0, 0, cv::INTER_AREA);
        benchmark::DoNotOptimize(reduced.data);
    }
}

void AllocFillBitmapBench(benchmark::State& state) {
    // 35 x 45 mm at 4800 dpi is about 6614 x 8504 pixels (35 / 25.4 * 4800 = 6614.2).
    const int width = MmToPixels(35, 4800), height = MmToPixels(45, 4800);
    const WindowDC display(GetDesktopWindow());
    for (auto _ : state) {
        UniqueBitmap bitmap(CreateCompatibleBitmap(display.get(), width, height));
        // The order of declaration matters: selected is destroyed before the DC and the bitmap it
        // refers to.
        const UniqueDC dc(CreateCompatibleDC(nullptr));
        const SelectedBitmap selected(dc.get(), bitmap.get());
        Canvas canvas(dc.get());
        canvas.SetBrushColor(RGB(255, 255, 255));
        canvas.FillRect(RECT{0, 0, width, height});
        benchmark::DoNotOptimize(bitmap.get());
    }
}

BENCHMARK(GetPassBitBench)
    ->Args({0, 4800})
    ->Args({1, 4800})
    ->Args({1, 600})
    ->ArgNames({"image", "dpi"})
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Least);
BENCHMARK(LibraryResizeBench)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(AllocFillBitmapBench)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);

} // namespace
} // namespace pix

int main(int argc, char** argv) {
    // Has to come before the application object so that the benchmarks run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the labels
    return pix::RunBenchmarks(argc, argv);
}
