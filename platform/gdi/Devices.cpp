// Device contexts: creation and release, capabilities, modes and clipping.
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/WindowHandle.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <new>

namespace pix {

namespace {

// Zero means no override. A display DC looks the depth up on each query and follows a change at
// once; a memory DC keeps the depth it got when it was created.
int displayDepthOverride = 0;

// Returns nullptr when there is no application object or only a non-GUI one. The display figures
// below then fall back to fixed values: 32 bits, 96 dpi and 1920 x 1080.
QScreen* primaryScreen() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return nullptr;
    return QGuiApplication::primaryScreen();
}

int displayBitsPerPixel() {
    if (displayDepthOverride > 0)
        return displayDepthOverride;
    if (QScreen* screen = primaryScreen())
        return screen->depth();
    return 32;
}

int displayDpi(bool horizontal) {
    if (QScreen* screen = primaryScreen()) {
        const qreal dpi =
            horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
        // Rounded to the nearest integer and kept at 1 or more, so the figure can serve as a
        // divisor.
        return std::max(1, int(std::lround(dpi)));
    }
    return 96;
}

QSize displaySize() {
    if (QScreen* screen = primaryScreen())
        return screen->geometry().size();
    return {1920, 1080};
}

// A display DC as GetDC makes it; a memory DC copies its reference's figures.
void describeDisplay(DeviceContext& dc) {
    dc.technology = DT_RASDISPLAY;
    dc.dpiX = displayDpi(true);
    dc.dpiY = displayDpi(false);
    const QSize size = displaySize();
    dc.width = size.width();
    dc.height = size.height();
}

// Serves only as an address for GetDesktopWindow to return; GetDC and ReleaseDC ignore their
// window argument.
WindowHandle desktopWindow;

} // namespace

namespace detail {

// The one place that decides where a DC's pixels live; dc must not be null. For a memory DC the
// result belongs to the bitmap selected at the moment, so ask again after SelectObject.
QImage* surface(HDC dc) {
    switch (dc->kind) {
    case DeviceKind::Display:
        return nullptr;
    case DeviceKind::Memory:
        return &dc->bitmap->image;
    case DeviceKind::Page:
        return &dc->page;
    }
    return nullptr;
}

// Intersects the DC's bounds with its clip rectangle, if one is set. A 100 x 80 raster with the
// clip (10, 20, 50, 200) gives (10, 20, 50, 80). A display DC has no raster and uses its stated
// size instead.
RECT clipBox(HDC dc) {
    RECT box;
    if (const QImage* image = surface(dc)) {
        box.right = image->width();
        box.bottom = image->height();
    } else {
        box.right = dc->width;
        box.bottom = dc->height;
    }
    if (dc->clip) {
        box.left = std::max(box.left, dc->clip->left);
        box.top = std::max(box.top, dc->clip->top);
        box.right = std::min(box.right, dc->clip->right);
        box.bottom = std::min(box.bottom, dc->clip->bottom);
    }
    // An intersection empty in either direction becomes all zeros, so callers can detect it by
    // comparing right with left alone.
    if (box.right <= box.left || box.bottom <= box.top)
        return RECT{};
    return box;
}

int deviceBitsPerPixel(HDC dc) {
    return dc->bitsPerPixel > 0 ? dc->bitsPerPixel : displayBitsPerPixel();
}

// Records the call only on a fake device and passes result through unchanged. The entry keeps dc
// and bits as plain pointers, which may no longer be valid when the log is read.
int logCall(HDC dc, DeviceCallKind kind, int x, int y, int w, int h, const void* bits, int result) {
    if (dc != nullptr && dc->fake)
        dc->fake->calls.push_back(DeviceCall{kind, dc, x, y, w, h, bits, result});
    return result;
}

} // namespace detail

HWND GetDesktopWindow() {
    return &desktopWindow;
}

// The DC must go back through ReleaseDC, because DeleteDC refuses display DCs. Returns nullptr
// when memory runs out.
HDC GetDC(HWND /*window*/) {
    auto* dc = new (std::nothrow) DeviceContext;
    if (dc == nullptr)
        return nullptr;
    dc->kind = DeviceKind::Display;
    describeDisplay(*dc);
    dc->bitsPerPixel = 0; // the screen's, asked each time
    dc->palette = GetDefaultPalette();
    return dc;
}

int ReleaseDC(HWND /*window*/, HDC dc) {
    if (dc == nullptr || dc->kind != DeviceKind::Display)
        return 0;
    delete dc;
    return 1;
}

HDC CreateCompatibleDC(HDC reference) {
    auto* dc = new (std::nothrow) DeviceContext;
    if (dc == nullptr)
        return nullptr;
    if (reference == nullptr) {
        describeDisplay(*dc);
        // Fixed at creation, unlike the 0 that GetDC stores: a later change of the display depth
        // does not reach this DC.
        dc->bitsPerPixel = displayBitsPerPixel();
    } else {
        dc->technology = reference->technology;
        dc->dpiX = reference->dpiX;
        dc->dpiY = reference->dpiY;
        dc->width = reference->width;
        dc->height = reference->height;
        // Resolves a display reference's 0 into a real depth, so the new DC, and the bitmaps made
        // from it, keep one figure.
        dc->bitsPerPixel = detail::deviceBitsPerPixel(reference);
        dc->rasterCaps = reference->rasterCaps;
        // A memory DC made from a fake device counts as fake too, so its calls are logged and
        // MemoryRaster gives out no pixels for it.
        dc->fake = reference->fake;
    }
    dc->kind = DeviceKind::Memory;
    dc->defaultBitmap.image = QImage(1, 1, QImage::Format_RGB32);
    dc->defaultBitmap.image.fill(0xFF000000u);
    dc->defaultBitmap.bitsPerPixel = 1; // GDI's stock bitmap is monochrome
    // Marked as selected and owned from the start: SelectObject then has a previous bitmap to
    // return, and DeleteObject refuses to free this member.
    dc->defaultBitmap.selectedInto = dc;
    dc->defaultBitmap.owner = dc;
    // Points into the DC itself, so a DeviceContext must stay at its address and must not be
    // copied or moved.
    dc->bitmap = &dc->defaultBitmap;
    dc->palette = GetDefaultPalette();
    return dc;
}

