// The scanner library's three functions as the program calls them; over
// SANE (platform/scan).
#pragma once

#include "platform/gdi/WindowHandle.h"
#include "platform/pelmora/TDib.h"

#include <cstdint>

namespace pix {

// The source dialog; the choice is kept for the later scans of this run.
void TWAIN_SelectScanner(HWND window);
// Starts a scan and returns at once; each image acquired reaches window as a
// posted scan::ScanReadyEvent (message $0401) with its WParam.
void TWAIN_ScanImage(HWND window);
// The image for a WParam of message $0401, once; from then on the caller's,
// released with deldib. Bits nullptr for an unknown, stale or used WParam.
TDib GetScanedDib(std::uint32_t wParam);

} // namespace pix
