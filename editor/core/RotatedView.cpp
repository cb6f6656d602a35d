#include "editor/core/RotatedView.h"

#include "editor/core/EditorPicture.h"
#include "editor/core/ImageRotation.h"
#include "editor/core/Placement.h"
#include "editor/core/ReducedImage.h"
#include "editor/core/SourcePixels.h"
#include "imaging/Pelmora.h"
#include "platform/cpu/CpuFeatures.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#ifdef PIX_X86_64
#include <immintrin.h>
#endif

namespace pix {

namespace {

// Rows of 0xFFRRGGBB words, top row first: the raster written into.
struct WordRows {
    std::uint32_t* Pixels = nullptr;
    std::ptrdiff_t WordsPerRow = 0;
    std::uint32_t* Row(int y) const { return Pixels + WordsPerRow * y; }
};

// The rectangle of raster pixels drawn into, right and bottom exclusive.
struct PixelBox {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

constexpr double FixedOne = 4294967296.0; // 32 fractional bits

// Steps of the inverse map along a row in 32.32 fixed point, so every pixel
// of a row costs two additions; positions are taken relative to a start
// inside the image, which keeps them small whatever the placement.
struct RowWalk {
    std::int64_t X = 0, Y = 0;         // at column `Start`
    std::int64_t StepX = 0, StepY = 0; // per column
    int Start = 0;
    int Width = 0, Height = 0; // the image's
    bool Inside(int column) const {
        const std::int64_t k = column - Start;
        const std::int64_t x = (X + k * StepX) >> 32, y = (Y + k * StepY) >> 32;
        return x >= 0 && x < Width && y >= 0 && y < Height;
    }
};

// Columns [first, last) of the row (of count columns from 0) for which the
// line a + k * step stays in [0, size), widened by one on each side: a
// first guess that the fixed-point test then settles.
void NarrowTo(double a, double step, int size, double& first, double& last) {
    if (step == 0.0) {
        if (!(a >= 0.0 && a < size))
            last = first;
        return;
    }
    double from = (0.0 - a) / step, to = (double(size) - a) / step;
    if (from > to)
        std::swap(from, to);
    first = std::max(first, std::floor(from) - 1.0);
    last = std::min(last, std::ceil(to) + 1.0);
}

// A row's source pixels from a record of 3 or 4 bytes a pixel, read as words
// eight at a time: the walk's 32.32 positions stepped in 64-bit lanes exactly
// as the plain loop steps them, so both give the same pixels.
struct GatherSource {
    const std::uint8_t* Bits = nullptr;
    std::int64_t LineBytes = 0;
    int LastStorageRow = 0; // the image's height - 1
    int BytesPerPixel = 3;
};

#ifdef PIX_X86_64
#define PIX_AVX2 __attribute__((target("avx2")))

// Byte offsets of four pixels at 32.32 positions (never negative): storage
// row times the row's bytes plus the column times the pixel's bytes.
PIX_AVX2 inline __m256i PixelOffsets(__m256i x, __m256i y, __m256i lastRow, __m256i lineBytes,
                                     bool fourBytes) {
    const __m256i column = _mm256_srli_epi64(x, 32);
    const __m256i row = _mm256_sub_epi64(lastRow, _mm256_srli_epi64(y, 32));
    const __m256i columnBytes = fourBytes ? _mm256_slli_epi64(column, 2)
                                          : _mm256_add_epi64(column, _mm256_slli_epi64(column, 1));
    return _mm256_add_epi64(_mm256_mul_epu32(row, lineBytes), columnBytes);
}

// Writes pixels [0, count - count % 8) of out, the first taking the source
// point (sx, sy), each next one step further; every point lies inside the
// image and every word read ends inside the record. Returns how many it wrote.
PIX_AVX2 int GatherRowAvx2(const GatherSource& source, std::int64_t sx, std::int64_t sy,
                           std::int64_t stepX, std::int64_t stepY, std::uint32_t* out, int count) {
    const __m256i lanesX = _mm256_setr_epi64x(0, stepX, 2 * stepX, 3 * stepX);
    const __m256i lanesY = _mm256_setr_epi64x(0, stepY, 2 * stepY, 3 * stepY);
    __m256i xLow = _mm256_add_epi64(_mm256_set1_epi64x(sx), lanesX);
    __m256i yLow = _mm256_add_epi64(_mm256_set1_epi64x(sy), lanesY);
    __m256i xHigh = _mm256_add_epi64(xLow, _mm256_set1_epi64x(4 * stepX));
    __m256i yHigh = _mm256_add_epi64(yLow, _mm256_set1_epi64x(4 * stepY));
    const __m256i stride8X = _mm256_set1_epi64x(8 * stepX);
    const __m256i stride8Y = _mm256_set1_epi64x(8 * stepY);
    const __m256i lastRow = _mm256_set1_epi64x(source.LastStorageRow);
    const __m256i lineBytes = _mm256_set1_epi64x(source.LineBytes);
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    const bool fourBytes = source.BytesPerPixel == 4;
    const auto* base = reinterpret_cast<const int*>(source.Bits);
    const int done = count - count % 8;
    for (int k = 0; k < done; k += 8) {
        const __m128i low = _mm256_i64gather_epi32(
            base, PixelOffsets(xLow, yLow, lastRow, lineBytes, fourBytes), 1);
        const __m128i high = _mm256_i64gather_epi32(
            base, PixelOffsets(xHigh, yHigh, lastRow, lineBytes, fourBytes), 1);
        const __m256i words = _mm256_or_si256(_mm256_set_m128i(high, low), opaque);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), words);
        xLow = _mm256_add_epi64(xLow, stride8X);
        yLow = _mm256_add_epi64(yLow, stride8Y);
        xHigh = _mm256_add_epi64(xHigh, stride8X);
        yHigh = _mm256_add_epi64(yHigh, stride8Y);
    }
    return done;
}
#endif

// Whether rows of this fetcher's records are read by gathers: 24- and
// 32-bit records (the reduced copy is one) on a processor with AVX2.
template <class Fetch> bool GathersRows() {
#ifdef PIX_X86_64
    if constexpr (std::is_same_v<Fetch, source_pixels::Bgr24> ||
                  std::is_same_v<Fetch, source_pixels::Bgrx32>)
        return CpuHasAvx2();
#endif
    return false;
}

template <class Fetch>
void DrawRows(const Fetch& fetch, const TDib& image, const AffineMap& map, const PixelBox& box,
              const WordRows& out) {
    const int width = DibWidth(image), height = DibHeight(image);
    const int columns = box.Right - box.Left;
    const std::int64_t stepX = std::llround(map.A * FixedOne);
    const std::int64_t stepY = std::llround(map.D * FixedOne);
    const bool gathers = GathersRows<Fetch>();
    const GatherSource gatherSource{image.Bits, image.LineBytes, height - 1,
                                    DibBitCount(image) / 8};
    // A 24-bit word read at the last pixel of the top row (stored last)
    // would pass the record's end unless its rows are padded.
    const bool topRowPadded = std::int64_t(image.LineBytes) > std::int64_t(3) * width;
    for (int y = box.Top; y < box.Bottom; ++y) {
        // Centre of the row's first pixel in the source.
        const PlanePoint p = map({box.Left + 0.5, y + 0.5});
        double first = 0.0, last = double(columns);
        NarrowTo(p.X, map.A, width, first, last);
        NarrowTo(p.Y, map.D, height, first, last);
        if (!(first < last))
            continue;
        RowWalk walk;
        walk.Start = int(first);
        walk.StepX = stepX;
        walk.StepY = stepY;
        walk.Width = width;
        walk.Height = height;
        walk.X = std::llround((p.X + map.A * walk.Start) * FixedOne);
        walk.Y = std::llround((p.Y + map.D * walk.Start) * FixedOne);
        int begin = walk.Start, end = int(last);
        // The covered columns are one run (the image is convex): settle its ends.
        while (begin < end && !walk.Inside(begin))
            ++begin;
        while (end > begin && !walk.Inside(end - 1))
            --end;
        while (begin > 0 && walk.Inside(begin - 1))
            --begin;
        while (end < columns && walk.Inside(end))
            ++end;
        std::uint32_t* row = out.Row(y) + box.Left;
        std::int64_t sx = walk.X + std::int64_t(begin - walk.Start) * stepX;
        std::int64_t sy = walk.Y + std::int64_t(begin - walk.Start) * stepY;
#ifdef PIX_X86_64
        const bool touchesTopRow =
            std::min(sy, sy + std::int64_t(std::max(end - begin - 1, 0)) * stepY) >> 32 == 0;
        if (gathers && begin < end &&
            (gatherSource.BytesPerPixel == 4 || topRowPadded || !touchesTopRow)) {
            const int done =
                GatherRowAvx2(gatherSource, sx, sy, stepX, stepY, row + begin, end - begin);
            begin += done;
            sx += std::int64_t(done) * stepX;
            sy += std::int64_t(done) * stepY;
        }
#else
        (void)gathers;
        (void)topRowPadded;
        (void)gatherSource;
#endif
        for (int k = begin; k < end; ++k, sx += stepX, sy += stepY) {
            const int storageRow = height - 1 - int(sy >> 32);
            row[k] =
                fetch(int(sx >> 32), image.Bits + std::ptrdiff_t(image.LineBytes) * storageRow);
        }
    }
}

void DrawInto(const TDib& image, const AffineMap& map, const PixelBox& box, const WordRows& out) {
    source_pixels::WithFetcher(image,
                               [&](const auto& fetch) { DrawRows(fetch, image, map, box, out); });
}

} // namespace

