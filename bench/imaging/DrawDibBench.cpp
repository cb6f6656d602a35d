// DrawDib of a large photo into a memory bitmap clipped to a frame, at several
// zooms, against a tight loop that fills the same clip box by nearest
// neighbour straight from the source into the raster (the limit).
//
// Arguments: image depth (24 or 8), frame (0: 342 x 440, 1: 1910 x 1070),
// destination width as a multiple of the frame width (1, 4, 10). The image's
// centre lies under the frame's centre. The counter ns_per_visible_px is the
// time per pixel of the frame that the image covers.
#include "imaging/Pelmora.h"
#include "platform/gdi/GdiHandles.h"
#include "platform/pelmora/DibOwner.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace pix {
namespace {

constexpr int kImageWidth = 6000;
constexpr int kImageHeight = 4000;
constexpr int kMargin = 5; // the bitmap is the frame plus this on every side

struct Frame {
    int width, height;
};
constexpr Frame kFrames[] = {{342, 440}, {1910, 1070}};

const TDib& photo(int bits) {
    static const DibOwner rgb = [] {
        DibOwner dib(newdib(kImageWidth, kImageHeight, 24, nullptr, 0));
        for (int y = 0; y < kImageHeight; ++y) {
            std::uint8_t* row = dib.get().Bits + std::ptrdiff_t{y} * dib.get().LineBytes;
            for (int x = 0; x < kImageWidth * 3; ++x)
                row[x] = std::uint8_t(x * 7 + y * 13);
        }
        return dib;
    }();
    static const DibOwner indexed = [] {
        BITMAPINFO colours;
        for (int k = 0; k < 256; ++k)
            colours.bmiColors[k] = RGBQUAD{BYTE(k), BYTE(255 - k), BYTE(k * 3), 0};
        DibOwner dib(newdib(kImageWidth, kImageHeight, 8, &colours, 256));
        for (int y = 0; y < kImageHeight; ++y) {
            std::uint8_t* row = dib.get().Bits + std::ptrdiff_t{y} * dib.get().LineBytes;
            for (int x = 0; x < kImageWidth; ++x)
                row[x] = std::uint8_t(x * 7 + y * 13);
        }
        return dib;
    }();
    return bits == 24 ? rgb.get() : indexed.get();
}

// A memory bitmap of the frame's size plus the margin, clipped to the frame.
class FramedBitmap final {
public:
    explicit FramedBitmap(const Frame& frame)
        : bitmap_(CreateCompatibleBitmap(screen_.get(), frame.width + 2 * kMargin,
                                         frame.height + 2 * kMargin)),
          dc_(CreateCompatibleDC(nullptr)), selected_(dc_.get(), bitmap_.get()) {
        const UniqueRegion clip(
            CreateRectRgn(kMargin, kMargin, kMargin + frame.width, kMargin + frame.height));
        SelectClipRgn(dc_.get(), clip.get());
    }

    HDC dc() const { return dc_.get(); }
    QImage image() const { return BitmapImage(bitmap_.get()); }

private:
    WindowDC screen_{GetDesktopWindow()};
    UniqueBitmap bitmap_;
    UniqueDC dc_;
    SelectedBitmap selected_;
};

struct Placement {
    int xDest, yDest, destWidth, destHeight;
    RECT visible; // the part of the clip box the image covers
};

Placement place(const Frame& frame, int zoom) {
    Placement p;
    p.destWidth = frame.width * zoom;
    p.destHeight = int(std::int64_t{p.destWidth} * kImageHeight / kImageWidth);
    p.xDest = kMargin + frame.width / 2 - p.destWidth / 2;
    p.yDest = kMargin + frame.height / 2 - p.destHeight / 2;
    p.visible = RECT{std::max(kMargin, p.xDest), std::max(kMargin, p.yDest),
                     std::min(kMargin + frame.width, p.xDest + p.destWidth),
                     std::min(kMargin + frame.height, p.yDest + p.destHeight)};
    return p;
}

std::int64_t visiblePixels(const Placement& p) {
    return std::int64_t{p.visible.right - p.visible.left} * (p.visible.bottom - p.visible.top);
}

void setCounters(benchmark::State& state, const Placement& p) {
    const std::int64_t px = visiblePixels(p);
    state.SetItemsProcessed(state.iterations() * px);
    // Inverted rate of giga-pixels: nanoseconds per visible pixel.
    state.counters["ns_per_visible_px"] =
        benchmark::Counter(double(px) / 1e9, benchmark::Counter::kIsIterationInvariantRate |
                                                 benchmark::Counter::kInvert);
}

void BM_DrawDib(benchmark::State& state) {
    const int bits = int(state.range(0));
    const Frame& frame = kFrames[state.range(1)];
    const Placement p = place(frame, int(state.range(2)));
    const TDib& image = photo(bits);
    FramedBitmap target(frame);
    for (auto _ : state) {
        DrawDib(target.dc(), p.xDest, p.yDest, p.destWidth, p.destHeight, image, 0, 0, kImageWidth,
                kImageHeight, false, SRCCOPY, false, nullptr);
        benchmark::ClobberMemory();
    }
    setCounters(state, p);
}

// The limit: nearest neighbour from the source straight into the raster, over
// the visible part of the clip box only, with a column table made per call.
void BM_Reference(benchmark::State& state) {
    const int bits = int(state.range(0));
    const Frame& frame = kFrames[state.range(1)];
    const Placement p = place(frame, int(state.range(2)));
    const TDib& image = photo(bits);
    FramedBitmap target(frame);
    QImage raster = target.image();
    uchar* const pixels = raster.bits(); // detaches (once) from the bitmap's raster
    const qsizetype bytesPerLine = raster.bytesPerLine();
    std::array<QRgb, 256> table{};
    for (int k = 0; k < 256; ++k) {
        const RGBQUAD& q = image.Info->bmiColors[k];
        table[std::size_t(k)] = qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    const int bytesPerPixel = bits / 8;
    std::vector<std::int32_t> columns;
    for (auto _ : state) {
        columns.clear();
        for (int x = p.visible.left; x < p.visible.right; ++x)
            columns.push_back(int(std::int64_t{kImageWidth} * (x - p.xDest) / p.destWidth) *
                              bytesPerPixel);
        const int n = int(columns.size());
        for (int y = p.visible.top; y < p.visible.bottom; ++y) {
            const std::int64_t sourceRow =
                std::int64_t{kImageHeight} * (y - p.yDest) / p.destHeight;
            const std::uint8_t* source =
                image.Bits + (kImageHeight - 1 - sourceRow) * image.LineBytes;
            auto* out = reinterpret_cast<QRgb*>(pixels + bytesPerLine * y) + p.visible.left;
            if (bits == 24) {
                for (int i = 0; i < n; ++i) {
                    const std::uint8_t* s = source + columns[std::size_t(i)];
                    out[i] = 0xFF000000u | (QRgb(s[2]) << 16) | (QRgb(s[1]) << 8) | s[0];
                }
            } else {
                for (int i = 0; i < n; ++i)
                    out[i] = table[source[columns[std::size_t(i)]]];
            }
        }
        benchmark::ClobberMemory();
    }
    setCounters(state, p);
}

void cases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"bits", "frame", "zoom"});
    for (int bits : {24, 8})
        for (int frame : {0, 1})
            for (int zoom : {1, 4, 10})
                b->Args({bits, frame, zoom});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_DrawDib)->Apply(cases);
BENCHMARK(BM_Reference)->Apply(cases);

} // namespace
} // namespace pix

BENCHMARK_MAIN();