HDC CreateRasterPrinterDC(int width, int height, int dpi) {
    if (width <= 0 || height <= 0 || dpi <= 0)
        return nullptr;
    // The page is made before the DC, so a failed allocation here leaves nothing to clean up.
    QImage page(width, height, QImage::Format_RGB32);
    if (page.isNull())
        return nullptr;
    // Blank paper is white, whereas a bitmap from CreateCompatibleBitmap starts black.
    page.fill(0xFFFFFFFFu);
    auto* dc = new (std::nothrow) DeviceContext;
    if (dc == nullptr)
        return nullptr;
    dc->kind = DeviceKind::Page;
    dc->technology = DT_RASPRINTER;
    dc->dpiX = dc->dpiY = dpi;
    dc->width = width;
    dc->height = height;
    dc->bitsPerPixel = 24;
    dc->page = std::move(page);
    dc->palette = GetDefaultPalette();
    return dc;
}

BOOL DeleteDC(HDC dc) {
    if (dc == nullptr || dc->kind == DeviceKind::Display)
        return 0;
    // The selected bitmap stays the caller's; it is merely let go.
    if (dc->kind == DeviceKind::Memory)
        dc->bitmap->selectedInto = nullptr;
    // The default bitmap goes with the DC, so a handle to it kept from SelectObject is dangling
    // from here on.
    delete dc;
    return 1;
}

int GetDeviceCaps(HDC dc, int index) {
    if (dc == nullptr)
        return 0;
    switch (index) {
    case TECHNOLOGY:
        return dc->technology;
    case RASTERCAPS: {
        int caps = dc->rasterCaps;
        // Worked out on each query, so a display DC gains or loses RC_PALETTE as its depth crosses
        // 8 bits.
        if (detail::deviceBitsPerPixel(dc) <= 8)
            caps |= RC_PALETTE;
        return caps;
    }
    case LOGPIXELSX:
        return dc->dpiX;
    case LOGPIXELSY:
        return dc->dpiY;
    case BITSPIXEL:
        return detail::deviceBitsPerPixel(dc);
    case PLANES:
        return 1;
    case HORZRES:
        return dc->width;
    case VERTRES:
        return dc->height;
    default:
        return 0;
    }
}

// Returns the mode replaced, or 0 for a null DC or a mode out of range, in which case the current
// mode stays.
int SetStretchBltMode(HDC dc, int mode) {
    if (dc == nullptr || mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    return std::exchange(dc->stretchMode, mode);
}

int GetStretchBltMode(HDC dc) {
    return dc == nullptr ? 0 : dc->stretchMode;
}

int SetBkMode(HDC dc, int mode) {
    if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    return std::exchange(dc->bkMode, mode);
}

int GetBkMode(HDC dc) {
    return dc == nullptr ? 0 : dc->bkMode;
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
    if (dc == nullptr)
        return CLR_INVALID;
    // Clearing the top byte keeps a stored colour from ever equalling CLR_INVALID, the error
    // result.
    return std::exchange(dc->bkColour, colour & 0x00FFFFFFu);
}

COLORREF GetBkColor(HDC dc) {
    return dc == nullptr ? CLR_INVALID : dc->bkColour;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto* region = new (std::nothrow) GdiRegion;
    if (region == nullptr)
        return nullptr;
    // GDI orders the corners; an empty rectangle is the empty region.
    RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right),
           std::max(top, bottom)};
    // A rectangle without width or height, such as (5, 5, 5, 9), becomes all zeros; SelectClipRgn
    // relies on this when it tests only the width.
    if (r.left == r.right || r.top == r.bottom)
        r = RECT{};
    region->rect = r;
    return region;
}

BOOL DeleteObject(HRGN region) {
    if (region == nullptr)
        return 0;
    delete region;
    return 1;
}

// A null region and an empty one are opposites: null removes the clip, while an empty region stays
// set and blocks all drawing.
int SelectClipRgn(HDC dc, HRGN region) {
    if (dc == nullptr)
        return RGN_ERROR;
    if (region == nullptr) {
        dc->clip.reset();
        return SIMPLEREGION;
    }
    // The rectangle is copied, so the caller still owns the region and may delete it while the
    // clip is in force.
    dc->clip = region->rect;
    return region->rect.right > region->rect.left ? SIMPLEREGION : NULLREGION;
}

// The result is nullptr even on success, since the DC keeps no region handle to give back; it says
// nothing about failure. A null region leaves the clip as it is.
HRGN SelectObject(HDC dc, HRGN region) {
    if (region != nullptr)
        SelectClipRgn(dc, region);
    return nullptr;
}

int GetClipBox(HDC dc, RECT* box) {
    if (dc == nullptr || box == nullptr)
        return RGN_ERROR;
    *box = detail::clipBox(dc);
    return box->right > box->left ? SIMPLEREGION : NULLREGION;
}

// Only a positive value takes effect; zero or less leaves the real screen's depth in use.
void SetDisplayBitsPerPixelForTesting(int bitsPerPixel) {
    displayDepthOverride = bitsPerPixel;
}

void ResetDisplayBitsPerPixelForTesting() {
    displayDepthOverride = 0;
}

} // namespace pix
