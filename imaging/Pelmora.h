// Drawing image records onto device contexts, and the accessors the editor
// reads an image's size and depth with. Also brings in the image library's
// operations (newdib, deldib, OpenDib, ...), so callers include this one header.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/pelmora/Pelmora2.h"

#include <cstdint>

namespace pix {

// Width and height from the image's header; 0 for a record without a header.
std::int32_t DibWidth(const TDib& image);
std::int32_t DibHeight(const TDib& image);
std::uint16_t DibBitCount(const TDib& image);

// 2 to the power n; 1 for n <= 0. 64-bit so that a 32-bit depth still gives
// its true count; saturates at the largest 64-bit value from n = 63 on.
std::int64_t PowerOfTwo(std::int32_t n);
std::int64_t DibColorCount(const TDib& image);

// Bits per pixel of the display, asked through a 1x1 bitmap compatible with
// the desktop window's device context; 0 if that bitmap cannot be made.
int ScreenBitsPerPixel();

// Draws the rectangle (XSrc, YSrc, SrcWidth, SrcHeight) of Dib scaled into
// (XDest, YDest, DestWidth, DestHeight) of DC. YSrc counts rows from the
// image's bottom row, as StretchDIBits does for bottom-up DIBs; YDest is the
// destination's top edge. The source rectangle is clipped to the image and the
// destination scaled with it. Dib is only read. Leaves DC's stretch mode at
// COLORONCOLOR and its palette as it was. Nothing is drawn for a record
// without pixels or an empty source rectangle. Failures of the last fallback
// are shown to the user as message boxes; there is no result.
void DrawDib(HDC DC, std::int32_t XDest, std::int32_t YDest, std::int32_t DestWidth,
             std::int32_t DestHeight, const TDib& Dib, std::int32_t XSrc, std::int32_t YSrc,
             std::int32_t SrcWidth, std::int32_t SrcHeight, bool Halftone, DWORD Rop,
             bool UseOwnPalette, HPALETTE Pal);

// DrawDib with the destination in 64 bits, for destinations that pass the
// 32-bit range (an image at a huge zoom, billions of pixels wide and placed
// billions of pixels left of the device's origin). The clipping is exact in
// 64 bits; the line copiers work only inside DC's clip box, so the cost
// follows the visible pixels; so does the direct path, which resamples the
// visible part itself when the device's 32-bit coordinates cannot hold the
// destination. Halftoning gets the destination saturated to them.
void DrawDibWide(HDC DC, std::int64_t XDest, std::int64_t YDest, std::int64_t DestWidth,
                 std::int64_t DestHeight, const TDib& Dib, std::int32_t XSrc, std::int32_t YSrc,
                 std::int32_t SrcWidth, std::int32_t SrcHeight, bool Halftone, DWORD Rop,
                 bool UseOwnPalette, HPALETTE Pal);

// Nearest-neighbour line copiers for 24-bit and 8-bit images: each destination
// row is one SetDIBitsToDevice of a one-row buffer. SrcTop is the source
// rectangle's top row counted from the image's top row. Source rows outside the
// image are drawn as rows of 0 bytes; source columns outside it stay 0. Only
// destination rows and columns inside DC's clip box are worked on; the picture
// is the same as drawing everything.
void DrawDibLines24(HDC DC, std::int32_t XDest, std::int32_t YDest, std::int32_t DestWidth,
                    std::int32_t DestHeight, const TDib& Dib, std::int32_t XSrc,
                    std::int32_t SrcTop, std::int32_t SrcWidth, std::int32_t SrcHeight);
void DrawDibLines8(HDC DC, std::int32_t XDest, std::int32_t YDest, std::int32_t DestWidth,
                   std::int32_t DestHeight, const TDib& Dib, std::int32_t XSrc, std::int32_t SrcTop,
                   std::int32_t SrcWidth, std::int32_t SrcHeight);

} // namespace pix
