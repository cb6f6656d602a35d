// RAII owners for the device layer's handles: each releases its handle
// exactly once with the function GDI pairs with its creation.
//
//   UniqueDC       CreateCompatibleDC / CreateRasterPrinterDC -> DeleteDC
//   UniqueBitmap   CreateCompatibleBitmap                     -> DeleteObject
//   UniqueRegion   CreateRectRgn                              -> DeleteObject
//   UniquePalette  CreatePalette                              -> DeleteObject
//   WindowDC       GetDC(window)                              -> ReleaseDC(window, dc)
//   SelectedBitmap SelectObject(dc, bitmap)                   -> SelectObject(dc, previous)
//
// A bitmap must be deselected (its DC's previous bitmap selected back, or the
// DC deleted) before its UniqueBitmap goes out of scope; declare the bitmap
// before the DC so the DC dies first.
#pragma once

#include "platform/gdi/Gdi.h"

#include <memory>
#include <utility>

namespace pix {

namespace detail {
struct DcDeleter {
    void operator()(HDC dc) const { DeleteDC(dc); }
};
struct BitmapDeleter {
    void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};
struct RegionDeleter {
    void operator()(HRGN region) const { DeleteObject(region); }
};
struct PaletteDeleter {
    void operator()(HPALETTE palette) const { DeleteObject(palette); }
};
} // namespace detail

using UniqueDC = std::unique_ptr<DeviceContext, detail::DcDeleter>;
using UniqueBitmap = std::unique_ptr<GdiBitmap, detail::BitmapDeleter>;
using UniqueRegion = std::unique_ptr<GdiRegion, detail::RegionDeleter>;
using UniquePalette = std::unique_ptr<GdiPalette, detail::PaletteDeleter>;

// The device context of a window, released with ReleaseDC. Move-only.
class WindowDC final {
public:
    WindowDC() = default;
    explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDC() { reset(); }
    WindowDC(WindowDC&& other) noexcept
        : window_(other.window_), dc_(std::exchange(other.dc_, nullptr)) {}
    WindowDC& operator=(WindowDC&& other) noexcept {
        if (this != &other) {
            reset();
            window_ = other.window_;
            dc_ = std::exchange(other.dc_, nullptr);
        }
        return *this;
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;

    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    void reset() {
        if (dc_ != nullptr)
            ReleaseDC(window_, std::exchange(dc_, nullptr));
    }

    HWND window_ = nullptr;
    HDC dc_ = nullptr;
};

// A bitmap selected into a memory DC for a scope: the DC's previous bitmap is
// selected back at its end, when the selection took. Declare it after the
// UniqueDC and UniqueBitmap it uses, so it ends first.
class SelectedBitmap final {
public:
    SelectedBitmap(HDC dc, HBITMAP bitmap) : dc_(dc), previous_(SelectObject(dc, bitmap)) {}
    ~SelectedBitmap() {
        if (previous_ != nullptr)
            SelectObject(dc_, previous_);
    }
    SelectedBitmap(const SelectedBitmap&) = delete;
    SelectedBitmap& operator=(const SelectedBitmap&) = delete;

private:
    HDC dc_;
    HBITMAP previous_;
};

} // namespace pix
