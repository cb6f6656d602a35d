// Pixel transfers: DIBs onto devices and into bitmaps, bitmaps back into
// DIBs, and blits between devices. Nearest neighbour throughout; everything
// written obeys the destination's clip box.
#include "platform/gdi/DibLayout.h"
#include "platform/gdi/GdiObjects.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace pix {

using detail::DibLayout;

namespace {

constexpr QRgb kOpaque = 0xFF000000u;

bool knownRop(DWORD rop) {
    switch (rop) {
    case SRCCOPY:
    case SRCPAINT:
    case SRCAND:
    case SRCINVERT:
    case NOTSRCCOPY:
    case BLACKNESS:
    case WHITENESS:
        return true;
    default:
        return false;
    }
}

bool ropUsesSource(DWORD rop) {
    return rop != BLACKNESS && rop != WHITENESS;
}

// dst = rop(src, dst) for the source-only operations other than SRCCOPY.
void combine(DWORD rop, QRgb* dst, const QRgb* src, int n) {
    switch (rop) {
    case SRCPAINT:
        for (int i = 0; i < n; ++i)
            dst[i] |= src[i];
        break;
    case SRCAND:
        for (int i = 0; i < n; ++i)
            dst[i] &= src[i];
        break;
    case SRCINVERT:
        for (int i = 0; i < n; ++i)
            dst[i] = (dst[i] ^ src[i]) | kOpaque;
        break;
    case NOTSRCCOPY:
        for (int i = 0; i < n; ++i)
            dst[i] = ~src[i] | kOpaque;
        break;
    default:
        std::memcpy(dst, src, sizeof(QRgb) * std::size_t(n));
        break;
    }
}

bool isEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// The destination rectangle as it can be written: within the clip box.
// 64 bits on purpose: x + width may pass INT_MAX.
RECT visibleRect(HDC dc, int x, int y, std::int64_t width, std::int64_t height) {
    const RECT box = detail::clipBox(dc);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + width, box.right);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + height, box.bottom);
    RECT r{std::max(x, box.left), std::max(y, box.top), LONG(std::max<std::int64_t>(right, 0)),
           LONG(std::max<std::int64_t>(bottom, 0))};
    if (isEmpty(r))
        return RECT{};
    return r;
}

QRgb* pixelAt(uchar* base, qsizetype bytesPerLine, int x, int y) {
    return reinterpret_cast<QRgb*>(base + bytesPerLine * y) + x;
}

// Source columns of the visible destination columns, nearest neighbour:
// column i of the destination rectangle takes xSrc + (srcWidth * i) div
// destWidth. Columns that map outside [0, srcLimit) are dropped from both
// ends (the mapping never decreases). first is the first destination
// column kept.
bool planColumns(const RECT& visible, int xDest, int destWidth, int xSrc, int srcWidth,
                 int srcLimit, std::vector<int>& columns, int& first) {
    columns.clear();
    first = visible.left;
    for (int x = visible.left; x < visible.right; ++x) {
        const std::int64_t i = std::int64_t{x} - xDest;
        const std::int64_t sx = xSrc + (std::int64_t{srcWidth} * i) / destWidth;
        if (sx < 0) {
            first = x + 1;
            continue;
        }
        if (sx >= srcLimit)
            break;
        columns.push_back(int(sx));
    }
    return !columns.empty();
}

