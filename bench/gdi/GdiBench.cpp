// The device layer's hot paths: the one-row SetDIBitsToDevice that the line
// copiers issue per destination row, and StretchDIBits' inner loop.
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
    HBITMAP old = SelectObject(dc.get(), bitmap.get());
    for (auto _ : state) {
        for (int y = 0; y < height; ++y)
            benchmark::DoNotOptimize(SetDIBitsToDevice(dc.get(), 0, y, width, 1, 0, 0, 0, 1,
                                                       row.bits.data(), &row.info, DIB_RGB_COLORS));
    }
    state.SetItemsProcessed(state.iterations() * width * height);
    SelectObject(dc.get(), old);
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
    HBITMAP old = SelectObject(dc.get(), bitmap.get());
    for (auto _ : state)
        benchmark::DoNotOptimize(StretchDIBits(dc.get(), 0, 0, 1000, 800, 0, 0, 500, 400,
                                               bits.data(), &info, DIB_RGB_COLORS, SRCCOPY));
    state.SetItemsProcessed(state.iterations() * 1000 * 800);
    SelectObject(dc.get(), old);
}
BENCHMARK(BM_StretchDIBitsEnlarge)->Arg(24)->Arg(8)->Arg(32);

} // namespace

BENCHMARK_MAIN();
