// An image record's size and depth, and the display's depth.
#include "imaging/Pelmora.h"
#include "platform/gdi/GdiHandles.h"

#include <limits>

namespace pix {

std::int32_t DibWidth(const TDib& image) {
    return image.Info != nullptr ? image.Info->bmiHeader.biWidth : 0;
}

std::int32_t DibHeight(const TDib& image) {
    return image.Info != nullptr ? image.Info->bmiHeader.biHeight : 0;
}

std::uint16_t DibBitCount(const TDib& image) {
    return image.Info != nullptr ? image.Info->bmiHeader.biBitCount : 0;
}

// Clamped at both ends: 0 or less gives 1, and from 63 on the shift would leave the signed 64-bit
// range, so the maximum stands in.
std::int64_t PowerOfTwo(std::int32_t n) {
    if (n <= 0)
        return 1;
    if (n >= 63)
        return std::numeric_limits<std::int64_t>::max();
    return std::int64_t{1} << n;
}

// A record without Info has depth 0 and so counts 1 colour; depth 8 gives 256.
std::int64_t DibColorCount(const TDib& image) {
    return PowerOfTwo(DibBitCount(image));
}

// Reads the depth off a 1 x 1 bitmap made compatible with the desktop's DC; 0 means the probe
// failed.
int ScreenBitsPerPixel() {
    const HWND desktop = GetDesktopWindow();
    const WindowDC screen(desktop);
    const UniqueBitmap probe(CreateCompatibleBitmap(screen.get(), 1, 1));
    BITMAP info{};
    if (!probe || GetObject(probe.get(), sizeof(BITMAP), &info) == 0)
        return 0;
    return info.bmBitsPixel;
}

} // namespace pix