// The common stretch loop. fetchRow(sourceRow, columns, n, out) writes the
// n gathered source pixels of a source row (counted from the top) to out.
template <typename FetchRow>
void stretchInto(QImage& target, const RECT& visible, int xDest, int yDest, int destWidth,
                 int destHeight, int xSrc, int srcTop, int srcWidth, int srcHeight,
                 int srcWidthLimit, int srcHeightLimit, DWORD rop, FetchRow fetchRow) {
    uchar* base = target.bits();
    const qsizetype bpl = target.bytesPerLine();
    if (!ropUsesSource(rop)) {
        const QRgb value = rop == WHITENESS ? 0xFFFFFFFFu : kOpaque;
        for (int y = visible.top; y < visible.bottom; ++y)
            std::fill_n(pixelAt(base, bpl, visible.left, y), visible.right - visible.left, value);
        return;
    }
    std::vector<int> columns;
    int first = 0;
    if (!planColumns(visible, xDest, destWidth, xSrc, srcWidth, srcWidthLimit, columns, first))
        return;
    const int n = int(columns.size());
    std::vector<QRgb> scratch(rop == SRCCOPY ? 0 : std::size_t(n));
    std::int64_t previous = -1;
    const QRgb* previousRow = nullptr;
    for (int y = visible.top; y < visible.bottom; ++y) {
        const std::int64_t j = std::int64_t{y} - yDest;
        const std::int64_t sy = srcTop + (std::int64_t{srcHeight} * j) / destHeight;
        if (sy < 0 || sy >= srcHeightLimit)
            continue;
        QRgb* out = pixelAt(base, bpl, first, y);
        if (rop == SRCCOPY) {
            if (sy == previous)
                std::memcpy(out, previousRow, sizeof(QRgb) * std::size_t(n));
            else
                fetchRow(int(sy), columns.data(), n, out);
            previousRow = out;
        } else {
            if (sy != previous)
                fetchRow(int(sy), columns.data(), n, scratch.data());
            combine(rop, out, scratch.data(), n);
        }
        previous = sy;
    }
}

// SRCCOPY at one to one, the stretch loop's result by whole rows: destination
// (x, y) takes source (x - dx, y - dy) where that lies in the source and
// (x, y) in visible. source is not target (a blit within one raster reads a copy).
void copyOneToOne(QImage& target, const RECT& visible, std::int64_t dx, std::int64_t dy,
                  const QImage& source) {
    const std::int64_t left = std::max<std::int64_t>(visible.left, dx);
    const std::int64_t right = std::min<std::int64_t>(visible.right, dx + source.width());
    const std::int64_t top = std::max<std::int64_t>(visible.top, dy);
    const std::int64_t bottom = std::min<std::int64_t>(visible.bottom, dy + source.height());
    if (left >= right || top >= bottom)
        return;
    uchar* base = target.bits();
    const qsizetype bpl = target.bytesPerLine();
    const uchar* srcBase = source.constBits();
    const qsizetype srcBpl = source.bytesPerLine();
    for (std::int64_t y = top; y < bottom; ++y)
        std::memcpy(pixelAt(base, bpl, int(left), int(y)),
                    srcBase + srcBpl * (y - dy) + 4 * (left - dx),
                    sizeof(QRgb) * std::size_t(right - left));
}

