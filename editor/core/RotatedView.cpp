#include "editor/core/RotatedView.h"

#include "editor/core/EditorPicture.h"
#include "editor/core/ImageRotation.h"
#include "editor/core/Placement.h"
#include "imaging/Pelmora.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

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

// One source pixel as a raster word, per storage layout; x and row (from the
// bottom, as stored) are inside the image.
struct Bgr24 {
    const TDib& image;
    std::uint32_t operator()(int x, const std::uint8_t* row) const {
        const std::uint8_t* p = row + std::ptrdiff_t(3) * x;
        return 0xFF000000u | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    }
};

struct Bgrx32 {
    const TDib& image;
    std::uint32_t operator()(int x, const std::uint8_t* row) const {
        std::uint32_t word;
        std::memcpy(&word, row + std::ptrdiff_t(4) * x, 4);
        return 0xFF000000u | word;
    }
};

struct Indexed {
    std::array<std::uint32_t, 256> Table{};
    int BitCount = 8;
    explicit Indexed(const TDib& image) : BitCount(DibBitCount(image)) {
        for (int i = 0; i < (1 << BitCount); ++i) {
            const RGBQUAD& q = image.Info->bmiColors[i];
            Table[std::size_t(i)] = 0xFF000000u | std::uint32_t(q.rgbRed) << 16 |
                                    std::uint32_t(q.rgbGreen) << 8 | q.rgbBlue;
        }
    }
    std::uint32_t operator()(int x, const std::uint8_t* row) const {
        const int perByte = 8 / BitCount;
        const int shift = (perByte - 1 - x % perByte) * BitCount;
        return Table[(unsigned(row[x / perByte]) >> shift) & ((1u << BitCount) - 1)];
    }
};

// 5-5-5 unless the header carries masks of its own; each channel widened to
// 8 bits as the photo's resampler widens it.
struct Masked16 {
    struct Channel {
        std::uint32_t Mask = 0;
        int Shift = 0;
        std::uint32_t Top = 0; // largest value of the channel
        std::uint32_t Widen(std::uint32_t word) const {
            return Top == 0 ? 0 : ((word & Mask) >> Shift) * 255 / Top;
        }
    };
    std::array<Channel, 3> Channels; // red, green, blue
    explicit Masked16(const TDib& image) {
        const bool own = image.Info->bmiHeader.biCompression == BI_BITFIELDS;
        const auto* masks = reinterpret_cast<const DWORD*>(image.Info->bmiColors);
        const std::array<std::uint32_t, 3> chosen = {
            own ? masks[0] : 0x7C00u, own ? masks[1] : 0x03E0u, own ? masks[2] : 0x001Fu};
        for (std::size_t i = 0; i < 3; ++i) {
            const std::uint32_t m = chosen[i];
            const int bits = std::popcount(m);
            Channels[i] = {m, m ? std::countr_zero(m) : 0, bits ? (1u << bits) - 1 : 0};
        }
    }
    std::uint32_t operator()(int x, const std::uint8_t* row) const {
        const std::uint32_t word = std::uint32_t(row[2 * x]) | std::uint32_t(row[2 * x + 1]) << 8;
        return 0xFF000000u | Channels[0].Widen(word) << 16 | Channels[1].Widen(word) << 8 |
               Channels[2].Widen(word);
    }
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

template <class Fetch>
void DrawRows(const Fetch& fetch, const TDib& image, const AffineMap& map, const PixelBox& box,
              const WordRows& out) {
    const int width = DibWidth(image), height = DibHeight(image);
    const int columns = box.Right - box.Left;
    const std::int64_t stepX = std::llround(map.A * FixedOne);
    const std::int64_t stepY = std::llround(map.D * FixedOne);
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
        for (int k = begin; k < end; ++k, sx += stepX, sy += stepY) {
            const int storageRow = height - 1 - int(sy >> 32);
            row[k] =
                fetch(int(sx >> 32), image.Bits + std::ptrdiff_t(image.LineBytes) * storageRow);
        }
    }
}

void DrawInto(const TDib& image, const AffineMap& map, const PixelBox& box, const WordRows& out) {
    switch (DibBitCount(image)) {
    case 24:
        DrawRows(Bgr24{image}, image, map, box, out);
        break;
    case 32:
        DrawRows(Bgrx32{image}, image, map, box, out);
        break;
    case 16:
        DrawRows(Masked16(image), image, map, box, out);
        break;
    case 1:
    case 4:
    case 8:
        DrawRows(Indexed(image), image, map, box, out);
        break;
    default:
        break; // no other depths are read
    }
}

} // namespace

void DrawTurnedImage(HDC dc, const FrameRect& frame, const EditorPicture& picture) {
    const TDib& image = picture.CurrentDib;
    const int width = DibWidth(image), height = DibHeight(image);
    if (image.Bits == nullptr || width <= 0 || height <= 0 || frame.empty())
        return;
    const WideImagePlacement at = PlaceImageWide(frame.Left, frame.Top, frame.FW, picture.BreitEd,
                                                 picture.State, width, height);
    if (at.DestWidth <= 0 || at.DestHeight <= 0)
        return;
    const AffineMap map =
        TargetToSource(double(at.XDest), double(at.YDest), double(at.DestWidth),
                       double(at.DestHeight), width, height, picture.State.RotationDegrees);
    const RasterAccess raster = MemoryRaster(dc);
    if (raster.pixels != nullptr) {
        const PixelBox box{std::max(frame.Left, 0), std::max(frame.Top, 0),
                           std::min(frame.Right, raster.width),
                           std::min(frame.Bottom, raster.height)};
        if (box.Left < box.Right && box.Top < box.Bottom)
            DrawInto(image, map, box,
                     {raster.pixels, raster.bytesPerLine / std::ptrdiff_t(sizeof(std::uint32_t))});
        return;
    }
    // A device that takes DIB transfers only: the frame drawn into a buffer
    // of its own (white where the image does not reach) and transferred.
    const int columns = frame.FW, rows = frame.FH;
    std::vector<std::uint32_t> buffer(std::size_t(columns) * std::size_t(rows), 0xFFFFFFFFu);
    const AffineMap shifted =
        map.After(AffineMap{1.0, 0.0, double(frame.Left), 0.0, 1.0, double(frame.Top)});
    DrawInto(image, shifted, {0, 0, columns, rows}, {buffer.data(), columns});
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
