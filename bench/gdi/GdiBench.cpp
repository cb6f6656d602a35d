// The device layer's hot paths: the one-row SetDIBitsToDevice that the line
// copiers issue per destination row, StretchDIBits' inner loop, reading a
// bitmap back with GetDIBits, and one-to-one blits.
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiHandles.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

using namespace pix;

struct Row {
    BITMAPINFO info;
    std::vector<std::uint8_t> bits;
};

Row makeRow(int width, int bitCount) {
    Row row;
    row.info.bmiHeader.biWidth = width;
    row.info.bmiHeader.biHeight = 1;
    row.info.bmiHeader.biBitCount = WORD(bitCount);
    for (int i = 0; i < 256; ++i)
        row.info.bmiColors[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i * 7), 0};
    row.bits.resize(std::size_t(((width * bitCount + 31) / 32) * 4));
    for (std::size_t i = 0; i < row.bits.size(); ++i)
        row.bits[i] = std::uint8_t(i * 31);
    return row;
}

// Draws a row at each of the 800 rows of a 1000 x 800 memory bitmap, as a
// repaint of an enlarged image does; state.range(0) is the depth.
void BM_SetDIBitsToDeviceRows(benchmark::State& state) {
    const int width = 1000;
    const int height = 800;
    const Row row = makeRow(width, int(state.range(0)));
    UniqueDC dc(CreateCompatibleDC(nullptr));
    UniqueBitmap bitmap(CreateCompatibleBitmap(dc.get(), width, height));
    const SelectedBitmap selected(dc.get(), bitmap.get());
    for (auto _ : state) {
        for (int y = 0; y < height; ++y)
            benchmark::DoNotOptimize(SetDIBitsToDevice(dc.get(), 0, y, width, 1, 0, 0, 0, 1,
                                                       row.bits.data(), &row.info, DIB_RGB_COLORS));
    }
    state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_SetDIBitsToDeviceRows)->Arg(24)->Arg(8);

// A 500 x 400 DIB enlarged onto 1000 x 800; state.range(0) is the depth.
void BM_StretchDIBitsEnlarge(benchmark::State& state) {
    const int bitCount = int(state.range(0));
    BITMAPINFO info;
    info.bmiHeader.biWidth = 500;
    info.bmiHeader.biHeight = 400;
    info.bmiHeader.biBitCount = WORD(bitCount);
    std::vector<std::uint8_t> bits(std::size_t(((500 * bitCount + 31) / 32) * 4 * 400), 0x5A);
    UniqueDC dc(CreateCompatibleDC(nullptr));
    UniqueBitmap bitmap(CreateCompatibleBitmap(dc.get(), 1000, 800));
    const SelectedBitmap selected(dc.get(), bitmap.get());
    for (auto _ : state)
        benchmark::DoNotOptimize(StretchDIBits(dc.get(), 0, 0, 1000, 800, 0, 0, 500, 400,
                                               bits.data(), &info, DIB_RGB_COLORS, SRCCOPY));
    state.SetItemsProcessed(state.iterations() * 1000 * 800);
}
BENCHMARK(BM_StretchDIBitsEnlarge)->Arg(24)->Arg(8)->Arg(32);

// Reading a 2000 x 1500 bitmap back as a bottom-up DIB, as saving the
// passport photo does; state.range(0) is the depth asked for.
void BM_GetDIBits(benchmark::State& state) {
    const int bitCount = int(state.range(0));
    UniqueDC dc(CreateCompatibleDC(nullptr));
    UniqueBitmap bitmap(CreateCompatibleBitmap(dc.get(), 2000, 1500));
    BITMAPINFO info;
    info.bmiHeader.biWidth = 2000;
    info.bmiHeader.biHeight = 1500;
    info.bmiHeader.biBitCount = WORD(bitCount);
    std::vector<std::uint8_t> bits(std::size_t(((2000 * bitCount + 31) / 32) * 4 * 1500));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            GetDIBits(dc.get(), bitmap.get(), 0, 1500, bits.data(), &info, DIB_RGB_COLORS));
    state.SetItemsProcessed(state.iterations() * 2000 * 1500);
}
BENCHMARK(BM_GetDIBits)->Arg(24)->Arg(32);

// A one-to-one copy of a 1000 x 800 block between memory bitmaps.
void BM_BitBltCopy(benchmark::State& state) {
    UniqueBitmap source(CreateCompatibleBitmap(WindowDC(GetDesktopWindow()).get(), 1200, 900));
    UniqueBitmap target(CreateCompatibleBitmap(WindowDC(GetDesktopWindow()).get(), 1000, 800));
    UniqueDC from(CreateCompatibleDC(nullptr));
    UniqueDC to(CreateCompatibleDC(nullptr));
    HBITMAP oldFrom = SelectObject(from.get(), source.get());
    HBITMAP oldTo = SelectObject(to.get(), target.get());
    for (auto _ : state)
        benchmark::DoNotOptimize(BitBlt(to.get(), 0, 0, 1000, 800, from.get(), 100, 50, SRCCOPY));
    state.SetItemsProcessed(state.iterations() * 1000 * 800);
    SelectObject(from.get(), oldFrom);
    SelectObject(to.get(), oldTo);
}
BENCHMARK(BM_BitBltCopy);

} // namespace

BENCHMARK_MAIN();