void DrawTurnedImage(HDC dc, const FrameRect& frame, const EditorPicture& picture) {
    const TDib& image = picture.CurrentDib;
    const int width = DibWidth(image), height = DibHeight(image);
    if (image.Bits == nullptr || width <= 0 || height <= 0 || frame.empty())
        return;
    const WideImagePlacement at = PlaceImageWide(
        frame.Left, frame.Top, frame.FW, picture.PhotoWidthMm(), picture.State, width, height);
    if (at.DestWidth <= 0 || at.DestHeight <= 0)
        return;
    AffineMap map =
        TargetToSource(double(at.XDest), double(at.YDest), double(at.DestWidth),
                       double(at.DestHeight), width, height, picture.State.RotationDegrees);
    // Reducing: drawn from a copy reduced to about the view's scale, the
    // map then leading into the copy's pixels.
    const TDib* source = &image;
    const int level = ReductionLevel(
        std::min(double(at.DestWidth) / width, double(at.DestHeight) / height), width, height);
    ReducedImageCache ownCache;
    if (level > 0) {
        ReducedImageCache& cache =
            picture.TurnedViewCache != nullptr ? *picture.TurnedViewCache : ownCache;
        const TDib& reduced =
            cache.Reduced(image, IdentityOf(image, picture.ImageGeneration), level);
        if (reduced.Bits != nullptr) {
            source = &reduced;
            const double shrink = 1.0 / double(1 << level);
            map = AffineMap{shrink, 0.0, 0.0, 0.0, shrink, 0.0}.After(map);
        }
    }
    const RasterAccess raster = MemoryRaster(dc);
    if (raster.pixels != nullptr) {
        const PixelBox box{std::max(frame.Left, 0), std::max(frame.Top, 0),
                           std::min(frame.Right, raster.width),
                           std::min(frame.Bottom, raster.height)};
        if (box.Left < box.Right && box.Top < box.Bottom)
            DrawInto(*source, map, box,
                     {raster.pixels, raster.bytesPerLine / std::ptrdiff_t(sizeof(std::uint32_t))});
        return;
    }
    // A device that takes DIB transfers only: the frame drawn into a buffer
    // of its own (white where the image does not reach) and transferred.
    const int columns = frame.FW, rows = frame.FH;
    std::vector<std::uint32_t> buffer(std::size_t(columns) * std::size_t(rows), 0xFFFFFFFFu);
    const AffineMap shifted =
        map.After(AffineMap{1.0, 0.0, double(frame.Left), 0.0, 1.0, double(frame.Top)});
    DrawInto(*source, shifted, {0, 0, columns, rows}, {buffer.data(), columns});
    // Bottom-up, as the transfer takes it: the buffer's rows reversed.
    std::vector<std::uint32_t> bottomUp(buffer.size());
    for (int y = 0; y < rows; ++y)
        std::memcpy(bottomUp.data() + std::size_t(rows - 1 - y) * std::size_t(columns),
                    buffer.data() + std::size_t(y) * std::size_t(columns),
                    std::size_t(columns) * sizeof(std::uint32_t));
    BITMAPINFO info;
    info.bmiHeader.biWidth = columns;
    info.bmiHeader.biHeight = rows;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, frame.Left, frame.Top, DWORD(columns), DWORD(rows), 0, 0, 0, UINT(rows),
                      bottomUp.data(), &info, DIB_RGB_COLORS);
}

} // namespace pix
