// Halftoning through the image library, for displays of 8 bits per pixel or fewer.
#include "imaging/DrawPaths.h"
#include "imaging/ForegroundPalette.h"
#include "imaging/Pelmora.h"

namespace pix {

void DrawDibHalftoned(HDC dc, const DibDrawRect& r, const TDib& dib, DWORD rop, HPALETTE palette) {
    const std::int32_t w = DibWidth(dib);
    const std::int32_t h = DibHeight(dib);
    const bool shrinking = r.DestWidth < r.SrcWidth || r.DestHeight < r.SrcHeight;
    // Shrinking halftones the whole image at the destination's scale, so the
    // device only copies.
    const DibOwner copy(shrinking
                            ? DIBHalftoneDIBXY(dib, RoundedQuotient(w, r.DestWidth, r.SrcWidth),
                                               RoundedQuotient(h, r.DestHeight, r.SrcHeight))
                            : DIBHalftoneDIB(dib));
    const ForegroundPalette selected(dc, palette);
    if (!copy)
        return;
    const TDib& c = copy.get();
    if (shrinking) {
        StretchDIBits(dc, r.XDest, r.YDest, r.DestWidth, r.DestHeight,
                      RoundedQuotient(DibWidth(c), r.XSrc, w),
                      RoundedQuotient(DibHeight(c), r.YSrc, h), r.DestWidth, r.DestHeight, c.Bits,
                      c.Info, DIB_RGB_COLORS, rop);
    } else {
        StretchDIBits(dc, r.XDest, r.YDest, r.DestWidth, r.DestHeight, r.XSrc, r.YSrc, r.SrcWidth,
                      r.SrcHeight, c.Bits, c.Info, DIB_RGB_COLORS, rop);
    }
}

} // namespace pix
