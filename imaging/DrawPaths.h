// DrawDib's ways of drawing a clipped rectangle, other than the line copiers.
// Each takes the rectangle as left by ClipToImage (inside the image, sizes
// positive) and the image it came from.
#pragma once

#include "imaging/DibClipping.h"
#include "platform/gdi/Gdi.h"
#include "platform/pelmora/DibOwner.h"

namespace pix {

// The image library halftones the image for a display of 8 bits per pixel or
// fewer: when the destination is smaller than the source, at the destination's
// scale, and the device copies one to one; otherwise at full size, and the
// device stretches. palette is selected and realized around the transfer.
void DrawDibHalftoned(HDC dc, const DibDrawRect& r, const TDib& dib, DWORD rop, HPALETTE palette);

// The line copier for the image's depth (24 or 8 bits; others draw nothing)
// in 64 bits: r's destination and XSrc, SrcWidth and SrcHeight, with srcTop
// the source rectangle's top row counted from the image's top (r.YSrc is not
// read). Only the destination's rows and columns inside the clip box are
// worked on, so the cost follows what is visible however large the
// destination is.
void DrawDibLinesWide(HDC dc, const WideDrawRect& r, std::int64_t srcTop, const TDib& dib);

// The device's StretchDIBits. When it fails, a device that takes DIBs gets the
// rectangle resampled by hand; when that is not drawn either, or the device
// takes no DIBs, the last resort runs.
void DrawDibDirect(HDC dc, const DibDrawRect& r, const TDib& dib, DWORD rop);

// Nearest neighbour with the corners aligned: destination column x takes
// source column XSrc + ((SrcWidth - 1) * x) div (DestWidth - 1), rows alike
// counted from the bottom; a destination one pixel wide (high) takes the first
// source column (row). Depths 1, 4, 8 and 24 are copied; others stay 0. An
// image of DestWidth x DestHeight with the source's colour table; no image
// when it cannot be made.
DibOwner ResampleByHand(const TDib& dib, const DibDrawRect& r);

// The direct path for a destination in 64 bits. One that fits the device's
// 32-bit coordinates goes to DrawDibDirect. A larger one (a huge zoom) with
// SRCCOPY has the part inside the clip box resampled by the device's own rule
// (destination column i takes source column XSrc + (SrcWidth * i) div
// DestWidth, rows alike from the rectangle's top) and drawn one to one, so the
// pixels are those the device would draw and the cost is what is visible;
// other raster operations draw nothing then.
void DrawDibDirectWide(HDC dc, const WideDrawRect& r, const TDib& dib, DWORD rop);

// The window (device coordinates, inside r's destination) of r resampled as
// above, at the image's depth with its colour table; no image when empty.
DibOwner ResampleWindow(const TDib& dib, const WideDrawRect& r, const RECT& window);

// ResampleByHand drawn with one SetDIBitsToDevice; true when that returned
// non-zero.
bool DrawResampledByHand(HDC dc, const DibDrawRect& r, const TDib& dib);

// The whole image goes into a device-dependent bitmap, and StretchBlt copies
// the rectangle from it. A failure is shown to the user as a message box.
void DrawDibThroughBitmap(HDC dc, const DibDrawRect& r, const TDib& dib, DWORD rop);

} // namespace pix
