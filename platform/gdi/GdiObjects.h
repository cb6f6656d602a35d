// The objects behind the device layer's handles. Internal to platform/gdi and
// its tests; callers use the handle functions of Gdi.h.
#pragma once

#include "platform/gdi/FakeDevices.h"
#include "platform/gdi/Gdi.h"

#include <QImage>
#include <memory>
#include <optional>
#include <vector>

namespace pix {

namespace detail {

// Counted while it lives: a member of every object behind a handle (device
// context, bitmap, region, palette), so LiveGdiObjectCount() sees each one
// made and each one freed. Objects that are part of another one (a memory
// DC's default bitmap) or live for the process (the stock palette) are made
// Uncounted.
class LiveGdiObject final {
public:
    enum class Counting { Counted, Uncounted };

    LiveGdiObject() noexcept : LiveGdiObject(Counting::Counted) {}
    explicit LiveGdiObject(Counting counting) noexcept;
    LiveGdiObject(const LiveGdiObject& other) noexcept : LiveGdiObject(other.counting_) {}
    // The object assigned to stays the one object it was.
    LiveGdiObject& operator=(const LiveGdiObject&) noexcept { return *this; }
    ~LiveGdiObject();

private:
    Counting counting_;
};

} // namespace detail

struct GdiPalette {
    GdiPalette() = default;
    explicit GdiPalette(detail::LiveGdiObject::Counting counting) : live(counting) {}

    detail::LiveGdiObject live;
    std::vector<PALETTEENTRY> entries;
    bool stock = false; // the default palette: never deleted
};

// Rectangles only; an empty rectangle is the empty region.
struct GdiRegion {
    detail::LiveGdiObject live;
    RECT rect;
};

struct GdiBitmap {
    GdiBitmap() = default;
    explicit GdiBitmap(detail::LiveGdiObject::Counting counting) : live(counting) {}

    detail::LiveGdiObject live;
    QImage image;          // Format_RGB32
    int bitsPerPixel = 32; // the depth of the device it was made for
    DeviceContext* selectedInto = nullptr;
    DeviceContext* owner = nullptr; // set for a memory DC's default bitmap: never deleted
};

enum class DeviceKind {
    Display, // no pixels of its own
    Memory,  // the selected bitmap's pixels
    Page,    // a page raster of its own (printer, fake device)
};

struct FakeDeviceState {
    FakeDeviceOptions options;
    std::vector<DeviceCall> calls;
};

struct DeviceContext {
    detail::LiveGdiObject live;
    DeviceKind kind = DeviceKind::Display;
    int technology = DT_RASDISPLAY;
    int dpiX = 96;
    int dpiY = 96;
    int width = 0; // HORZRES / VERTRES of the device (a memory DC's reference device)
    int height = 0;
    int bitsPerPixel = 32; // 0 for display DCs: asked at query time
    int rasterCaps = RC_BITBLT | RC_STRETCHBLT | RC_DIBTODEV | RC_STRETCHDIB;

    // Memory DCs: selected at creation; counted with its DC.
    GdiBitmap defaultBitmap{detail::LiveGdiObject::Counting::Uncounted};
    HBITMAP bitmap = nullptr; // memory DCs: the selected bitmap
    QImage page;              // page DCs

    std::optional<RECT> clip;
    int stretchMode = BLACKONWHITE;
    int bkMode = OPAQUE;
    COLORREF bkColour = RGB(255, 255, 255);
    HPALETTE palette = nullptr; // set to the default palette at creation
    bool paletteBackground = false;

    std::shared_ptr<FakeDeviceState> fake; // fakes and memory DCs made for them
};

namespace detail {

// The raster a DC draws into, nullptr for a display DC.
QImage* surface(HDC dc);
// clip ∩ surface bounds (for a display DC, ∩ screen bounds); may be empty.
RECT clipBox(HDC dc);
// The DC's depth as GetDeviceCaps(BITSPIXEL) reports it.
int deviceBitsPerPixel(HDC dc);
// Logs a call when dc belongs to a fake device; returns result unchanged.
int logCall(HDC dc, DeviceCallKind kind, int x, int y, int w, int h, const void* bits, int result);
inline const FakeDeviceOptions* fakeOptions(HDC dc) {
    return dc != nullptr && dc->fake ? &dc->fake->options : nullptr;
}

} // namespace detail

} // namespace pix
