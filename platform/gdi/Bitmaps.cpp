// Device-dependent bitmaps: Format_RGB32 rasters, selection into memory DCs,
// and single pixels.
#include "platform/gdi/GdiObjects.h"

#include <cstdint>
#include <limits>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace pix {

namespace {

// Largest raster handed out, in bytes. Far above any photo or sheet the
// program makes at sane resolutions, and below where QImage's own size
// arithmetic would give up.
constexpr std::int64_t kMaxBitmapBytes = std::int64_t{std::numeric_limits<int>::max()};

// The clip box is already cut to the raster's size, so a point that passes may be used directly as
// a row and column index. An empty box rejects every point.
bool insideClip(HDC dc, int x, int y) {
    const RECT box = detail::clipBox(dc);
    return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
}

// A large new raster comes fresh from the system (the C library maps blocks
// of 32 MiB and more on their own) and is still untouched: on huge pages its
// fill faults it in 2 MiB at a time instead of 4 KiB. Smaller ones (the
// view's) are left alone, as they often reuse memory already touched. Only
// advice; the pixels are the same.
void adviseHugePages(QImage& image) {
#ifdef __linux__
    constexpr std::uintptr_t hugePage = std::uintptr_t{2} << 20;
    constexpr std::uintptr_t freshFromTheSystem = std::uintptr_t{32} << 20;
    const auto bytes = std::uintptr_t(image.sizeInBytes());
    if (bytes < freshFromTheSystem)
        return;
    const auto begin = reinterpret_cast<std::uintptr_t>(image.bits());
    const std::uintptr_t end = begin + bytes;
    const std::uintptr_t first = (begin + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t last = end & ~(hugePage - 1);
    if (last > first)
        (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)image;
#endif
}

// COLORREF keeps red in the lowest byte and QRgb keeps blue there, so the channels are reordered
// and alpha becomes 255: RGB(255, 0, 0), which is 0x000000FF, turns into 0xFFFF0000.
QRgb toRgb32(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    return CreateFilledCompatibleBitmap(dc, width, height, RGB(0, 0, 0));
}

HBITMAP CreateFilledCompatibleBitmap(HDC dc, int width, int height, COLORREF colour) {
    if (dc == nullptr)
        return nullptr;
    if (const FakeDeviceOptions* fake = detail::fakeOptions(dc);
        fake != nullptr && fake->failCompatibleBitmap) {
        detail::logCall(dc, DeviceCallKind::CreateCompatibleBitmap, 0, 0, width, height, nullptr,
                        0);
        return nullptr;
    }
    if (width <= 0 || height <= 0)
        return nullptr;
    // 64 bits on purpose: width * height * 4 overflows 32 bits for large sheets.
    if (std::int64_t{width} * std::int64_t{height} * 4 > kMaxBitmapBytes)
        return nullptr;
    auto* bitmap = new (std::nothrow) GdiBitmap;
    if (bitmap == nullptr)
        return nullptr;
    bitmap->image = QImage(width, height, QImage::Format_RGB32);
    if (bitmap->image.isNull()) {
        delete bitmap;
        return nullptr;
    }
    adviseHugePages(bitmap->image);
    bitmap->image.fill(toRgb32(colour));
    bitmap->bitsPerPixel = detail::deviceBitsPerPixel(dc);
    detail::logCall(dc, DeviceCallKind::CreateCompatibleBitmap, 0, 0, width, height, nullptr, 1);
    return bitmap;
}

HBITMAP SelectObject(HDC dc, HBITMAP bitmap) {
    if (dc == nullptr || bitmap == nullptr || dc->kind != DeviceKind::Memory)
        return nullptr;
    // Has to precede the selectedInto test, which would otherwise refuse to reselect the DC's own
    // current bitmap.
    if (bitmap == dc->bitmap)
        return bitmap;
    if (bitmap->selectedInto != nullptr)
        return nullptr;
    // A bitmap with an owner is a DC's built-in default and lives inside that DC, so another DC
    // must not hold it.
    if (bitmap->owner != nullptr && bitmap->owner != dc)
        return nullptr;
    // A memory DC starts with its default bitmap and only ever swaps in non-null ones, so previous
    // can be used unchecked. Both links, selectedInto and dc->bitmap, must change together.
    HBITMAP previous = dc->bitmap;
    previous->selectedInto = nullptr;
    bitmap->selectedInto = dc;
    dc->bitmap = bitmap;
    return previous;
}

// Returns 0 and frees nothing for a DC's default bitmap, which is a member and not a heap object,
// and for a bitmap still selected into a DC.
BOOL DeleteObject(HBITMAP bitmap) {
    if (bitmap == nullptr || bitmap->owner != nullptr)
        return 0;
    if (bitmap->selectedInto != nullptr)
        return 0;
    delete bitmap;
    return 1;
}

int GetObject(HBITMAP bitmap, int size, BITMAP* out) {
    if (bitmap == nullptr || out == nullptr || size < int(sizeof(BITMAP)))
        return 0;
    const int width = bitmap->image.width();
    // The recorded device depth, not the raster's 32 bits. Five pixels at 24 bits make 120 bits,
    // rounded up to 8 words, so bmWidthBytes is 16 while the QImage row takes 20.
    const int bpp = bitmap->bitsPerPixel;
    BITMAP b;
    b.bmType = 0;
    b.bmWidth = width;
    b.bmHeight = bitmap->image.height();
    // A device-dependent bitmap's rows are padded to 16 bits.
    b.bmWidthBytes = LONG(((std::int64_t{width} * bpp + 15) / 16) * 2);
    b.bmPlanes = 1;
    b.bmBitsPixel = WORD(bpp);
    b.bmBits = nullptr;
    *out = b;
    return int(sizeof(BITMAP));
}

QImage BitmapImage(HBITMAP bitmap) {
    return bitmap == nullptr ? QImage() : bitmap->image;
}

HBITMAP CurrentBitmap(HDC dc) {
    return dc != nullptr && dc->kind == DeviceKind::Memory ? dc->bitmap : nullptr;
}

// Fetch the raster anew after BitmapImage has been called: the two images then share pixels, and
// writing through an older pointer would change both.
RasterAccess MemoryRaster(HDC dc) {
    if (dc == nullptr || dc->kind != DeviceKind::Memory || dc->fake)
        return {};
    QImage& image = dc->bitmap->image;
    RasterAccess raster;
    raster.pixels = reinterpret_cast<std::uint32_t*>(image.bits()); // detaches a shared copy
    if (raster.pixels == nullptr)
        return {};
    raster.bytesPerLine = image.bytesPerLine();
    raster.width = image.width();
    raster.height = image.height();
    return raster;
}

QImage PrinterPage(HDC dc) {
    return dc != nullptr && dc->kind == DeviceKind::Page ? dc->page : QImage();
}

COLORREF GetPixel(HDC dc, int x, int y) {
    if (dc == nullptr || !insideClip(dc, x, y))
        return CLR_INVALID;
    // A display DC has a clip box but no raster, so passing the clip test does not yet mean there
    // are pixels.
    const QImage* image = detail::surface(dc);
    if (image == nullptr)
        return CLR_INVALID;
    const QRgb p = reinterpret_cast<const QRgb*>(image->constScanLine(y))[x];
    return RGB(BYTE(qRed(p)), BYTE(qGreen(p)), BYTE(qBlue(p)));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
    if (dc == nullptr || !insideClip(dc, x, y))
        return CLR_INVALID;
    QImage* image = detail::surface(dc);
    if (image == nullptr)
        return CLR_INVALID;
    // scanLine detaches a shared image first, so copies handed out earlier by BitmapImage keep
    // their pixels.
    reinterpret_cast<QRgb*>(image->scanLine(y))[x] = toRgb32(colour);
    return colour & 0x00FFFFFFu;
}

} // namespace pix