// Rows of the source rectangle that lie in an image of the given height.
int rowsInside(std::int64_t top, int height, int limit) {
    const std::int64_t from = std::max<std::int64_t>(top, 0);
    const std::int64_t to = std::min<std::int64_t>(top + height, limit);
    return int(std::max<std::int64_t>(to - from, 0));
}

} // namespace

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop) {
    auto result = [&](int value) {
        return detail::logCall(dc, DeviceCallKind::StretchDIBits, xDest, yDest, destWidth,
                               destHeight, bits, value);
    };
    if (dc == nullptr)
        return GDI_ERROR;
    if (const FakeDeviceOptions* fake = detail::fakeOptions(dc);
        fake != nullptr && fake->failStretchDIBits)
        return result(GDI_ERROR);
    if (bits == nullptr || !knownRop(rop) || destWidth < 0 || destHeight < 0 || srcWidth < 0 ||
        srcHeight < 0)
        return result(GDI_ERROR);
    DibLayout layout;
    if (!detail::describeDib(info, usage, dc, layout))
        return result(GDI_ERROR);
    if (destWidth == 0 || destHeight == 0 || srcWidth == 0 || srcHeight == 0)
        return result(0);

    // The rectangle's top row counted from the DIB's top.
    const std::int64_t srcTop =
        layout.topDown ? ySrc : std::int64_t{layout.height} - ySrc - srcHeight;
    const int lines = rowsInside(srcTop, srcHeight, layout.height);
    if (lines == 0 || rowsInside(xSrc, srcWidth, layout.width) == 0)
        return result(0); // also keeps srcTop within int from here on

    QImage* target = detail::surface(dc);
    const RECT visible = visibleRect(dc, xDest, yDest, destWidth, destHeight);
    if (target != nullptr && !isEmpty(visible)) {
        stretchInto(*target, visible, xDest, yDest, destWidth, destHeight, xSrc, int(srcTop),
                    srcWidth, srcHeight, layout.width, layout.height, rop,
                    [&](int row, const int* columns, int n, QRgb* out) {
                        detail::gatherSpan(layout, detail::dibRow(layout, bits, row), columns, n,
                                           out);
                    });
    }
    return result(lines);
}

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                      UINT usage) {
    if (dc == nullptr)
        return 0;
    auto result = [&](int value) {
        if (dc->fake)
            detail::logCall(dc, DeviceCallKind::SetDIBitsToDevice, xDest, yDest, int(width),
                            int(height), bits, value);
        return value;
    };
    if (dc->fake && dc->fake->options.failSetDIBitsToDevice)
        return result(0);
    if (bits == nullptr || scanLines == 0)
        return result(0);
    DibLayout layout;
    if (!detail::describeDib(info, usage, dc, layout))
        return result(0);
    const std::int64_t dibHeight = layout.height;
    if (startScan >= dibHeight)
        return result(0);
    std::int64_t lines = scanLines;
    if (!layout.topDown)
        lines = std::min<std::int64_t>(lines, dibHeight - startScan);

    // The band of `lines` rows held by bits, counted from its top: the
    // rectangle's top row is band row bandTop (64 bits: DWORD sizes).
    std::int64_t bandTop = std::int64_t{startScan} + lines - (std::int64_t{ySrc} + height);
    if (bandTop > 0) {
        if (!layout.topDown) {
            if (bandTop >= lines)
                return result(0);
            lines -= bandTop; // rows above the rectangle are not needed
            bandTop = 0;
        } else if (bandTop >= lines) {
            return result(int(lines));
        }
    }
    const std::int64_t bandRows = layout.topDown ? std::min(lines, dibHeight) : lines;

    // Destination row yDest + k shows band row bandTop + k, column xDest + m
    // shows source column xSrc + m; keep what lies in the band and the DIB.
    const std::int64_t kFrom = std::max<std::int64_t>(0, -bandTop);
    const std::int64_t kTo = std::min<std::int64_t>(height, bandRows - bandTop);
    const std::int64_t mFrom = std::max<std::int64_t>(0, -std::int64_t{xSrc});
    const std::int64_t mTo = std::min<std::int64_t>(width, std::int64_t{layout.width} - xSrc);
    if (kFrom >= kTo || mFrom >= mTo)
        return result(0);

    QImage* target = detail::surface(dc);
    if (target == nullptr)
        return result(int(lines));
    const RECT box = detail::clipBox(dc);
    const std::int64_t x0 = std::max<std::int64_t>(xDest + mFrom, box.left);
    const std::int64_t x1 = std::min<std::int64_t>(xDest + mTo, box.right);
    const std::int64_t y0 = std::max<std::int64_t>(yDest + kFrom, box.top);
    const std::int64_t y1 = std::min<std::int64_t>(yDest + kTo, box.bottom);
    if (x0 >= x1 || y0 >= y1)
        return result(int(lines));

    uchar* base = target->bits();
    const qsizetype bpl = target->bytesPerLine();
    const int span = int(x1 - x0);
    const int sx = int(xSrc + (x0 - xDest));
    const auto* band = static_cast<const std::uint8_t*>(bits);
    for (std::int64_t y = y0; y < y1; ++y) {
        const std::int64_t bandRow = bandTop + (y - yDest);
        const std::int64_t stored = layout.topDown ? bandRow : bandRows - 1 - bandRow;
        detail::convertSpan(layout, band + layout.stride * stored, sx, span,
                            pixelAt(base, bpl, int(x0), int(y)));
    }
    return result(int(lines));
}

int SetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits,
              const BITMAPINFO* info, UINT usage) {
    auto result = [&](int value) {
        return detail::logCall(dc, DeviceCallKind::SetDIBits, 0, int(startScan), 0, int(scanLines),
                               bits, value);
    };
    if (const FakeDeviceOptions* fake = detail::fakeOptions(dc);
        fake != nullptr && fake->failSetDIBits)
        return result(0);
    if (bitmap == nullptr || bits == nullptr || usage > DIB_PAL_COLORS)
        return result(0);
    DibLayout layout;
    if (!detail::describeDib(info, usage, dc, layout))
        return result(0);
    const std::int64_t dibHeight = layout.height;
    std::int64_t lines = scanLines;
    // Bitmap row y shows the DIB's row y counted from its top; memory row m
    // of bits is DIB row (top-down) firstRow + m for top-down DIBs and
    // lastRow - m for bottom-up ones.
    std::int64_t rowFrom = 0;
    std::int64_t rowTo = 0;
    if (!layout.topDown) {
        if (startScan >= dibHeight)
            return result(0);
        lines = std::min<std::int64_t>(lines, dibHeight - startScan);
        rowTo = dibHeight - startScan; // exclusive; memory row 0 is rowTo - 1
        rowFrom = rowTo - lines;
    } else {
        const std::int64_t offset = dibHeight - lines - startScan;
        const std::int64_t shown = std::min(lines, dibHeight);
        rowFrom = offset;
        rowTo = offset + shown; // memory row m is rowFrom + m
    }
    QImage& image = bitmap->image;
    const std::int64_t y0 = std::max<std::int64_t>(rowFrom, 0);
    const std::int64_t y1 = std::min<std::int64_t>(rowTo, image.height());
    const int span = std::min(layout.width, image.width());
    if (y0 < y1) {
        uchar* base = image.bits();
        const qsizetype bpl = image.bytesPerLine();
        const auto* source = static_cast<const std::uint8_t*>(bits);
        for (std::int64_t y = y0; y < y1; ++y) {
            const std::int64_t stored = layout.topDown ? y - rowFrom : rowTo - 1 - y;
            detail::convertSpan(layout, source + layout.stride * stored, 0, span,
                                pixelAt(base, bpl, 0, int(y)));
        }
    }
    return result(int(lines));
}

int GetDIBits(HDC /*dc*/, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits,
              BITMAPINFO* info, UINT usage) {
    if (bitmap == nullptr || info == nullptr || usage > DIB_PAL_COLORS)
        return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER))
        return 0;
    const QImage& image = bitmap->image;
    if (bits == nullptr) {
        if (h.biBitCount == 0) {
            h.biWidth = image.width();
            h.biHeight = image.height();
            h.biPlanes = 1;
            h.biBitCount = WORD(bitmap->bitsPerPixel);
            h.biCompression = BI_RGB;
            h.biClrUsed = 0;
            h.biClrImportant = 0;
        }
        const std::int64_t size =
            detail::dibStride(h.biWidth, h.biBitCount) * std::abs(std::int64_t{h.biHeight});
        h.biSizeImage = DWORD(std::min<std::int64_t>(size, 0xFFFFFFFF));
        return image.height();
    }
    const int bitCount = h.biBitCount;
    const bool supported =
        h.biCompression == BI_RGB && (bitCount == 16 || bitCount == 24 || bitCount == 32);
    if (!supported || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biHeight == std::numeric_limits<LONG>::min())
        return 0;
    const bool topDown = h.biHeight < 0;
    const std::int64_t dibHeight = topDown ? -std::int64_t{h.biHeight} : h.biHeight;
    const std::int64_t stride = detail::dibStride(h.biWidth, bitCount);
    if (startScan >= dibHeight)
        return 0;
    const std::int64_t lines = std::min<std::int64_t>(scanLines, dibHeight - startScan);
    const int span = std::min<int>(h.biWidth, image.width());
    auto* out = static_cast<std::uint8_t*>(bits);
    int copied = 0;
    for (std::int64_t m = 0; m < lines; ++m) {
        // Memory row m holds DIB scan startScan + m; its row counted from the
        // top is the bitmap row it comes from.
        const std::int64_t scan = startScan + m;
        const std::int64_t y = topDown ? scan : dibHeight - 1 - scan;
        if (y < 0 || y >= image.height())
            continue;
        const auto* source = reinterpret_cast<const QRgb*>(image.constScanLine(int(y)));
        std::uint8_t* row = out + stride * m;
        // What the pixels leave of the row (padding, columns past the
        // bitmap's width) is zero.
        const std::int64_t written = std::int64_t{span} * (bitCount / 8);
        std::memset(row + written, 0, std::size_t(stride - written));
        switch (bitCount) {
        case 32:
            for (int x = 0; x < span; ++x) {
                const QRgb p = source[x] & 0x00FFFFFFu; // reserved byte 0
                std::memcpy(row + 4 * x, &p, 4);
            }
            break;
        case 24:
            static_assert(std::endian::native == std::endian::little);
            // A pixel word's bytes are blue, green, red, alpha: each is
            // stored whole and its alpha overwritten by the next pixel; the
            // last pixel's three bytes alone, so nothing past them is touched.
            if (span > 0) {
                for (int x = 0; x + 1 < span; ++x)
                    std::memcpy(row + 3 * x, &source[x], 4);
                std::memcpy(row + 3 * (span - 1), &source[span - 1], 3);
            }
            break;
        case 16:
            for (int x = 0; x < span; ++x) {
                const QRgb p = source[x];
                const auto v = std::uint16_t(((qRed(p) >> 3) << 10) | ((qGreen(p) >> 3) << 5) |
                                             (qBlue(p) >> 3));
                std::memcpy(row + 2 * x, &v, 2);
            }
            break;
        }
        ++copied;
    }
    if (h.biSizeImage == 0)
        h.biSizeImage = DWORD(std::min<std::int64_t>(stride * dibHeight, 0xFFFFFFFF));
    return copied;
}

