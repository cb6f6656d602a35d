#include "editor/core/PhotoResampler.h"

#include "editor/core/BicubicScaler.h"
#include "imaging/Pelmora.h"
#include "platform/cpu/CpuFeatures.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

#ifdef PIX_X86_64
#include <immintrin.h>
#endif
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/hal/hal.hpp>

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

// Source pixels [begin, end) read for one axis. For a reduction, the area of
// the first visible destination pixel starts at origin + phase (0 <= phase
// < 1) and the areas of the visible pixels span `cells` pixels from origin.
struct SourceSpan {
    int begin = 0;
    int end = 0;
    int origin = 0;
    double phase = 0.0;
    int cells = 0;
    int Count() const { return end - begin; }
};

// Lanczos (a = 4) reaches 3 pixels left and 4 right of a shifted pixel.
constexpr int ShiftReachLeft = 3;
constexpr int ShiftReachRight = 4;

// Reduction: destination pixel d averages source [d * s, (d + 1) * s).
// A phase is undone by a shift first, which reads a little further.
SourceSpan AreaSpan(const Axis& a) {
    const std::int64_t first = std::int64_t(a.destBegin) * a.imageSize;
    const std::int64_t last = std::int64_t(a.destEnd) * a.imageSize;
    SourceSpan span;
    span.origin = int(first / a.destSize);
    span.phase = double(first % a.destSize) / double(a.destSize);
    span.cells = int((last + a.destSize - 1) / a.destSize) - span.origin;
    span.begin = span.origin;
    span.end = span.origin + span.cells;
    if (span.phase > 0.0) {
        span.begin = std::max(0, span.origin - ShiftReachLeft);
        span.end = std::min(a.imageSize, span.end + ShiftReachRight);
    }
    return span;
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

// The library makes round(source size * scale) pixels whatever size it is
// given; when that is more than the part (the region read reaches a little
// beyond it), the extra right columns or top rows are made in a scratch image
// and left out.
void ResizeInto(const cv::Mat& source, cv::Mat& result, double scaleX, double scaleY,
                int interpolation) {
    const cv::Size made(cv::saturate_cast<int>(source.cols * scaleX),
                        cv::saturate_cast<int>(source.rows * scaleY));
    if (made.width < result.cols || made.height < result.rows)
        throw ResampleError("resampled region smaller than the part");
    cv::Mat scratch;
    cv::Mat& target = made == result.size() ? result : scratch;
    target.create(made, CV_8UC3);
    cv::hal::resize(CV_8UC3, source.data, source.step, source.cols, source.rows, target.data,
                    target.step, target.cols, target.rows, scaleX, scaleY, interpolation);
    if (&target == &scratch)
        scratch(cv::Rect(0, 0, result.cols, result.rows)).copyTo(result);
}

void AreaResample(const cv::Mat& source, const Axis& x, const Axis& y, const SourceSpan& cols,
                  const SourceSpan& rows, cv::Mat& result) {
    const cv::Mat* cells = &source;
    cv::Mat shifted;
    if (cols.phase > 0.0 || rows.phase > 0.0) {
        // The first destination pixel's area starts inside a source pixel:
        // the region is moved by that fraction first (Lanczos, nearly
        // lossless below the source's Nyquist limit), so that the averaging
        // that follows starts on a pixel edge.
        shifted.create(rows.cells, cols.cells, CV_8UC3);
        const double shift[6] = {1.0, 0.0, cols.origin - cols.begin + cols.phase,
                                 0.0, 1.0, rows.origin - rows.begin + rows.phase};
        const double border[4] = {};
        cv::hal::warpAffine(CV_8UC3, source.data, source.step, source.cols, source.rows,
                            shifted.data, shifted.step, shifted.cols, shifted.rows, shift,
                            cv::INTER_LANCZOS4, cv::BORDER_REPLICATE, border);
        cells = &shifted;
    }
    ResizeInto(*cells, result, 1.0 / x.Scale(), 1.0 / y.Scale(), cv::INTER_AREA);
}

// B, G, R rows of `width` pixels starting at `first`, lineBytes apart, in
// the wrong order (reversed) and/or still packed for a 4-byte target: put
// each row where it belongs, widened to B, G, R, 255 for a 4-byte target.
// Row buffers only, no copy of the part.
void FinishRows(std::uint8_t* first, std::ptrdiff_t lineBytes, int width, int height,
                int bytesPerPixel, bool reversed) {
    if (bytesPerPixel == 3 && !reversed)
        return;
    const std::size_t packed = std::size_t(width) * 3;
    const auto row = [&](int r) {
        return first + lineBytes * r;
    };
    const auto put = [&](const std::uint8_t* bgr, std::uint8_t* target) {
        if (bytesPerPixel == 3)
            std::memcpy(target, bgr, packed);
        else
            cv::hal::cvtBGRtoBGR(bgr, packed, target, std::size_t(width) * 4, width, 1, CV_8U, 3, 4,
                                 false);
    };
    const int count = reversed ? (height + 1) / 2 : height;
    cv::parallel_for_(cv::Range(0, count), [&](const cv::Range& range) {
        std::vector<std::uint8_t> upper(packed), lower(packed);
        for (int r = range.start; r < range.end; ++r) {
            const int mirror = reversed ? height - 1 - r : r;
            std::memcpy(upper.data(), row(r), packed);
            if (mirror != r) {
                std::memcpy(lower.data(), row(mirror), packed);
                put(upper.data(), row(mirror));
                put(lower.data(), row(r));
            } else {
                put(upper.data(), row(r));
            }
        }
    });
}

} // namespace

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
    const SourceSpan cols = reducing ? AreaSpan(x) : InterpolationSpan(x);
    const SourceSpan rows = reducing ? AreaSpan(y) : InterpolationSpan(y);

    // The part's rows in the target, in storage order. The result is written
    // there as B, G, R rows bottom-up (the source's order) and, for a
    // top-down or 4-byte target, reordered and widened in place.
    const int firstStorageRow = target.BottomUp ? target.Height - part.Top - part.Height : part.Top;
    std::uint8_t* const corner = target.Bits + target.LineBytes * firstStorageRow +
                                 std::ptrdiff_t(target.BytesPerPixel) * part.Left;
    try {
        LeaveWideVectorState();
        const cv::Mat source = SourceRegion(image, cols, rows);
        if (reducing) {
            cv::Mat result(part.Height, part.Width, CV_8UC3, corner, std::size_t(target.LineBytes));
            AreaResample(source, x, y, cols, rows, result);
            FinishRows(corner, target.LineBytes, part.Width, part.Height, target.BytesPerPixel,
                       !target.BottomUp);
        } else {
            // Enlarging: written straight in the target's row order and pixel size.
            const auto axis = [](const Axis& a, const SourceSpan& span) {
                return BicubicAxis{(a.destBegin + 0.5) * a.Scale() - 0.5 - span.begin, a.Scale(),
                                   a.DestCount(), span.Count()};
            };
            const std::ptrdiff_t step = target.BottomUp ? target.LineBytes : -target.LineBytes;
            std::uint8_t* const bottomRow =
                target.BottomUp ? corner : corner + target.LineBytes * (part.Height - 1);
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
