// The device layer: GDI's device contexts, bitmaps, palettes, clip regions and
// DIB transfers on a software raster. Memory bitmaps are QImage::Format_RGB32
// rasters that Qt shows without conversion. Every function keeps GDI's
// meaning, argument order and failure values; handles are owned by whoever
// created them and are released with DeleteDC / DeleteObject / ReleaseDC
// (GdiHandles.h has RAII owners for them).
//
// Kinds of device context:
//   display  GetDC(GetDesktopWindow()): DT_RASDISPLAY; it has no pixels of its
//            own here (writes are clipped and accepted, then dropped).
//   memory   CreateCompatibleDC(dc): starts with a 1x1 default bitmap; draws
//            into the bitmap selected with SelectObject. It reports the
//            technology, resolution and depth of the device it was made for
//            (the display for CreateCompatibleDC(nullptr)).
//   printer  CreateRasterPrinterDC: DT_RASPRINTER with a white page raster
//            at a given size and resolution; PrinterPage() hands it to Qt.
//
// Single-threaded like the program: call from the thread that owns the objects.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <cstddef>
#include <cstdint>

class QImage;

namespace pix {

struct DeviceContext;
struct GdiBitmap;
struct GdiPalette;
struct GdiRegion;
struct WindowHandle; // defined in WindowHandle.h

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
HDC GetDC(HWND window);             // the display device; nullptr window = desktop
int ReleaseDC(HWND window, HDC dc); // 1 when released, 0 otherwise
HDC CreateCompatibleDC(HDC dc);     // memory DC, 1x1 default bitmap selected; nullptr dc = display
BOOL DeleteDC(HDC dc);
int GetDeviceCaps(HDC dc, int index); // 0 for an unknown index or a null dc

// A raster printer: a white page of width x height pixels at dpi (both axes).
// nullptr when the page cannot be allocated. Released with DeleteDC.
HDC CreateRasterPrinterDC(int width, int height, int dpi);

// --- Bitmaps -------------------------------------------------------------
// A black raster with the depth (BITSPIXEL) of dc's device; nullptr when it
// can't: size <= 0, over the size limit, or allocation failure.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// The same, every pixel colour instead of black: one fill for a caller that
// would paint the new bitmap all over first. Logged and failing like
// CreateCompatibleBitmap on a fake device.
HBITMAP CreateFilledCompatibleBitmap(HDC dc, int width, int height, COLORREF colour);
// Only memory DCs take a bitmap; a bitmap is selected into one DC at a time.
// Returns the previous bitmap, nullptr on failure.
HBITMAP SelectObject(HDC dc, HBITMAP bitmap);
// Selects a copy of region as the clip region (as SelectClipRgn); returns nullptr.
HRGN SelectObject(HDC dc, HRGN region);
// Deleting a bitmap that is still selected fails (FALSE) and frees nothing,
// as in GDI: select the previous bitmap back (or delete the DC) first.
BOOL DeleteObject(HBITMAP bitmap);
BOOL DeleteObject(HPALETTE palette); // the default palette is never deleted
BOOL DeleteObject(HRGN region);
// Fills out (when size >= sizeof(BITMAP)); returns the bytes written, 0 on failure.
// bmBitsPixel is the device depth the bitmap was made for; bmBits is nullptr.
int GetObject(HBITMAP bitmap, int size, BITMAP* out);

// --- Pixels ----------------------------------------------------------------
COLORREF GetPixel(HDC dc, int x, int y);                  // CLR_INVALID outside the clip
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour); // colour set, or CLR_INVALID

// --- Palettes ------------------------------------------------------------
HPALETTE CreatePalette(const LOGPALETTE* palette); // 1..256 entries, else nullptr
// Every DC starts with this stock palette selected (GDI's DEFAULT_PALETTE).
HPALETTE GetDefaultPalette();
// Returns the previously selected palette, nullptr on failure.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
// Number of entries of the selected palette mapped; GDI_ERROR for a null dc.
// The rasters are true colour, so no pixel changes.
UINT RealizePalette(HDC dc);

