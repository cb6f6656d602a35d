// The last way to draw: a device-dependent bitmap of the whole image, copied
// from with StretchBlt. The only place DrawDib reports to the user.
#include "imaging/DrawPaths.h"
#include "imaging/Pelmora.h"
#include "platform/gdi/GdiHandles.h"
#include "platform/text/Translate.h"

namespace pix {

namespace {
void tell(const char* text) {
    MessageBox(nullptr, Translate("LastResort", text).c_str(), nullptr, MB_OK);
}
} // namespace

void DrawDibThroughBitmap(HDC dc, const DibDrawRect& r, const TDib& dib, DWORD rop) {
    const std::int32_t w = DibWidth(dib);
    const std::int32_t h = DibHeight(dib);
    // Declared before the memory DC, so the DC is deleted first.
    const UniqueBitmap bitmap(CreateCompatibleBitmap(dc, w, h));
    if (!bitmap) {
        tell(PIX_TRANSLATE_NOOP("LastResort", "Konnte Bitmap nicht erzeugen!"));
        return;
    }
    const UniqueDC memory(CreateCompatibleDC(dc));
    if (SetDIBits(memory.get(), bitmap.get(), 0, static_cast<UINT>(h), dib.Bits, dib.Info,
                  DIB_RGB_COLORS) == 0) {
        tell(PIX_TRANSLATE_NOOP("LastResort",
                                "Das Gerät unterstützt die Funtkion setdibits nicht!"));
        return;
    }
    const SelectedBitmap selected(memory.get(), bitmap.get());
    // The bitmap's rows count from the top.
    const std::int32_t top = h - r.YSrc - r.SrcHeight;
    if (StretchBlt(dc, r.XDest, r.YDest, r.DestWidth, r.DestHeight, memory.get(), r.XSrc, top,
                   r.SrcWidth, r.SrcHeight, rop) == 0)
        tell(PIX_TRANSLATE_NOOP("LastResort",
                                "Das Gerät unterstützt die Funktion StretchBlt nicht!"));
}

} // namespace pix
