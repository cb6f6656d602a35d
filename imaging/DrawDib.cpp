// DrawDib: clipping, palette, and the choice of the way to draw.
#include "imaging/DibClipping.h"
#include "imaging/DibDrawPath.h"
#include "imaging/DrawPaths.h"
#include "imaging/ForegroundPalette.h"
#include "imaging/Pelmora.h"

#include <optional>

namespace pix {

void DrawDibWide(HDC DC, std::int64_t XDest, std::int64_t YDest, std::int64_t DestWidth,
                 std::int64_t DestHeight, const TDib& Dib, std::int32_t XSrc, std::int32_t YSrc,
                 std::int32_t SrcWidth, std::int32_t SrcHeight, bool Halftone, DWORD Rop,
                 bool UseOwnPalette, HPALETTE Pal) {
    if (Dib.Bits == nullptr || Dib.Info == nullptr || SrcWidth <= 0 || SrcHeight <= 0)
        return;

    const bool printer = GetDeviceCaps(DC, TECHNOLOGY) == DT_RASPRINTER;
    SetStretchBltMode(DC, COLORONCOLOR); // stays set for the caller

    const std::int32_t H = DibHeight(Dib);
    const WideDrawRect r = ClipToImageWide(
        {XDest, YDest, DestWidth, DestHeight, XSrc, YSrc, SrcWidth, SrcHeight}, DibWidth(Dib), H);
    // A rectangle that misses the image, or shrinks to nothing on the device,
    // leaves nothing to draw.
    if (r.SrcWidth <= 0 || r.SrcHeight <= 0 || r.DestWidth <= 0 || r.DestHeight <= 0)
        return;

    const HPALETTE chosen = UseOwnPalette ? Dib.Palette : Pal;
    std::optional<ForegroundPalette> selected; // restores the caller's palette at the end
    if (Dib.UsesPalette == 1)
        selected.emplace(DC, chosen);

    const int bitCount = DibBitCount(Dib);
    // The display is only asked when its depth can matter.
    const int screenBits = (bitCount == 24 && Halftone) ? ScreenBitsPerPixel() : 0;
    switch (ChooseDibDrawPath({bitCount, printer, Halftone, screenBits})) {
    case DibDrawPath::Halftone:
        // The device's coordinates are 32-bit; what passes them is saturated.
        DrawDibHalftoned(DC, Narrowed(r), Dib, Rop, chosen);
        break;
    case DibDrawPath::Lines24:
    case DibDrawPath::Lines8:
        DrawDibLinesWide(DC, r, H - r.YSrc - r.SrcHeight, Dib);
        break;
    case DibDrawPath::Direct:
        DrawDibDirectWide(DC, r, Dib, Rop);
        break;
    }
}

void DrawDib(HDC DC, std::int32_t XDest, std::int32_t YDest, std::int32_t DestWidth,
             std::int32_t DestHeight, const TDib& Dib, std::int32_t XSrc, std::int32_t YSrc,
             std::int32_t SrcWidth, std::int32_t SrcHeight, bool Halftone, DWORD Rop,
             bool UseOwnPalette, HPALETTE Pal) {
    DrawDibWide(DC, XDest, YDest, DestWidth, DestHeight, Dib, XSrc, YSrc, SrcWidth, SrcHeight,
                Halftone, Rop, UseOwnPalette, Pal);
}

} // namespace pix
