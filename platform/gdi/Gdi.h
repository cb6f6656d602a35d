// The device layer: GDI's device contexts, bitmaps, palettes, clip regions and
// DIB transfers on a software raster. Memory bitmaps are QImage::Format_RGB32
// rasters that Qt shows without conversion. Every function keeps GDI's
// meaning, argument order and failure values; handles are owned by whoever
// created them and are released with DeleteDC / DeleteObject / ReleaseDC.
#pragma once

#include "platform/gdi/GdiTypes.h"

class QImage;

namespace pix {

struct DeviceContext;
struct GdiBitmap;
struct GdiPalette;
struct GdiRegion;
struct WindowHandle;

using HDC = DeviceContext*;
using HBITMAP = GdiBitmap*;
using HPALETTE = GdiPalette*;
using HRGN = GdiRegion*;
using HWND = WindowHandle*;

struct LOGPALETTE {
    WORD palVersion = 0x300;
    WORD palNumEntries = 0;
    PALETTEENTRY palPalEntry[256] = {};
};

// --- Devices -------------------------------------------------------------
HWND GetDesktopWindow();
HDC GetDC(HWND window);                 // the display device for the desktop window
int ReleaseDC(HWND window, HDC dc);
HDC CreateCompatibleDC(HDC dc);         // memory DC; 1x1 monochrome-free default bitmap selected
BOOL DeleteDC(HDC dc);
int GetDeviceCaps(HDC dc, int index);

// --- Bitmaps -------------------------------------------------------------
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height); // nullptr when it can't
HBITMAP SelectObject(HDC dc, HBITMAP bitmap);                   // returns the previous bitmap
HRGN SelectObject(HDC dc, HRGN region);                         // selects a copy as clip; returns nullptr
BOOL DeleteObject(HBITMAP bitmap);
BOOL DeleteObject(HPALETTE palette);
BOOL DeleteObject(HRGN region);
int GetObject(HBITMAP bitmap, int size, BITMAP* out);

// --- Palettes ------------------------------------------------------------
HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC dc);

// --- Modes and clipping --------------------------------------------------
int SetStretchBltMode(HDC dc, int mode);   // returns the previous mode
int GetStretchBltMode(HDC dc);
int SetBkMode(HDC dc, int mode);
HRGN CreateRectRgn(int left, int top, int right, int bottom);
int SelectClipRgn(HDC dc, HRGN region);    // copies the region; nullptr removes the clip
int GetClipBox(HDC dc, RECT* box);         // clip ∩ device bounds, in logical units

// --- Transfers -----------------------------------------------------------
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info,
                  UINT usage, DWORD rop);
int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                      UINT usage);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits,
              const BITMAPINFO* info, UINT usage);
int GetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits,
              BITMAPINFO* info, UINT usage);
BOOL BitBlt(HDC dest, int xDest, int yDest, int width, int height, HDC src, int xSrc, int ySrc,
            DWORD rop);
BOOL StretchBlt(HDC dest, int xDest, int yDest, int destWidth, int destHeight, HDC src, int xSrc,
                int ySrc, int srcWidth, int srcHeight, DWORD rop);

// --- Message boxes -------------------------------------------------------
// Goes through the seam in MessageBoxSeam.h; nullptr caption means the
// system's default title.
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

// --- Access for the Qt side and for tests --------------------------------
// The raster of a bitmap (Format_RGB32), shared, not copied.
QImage BitmapImage(HBITMAP bitmap);
// The bitmap currently selected into a DC (nullptr for a device without one).
HBITMAP CurrentBitmap(HDC dc);

} // namespace pix
