#include "editor/core/PhotoResampler.h"

#include "editor/core/AreaScaler.h"
#include "editor/core/BicubicScaler.h"
#include "editor/core/SourceRegion.h"
#include "imaging/Pelmora.h"
#include "platform/cpu/CpuFeatures.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

#ifdef PIX_X86_64
#include <immintrin.h>
#endif
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace pix {

namespace {

// Bicubic reaches two source pixels either side of the sample point.
constexpr int CubicReach = 2;

constexpr std::size_t HugePageBytes = std::size_t(2) << 20;

// Uninitialised; on huge pages where the system grants them on request.
PartMemory AllocatePartMemory(std::size_t bytes) {
    const std::size_t rounded = bytes < HugePageBytes
                                    ? std::max<std::size_t>(bytes, 1)
                                    : (bytes + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
    PartMemory memory(
        static_cast<std::uint8_t*>(::operator new[](rounded, std::align_val_t(HugePageBytes))));
#ifdef __linux__
    // Only advice: without it the memory is the same, only slower to touch.
    if (rounded >= HugePageBytes)
        (void)madvise(memory.get(), rounded, MADV_HUGEPAGE);
#endif
    return memory;
}

std::int32_t AlignedLineBytes(int width) {
    return std::int32_t((std::int64_t(width) * 3 + 3) & ~std::int64_t(3));
}

// One axis of the mapping, counted bottom-up for rows so that source and
// result keep the DIB's row order. The destination is destSize pixels long;
// [destBegin, destEnd) of it is visible. Source point of destination pixel d
// (pixel centres at +0.5): (d + 0.5) * imageSize / destSize.
struct Axis {
    int imageSize = 0;
    int destSize = 0;
    int destBegin = 0;
    int destEnd = 0;

    double Scale() const { return double(imageSize) / double(destSize); }
    int DestCount() const { return destEnd - destBegin; }
};

// Source pixels [begin, end) read for one axis.
struct SourceSpan {
    int begin = 0;
    int end = 0;
    int Count() const { return end - begin; }
};

// Reduction: destination pixel d averages source [d * s, (d + 1) * s), the
// pixels its edges cut in part.
SourceSpan ReductionSpan(const Axis& a) {
    const pix::AreaSpan covered = CoveredSource(a.imageSize, a.destSize, a.destBegin, a.destEnd);
    return {covered.First, covered.End};
}

// Enlargement: destination pixel d interpolates around (d + 0.5) * s - 0.5
// in pixel-index coordinates.
SourceSpan InterpolationSpan(const Axis& a) {
    const double s = a.Scale();
    const double first = (a.destBegin + 0.5) * s - 0.5;
    const double last = (a.destEnd - 0.5) * s - 0.5;
    SourceSpan span;
    span.begin = std::max(0, int(std::floor(first)) - CubicReach + 1);
    span.end = std::min(a.imageSize, int(std::floor(last)) + CubicReach + 1);
    return span;
}

// The colour table of an indexed image as B, G, R triples.
std::array<std::array<std::uint8_t, 3>, 256> ColourTable(const TDib& image, int bitCount) {
    std::array<std::array<std::uint8_t, 3>, 256> table{};
    const int entries = 1 << bitCount;
    for (int i = 0; i < entries; ++i) {
        const RGBQUAD& q = image.Info->bmiColors[i];
        table[std::size_t(i)] = {q.rgbBlue, q.rgbGreen, q.rgbRed};
    }
    return table;
}

// A 16-bit channel mask as a shift and a width, for widening to 8 bits.
struct ChannelMask {
    DWORD mask = 0;
    int shift = 0;
    int bits = 0;
    std::uint8_t Widen(std::uint32_t word) const {
        if (bits == 0)
            return 0;
        const std::uint32_t v = (word & mask) >> shift;
        return std::uint8_t(v * 255 / ((1u << bits) - 1));
    }
};

ChannelMask MaskOf(DWORD mask) {
    return {mask, mask ? std::countr_zero(mask) : 0, std::popcount(mask)};
}

// Source rows [rows.begin, rows.end) counted from the bottom and columns
// [cols.begin, cols.end), as 3-channel B, G, R rows bottom-up. A 24-bit
// image is used in place; other depths are converted for this region only.
cv::Mat SourceRegion(const TDib& image, const SourceSpan& cols, const SourceSpan& rows) {
    const int bitCount = DibBitCount(image);
    const int width = cols.Count(), height = rows.Count();
    const auto row = [&](int r) {
        return image.Bits + std::ptrdiff_t(image.LineBytes) * (rows.begin + r);
    };
    if (bitCount == 24)
        return cv::Mat(height, width, CV_8UC3, row(0) + std::ptrdiff_t(3) * cols.begin,
                       std::size_t(image.LineBytes));
    if (bitCount == 32) {
        const cv::Mat bgrx(height, width, CV_8UC4, row(0) + std::ptrdiff_t(4) * cols.begin,
                           std::size_t(image.LineBytes));
        cv::Mat bgr;
        cv::cvtColor(bgrx, bgr, cv::COLOR_BGRA2BGR);
        return bgr;
    }
    cv::Mat bgr(height, width, CV_8UC3);
    if (bitCount <= 8) {
        const auto table = ColourTable(image, bitCount);
        const int perByte = 8 / bitCount;
        const unsigned indexMask = (1u << bitCount) - 1;
        for (int r = 0; r < height; ++r) {
            const std::uint8_t* src = row(r);
            std::uint8_t* out = bgr.ptr<std::uint8_t>(r);
            for (int c = 0; c < width; ++c, out += 3) {
                const int x = cols.begin + c;
                const int shift = (perByte - 1 - x % perByte) * bitCount;
                const unsigned index = (unsigned(src[x / perByte]) >> shift) & indexMask;
                std::memcpy(out, table[index].data(), 3);
            }
        }
        return bgr;
    }
    // 16 bits: 5-5-5 unless the header carries its own masks.
    const bool ownMasks = image.Info->bmiHeader.biCompression == BI_BITFIELDS;
    const auto* masks = reinterpret_cast<const DWORD*>(image.Info->bmiColors);
    const ChannelMask red = MaskOf(ownMasks ? masks[0] : 0x7C00);
    const ChannelMask green = MaskOf(ownMasks ? masks[1] : 0x03E0);
    const ChannelMask blue = MaskOf(ownMasks ? masks[2] : 0x001F);
    for (int r = 0; r < height; ++r) {
        const std::uint8_t* src = row(r) + std::ptrdiff_t(2) * cols.begin;
        std::uint8_t* out = bgr.ptr<std::uint8_t>(r);
        for (int c = 0; c < width; ++c, src += 2, out += 3) {
            const std::uint32_t word = std::uint32_t(src[0]) | std::uint32_t(src[1]) << 8;
            out[0] = blue.Widen(word);
            out[1] = green.Widen(word);
            out[2] = red.Widen(word);
        }
    }
    return bgr;
}

#ifdef PIX_X86_64
__attribute__((target("avx"))) void ZeroUpperHalves() {
    _mm256_zeroupper();
}
#endif

// Code that leaves the upper halves of the vector registers in use (Qt's
// fill of a new image does) makes every later SSE instruction of this thread
// pay for the mixed state, which slows the library's loops about threefold;
// clearing them first costs nothing.
void LeaveWideVectorState() {
#ifdef PIX_X86_64
    static const bool hasAvx = __builtin_cpu_supports("avx") != 0;
    if (hasAvx)
        ZeroUpperHalves();
#endif
}

} // namespace

cv::Mat SourceRegionBgr(const TDib& image, int firstColumn, int endColumn, int firstStorageRow,
                        int endStorageRow) {
    return SourceRegion(image, {firstColumn, endColumn}, {firstStorageRow, endStorageRow});
}

void PartMemoryRelease::operator()(std::uint8_t* bits) const {
    ::operator delete[](bits, std::align_val_t(HugePageBytes));
}

PartRect VisiblePart(const ImagePlacement& at, int targetWidth, int targetHeight) {
    if (at.DestWidth <= 0 || at.DestHeight <= 0)
        return {};
    // 64 bits: the corner may lie far outside the target.
    const auto span = [](int dest, int size, int target) {
        const std::int64_t begin = std::max<std::int64_t>(0, dest);
        const std::int64_t end = std::min<std::int64_t>(target, std::int64_t(dest) + size);
        return std::pair{int(begin), int(std::max<std::int64_t>(0, end - begin))};
    };
    const auto [left, width] = span(at.XDest, at.DestWidth, targetWidth);
    const auto [top, height] = span(at.YDest, at.DestHeight, targetHeight);
    if (width == 0 || height == 0)
        return {};
    return {left, top, width, height};
}

PartRect ResampleInto(const TDib& image, const ImagePlacement& at, const ResampleTarget& target) {
    const int imageWidth = DibWidth(image), imageHeight = DibHeight(image);
    if (image.Bits == nullptr || imageWidth <= 0 || imageHeight <= 0)
        return {};
    const PartRect part = VisiblePart(at, target.Width, target.Height);
    if (part.empty())
        return part;
    // Visible destination, relative to the rectangle's corner.
    const int left = int(std::int64_t(part.Left) - at.XDest);
    const int top = int(std::int64_t(part.Top) - at.YDest);
    const Axis x{imageWidth, at.DestWidth, left, left + part.Width};
    // Rows from the bottom: destination row d from the top is row DestHeight - 1 - d.
    const Axis y{imageHeight, at.DestHeight, at.DestHeight - top - part.Height,
                 at.DestHeight - top};
    const bool reducing = at.DestWidth < imageWidth;
    const SourceSpan cols = reducing ? ReductionSpan(x) : InterpolationSpan(x);
    const SourceSpan rows = reducing ? ReductionSpan(y) : InterpolationSpan(y);

    // The part's rows in the target, in storage order; the result is written
    // straight in the target's row order and pixel size.
    const int firstStorageRow = target.BottomUp ? target.Height - part.Top - part.Height : part.Top;
    std::uint8_t* const corner = target.Bits + target.LineBytes * firstStorageRow +
                                 std::ptrdiff_t(target.BytesPerPixel) * part.Left;
    const std::ptrdiff_t step = target.BottomUp ? target.LineBytes : -target.LineBytes;
    std::uint8_t* const bottomRow =
        target.BottomUp ? corner : corner + target.LineBytes * (part.Height - 1);
    try {
        LeaveWideVectorState();
        const cv::Mat source = SourceRegion(image, cols, rows);
        if (reducing) {
            const auto axis = [](const Axis& a, const SourceSpan& span) {
                return AreaAxis{a.imageSize,   a.destSize, a.destBegin,
                                a.DestCount(), span.begin, span.Count()};
            };
            AreaScale({source.data, std::ptrdiff_t(source.step)}, axis(x, cols), axis(y, rows),
                      {bottomRow, step, target.BytesPerPixel});
        } else {
            const auto axis = [](const Axis& a, const SourceSpan& span) {
                return BicubicAxis{(a.destBegin + 0.5) * a.Scale() - 0.5 - span.begin, a.Scale(),
                                   a.DestCount(), span.Count()};
            };
            BicubicScale({source.data, std::ptrdiff_t(source.step)}, axis(x, cols), axis(y, rows),
                         {bottomRow, step, target.BytesPerPixel});
        }
    } catch (const cv::Exception& e) {
        throw ResampleError(e.what());
    } catch (const ResampleError&) {
        throw;
    } catch (const std::runtime_error& e) {
        // The library's worker threads could not be started (memory short).
        throw ResampleError(e.what());
    }
    return part;
}

ResampledPart ResampleVisiblePart(const TDib& image, const ImagePlacement& at, int targetWidth,
                                  int targetHeight) {
    ResampledPart part;
    const int imageWidth = DibWidth(image), imageHeight = DibHeight(image);
    if (image.Bits == nullptr || imageWidth <= 0 || imageHeight <= 0)
        return part;
    const PartRect visible = VisiblePart(at, targetWidth, targetHeight);
    if (visible.empty())
        return part;
    part.Left = visible.Left;
    part.Top = visible.Top;
    part.Width = visible.Width;
    part.Height = visible.Height;
    part.LineBytes = AlignedLineBytes(part.Width);
    part.Info.bmiHeader.biWidth = part.Width;
    part.Info.bmiHeader.biHeight = part.Height;
    part.Info.bmiHeader.biBitCount = 24;
    part.Info.bmiHeader.biCompression = BI_RGB;
    part.Info.bmiHeader.biSizeImage = DWORD(std::int64_t(part.LineBytes) * part.Height);
    part.Bits = AllocatePartMemory(std::size_t(part.LineBytes) * std::size_t(part.Height));
    // The part is a target of its own, with the rectangle moved by its corner.
    const ImagePlacement shifted{int(std::int64_t(at.XDest) - part.Left),
                                 int(std::int64_t(at.YDest) - part.Top), at.DestWidth,
                                 at.DestHeight};
    ResampleInto(image, shifted,
                 {part.Bits.get(), part.LineBytes, part.Width, part.Height, 3, true});
    return part;
}

} // namespace pix
