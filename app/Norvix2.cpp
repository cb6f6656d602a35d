/*
 * Forwards each call to a shared instance: the scanner front end for choosing and scanning, the
 * image store for collecting a result.
 */
#include "app/Norvix2.h"

#include "platform/scan/core/ScannedImageStore.h"
#include "platform/scan/ui/ScannerFrontend.h"

namespace pix {

void TWAIN_SelectScanner(HWND window) {
    scan::ScannerFrontend::instance().selectScanner(window);
}

void TWAIN_ScanImage(HWND window) {
    scan::ScannerFrontend::instance().scanImage(window);
}

TDib GetScanedDib(std::uint32_t wParam) {
    return scan::ScannedImageStore::instance().take(wParam);
}

} // namespace pix
