// The device's own StretchDIBits, and the order of the fallbacks behind it.
#include "imaging/DrawPaths.h"

namespace pix {

void DrawDibDirect(HDC dc, const DibDrawRect& r, const TDib& dib, DWORD rop) {
    const bool takesDibs = (GetDeviceCaps(dc, RASTERCAPS) & RC_DIBTODEV) != 0;
    // Only GDI_ERROR counts as failure; 0 lines drawn is no reason to retry.
    if (StretchDIBits(dc, r.XDest, r.YDest, r.DestWidth, r.DestHeight, r.XSrc, r.YSrc, r.SrcWidth,
                      r.SrcHeight, dib.Bits, dib.Info, DIB_RGB_COLORS, rop) != GDI_ERROR)
        return;
    if (takesDibs && DrawResampledByHand(dc, r, dib))
        return;
    DrawDibThroughBitmap(dc, r, dib, rop);
}

} // namespace pix