BOOL StretchBlt(HDC dest, int xDest, int yDest, int destWidth, int destHeight, HDC src, int xSrc,
                int ySrc, int srcWidth, int srcHeight, DWORD rop) {
    if (dest == nullptr)
        return 0;
    auto result = [&](BOOL value) {
        return detail::logCall(dest, DeviceCallKind::StretchBlt, xDest, yDest, destWidth,
                               destHeight, nullptr, value);
    };
    if (dest->fake && dest->fake->options.failStretchBlt)
        return result(0);
    if (!knownRop(rop) || destWidth < 0 || destHeight < 0 || srcWidth < 0 || srcHeight < 0)
        return result(0);
    const QImage* source = nullptr;
    if (ropUsesSource(rop)) {
        source = src != nullptr ? detail::surface(src) : nullptr;
        if (source == nullptr)
            return result(0);
    }
    QImage* target = detail::surface(dest);
    const RECT visible = visibleRect(dest, xDest, yDest, destWidth, destHeight);
    if (target == nullptr || isEmpty(visible) || destWidth == 0 || destHeight == 0 ||
        (source != nullptr && (srcWidth == 0 || srcHeight == 0)))
        return result(1);
    if (source == nullptr) {
        stretchInto(*target, visible, xDest, yDest, destWidth, destHeight, 0, 0, 1, 1, 1, 1, rop,
                    [](int, const int*, int, QRgb*) {});
        return result(1);
    }
    // A blit within one raster reads from a copy, so overlapping rectangles
    // see the pixels as they were.
    QImage copy;
    if (source->constBits() == target->constBits()) {
        copy = source->copy();
        source = &copy;
    }
    if (rop == SRCCOPY && srcWidth == destWidth && srcHeight == destHeight) {
        copyOneToOne(*target, visible, std::int64_t{xDest} - xSrc, std::int64_t{yDest} - ySrc,
                     *source);
        return result(1);
    }
    const uchar* srcBase = source->constBits();
    const qsizetype srcBpl = source->bytesPerLine();
    stretchInto(*target, visible, xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth,
                srcHeight, source->width(), source->height(), rop,
                [&](int row, const int* columns, int n, QRgb* out) {
                    const auto* line = reinterpret_cast<const QRgb*>(srcBase + srcBpl * row);
                    for (int i = 0; i < n; ++i)
                        out[i] = line[columns[i]];
                });
    return result(1);
}

BOOL BitBlt(HDC dest, int xDest, int yDest, int width, int height, HDC src, int xSrc, int ySrc,
            DWORD rop) {
    return StretchBlt(dest, xDest, yDest, width, height, src, xSrc, ySrc, width, height, rop);
}

} // namespace pix