// --- Modes and clipping --------------------------------------------------
int SetStretchBltMode(HDC dc, int mode); // returns the previous mode; 0 on failure
int GetStretchBltMode(HDC dc);
int SetBkMode(HDC dc, int mode); // returns the previous mode; 0 on failure
int GetBkMode(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour); // previous colour; CLR_INVALID on failure
COLORREF GetBkColor(HDC dc);
HRGN CreateRectRgn(int left, int top, int right, int bottom); // rectangles only
// Copies the region; nullptr removes the clip. Returns the new clip's kind
// (SIMPLEREGION / NULLREGION), RGN_ERROR for a null dc.
int SelectClipRgn(HDC dc, HRGN region);
// clip ∩ device bounds; returns SIMPLEREGION, NULLREGION (box all 0) or RGN_ERROR.
int GetClipBox(HDC dc, RECT* box);

// --- Transfers -----------------------------------------------------------
// Nearest neighbour whatever the stretch mode: destination column i of the
// rectangle takes source column xSrc + (srcWidth * i) div destWidth (rows
// alike, from the rectangle's top). For a bottom-up DIB ySrc counts rows from
// the bottom; for a top-down DIB from the top. Mirrored (negative) extents are
// refused. Returns the number of source scan lines in the rectangle, 0 when
// it misses the DIB, GDI_ERROR on bad arguments or an unsupported format
// (RLE, 1/4/8/16/24/32 bits otherwise) or ROP.
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop);
// bits holds scanLines rows starting at DIB scan startScan (scan 0 is the
// bottom row of a bottom-up DIB). The source rectangle (xSrc, ySrc, width,
// height) is in whole-DIB coordinates, ySrc from the bottom; its top row lands
// on yDest. Returns the number of scan lines set (GDI's count, even when the
// clip hides them), 0 on failure.
int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                      UINT usage);
// The DIB's rows (counted from its top) land on the bitmap's rows of the same
// number. Returns the lines set, 0 on failure. dc only serves DIB_PAL_COLORS.
int SetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits,
              const BITMAPINFO* info, UINT usage);
// Reads bitmap rows into bits in the format of info (24 or 32 bits BI_RGB, or
// 16 bits 5-5-5). bits nullptr fills in the header like GDI: with
// biBitCount 0 the bitmap's size and depth, otherwise biSizeImage. Returns
// the lines copied (non-zero for a header request), 0 on failure.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info,
              UINT usage);
// Between DCs that hold pixels (memory and printer); the source's clip plays
// no part, the destination's does. Return 0 on failure.
BOOL BitBlt(HDC dest, int xDest, int yDest, int width, int height, HDC src, int xSrc, int ySrc,
            DWORD rop);
BOOL StretchBlt(HDC dest, int xDest, int yDest, int destWidth, int destHeight, HDC src, int xSrc,
                int ySrc, int srcWidth, int srcHeight, DWORD rop);

// --- Message boxes -------------------------------------------------------
// Goes through the seam in MessageBoxSeam.h; text and caption are UTF-8,
// nullptr caption means the system's default title. Returns the button id.
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

// --- Access for the Qt side and for tests --------------------------------
// The raster of a bitmap (Format_RGB32), shared, not copied; null for nullptr.
QImage BitmapImage(HBITMAP bitmap);
// The bitmap currently selected into a DC (nullptr for a device without one).
HBITMAP CurrentBitmap(HDC dc);
// The pixels a memory DC draws into, for work done on them in place: rows of
// 0xFFRRGGBB words, top row first, bytesPerLine apart. Writing them is the
// same as drawing them one to one through the DC, except that the caller
// keeps to the clip box itself. Empty (pixels nullptr) for other DCs and for
// memory DCs of fake devices, whose transfers are recorded and may fail.
struct RasterAccess {
    std::uint32_t* pixels = nullptr;
    std::ptrdiff_t bytesPerLine = 0;
    int width = 0;
    int height = 0;
};
RasterAccess MemoryRaster(HDC dc);
// The palette currently selected into a DC.
HPALETTE CurrentPalette(HDC dc);
// How many device contexts, bitmaps, regions and palettes exist now (not
// counting a memory DC's default bitmap or the stock palette), so tests can
// prove a routine frees everything it makes.
long LiveGdiObjectCount();
// The page raster of a printer DC (or fake device), shared; null otherwise.
QImage PrinterPage(HDC dc);

// The display's depth is the real screen's; tests pretend another one.
// Affects display DCs and the memory DCs made for them after the call.
void SetDisplayBitsPerPixelForTesting(int bitsPerPixel);
void ResetDisplayBitsPerPixelForTesting();

} // namespace pix
