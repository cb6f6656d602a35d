// The last step of saving a photo: the rendered 24-bit image record (or a
// rendered bitmap read into one) is written atomically by the image library
// in the format of the chosen save-filter entry, with the resolution stored
// in the file.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/pelmora/DibOwner.h"

#include <string>

namespace pix {

struct PhotoWriteRequest {
    std::string FileName; // UTF-8, as chosen in the save dialog
    int FilterIndex = 1;  // 1-based entry of GetDIBSaveFilter(); picks the format
    int Dpi = 600;        // written into the file so that it prints at true size
    // The photo's or the sheet's size in millimetres: the page of a PDF
    // (0: the pixels at Dpi).
    double WidthMm = 0;
    double HeightMm = 0;
};

struct PhotoWriteResult {
    bool Saved = false;
    std::string FileName; // the file written or tried: FileNameForSave of the request
    std::string Message;  // German, for the user; empty when saved
};

// The bitmap's pixels as a 24-bit bottom-up BGR record of the same size. On
// failure (no bitmap, memory short) the owner is empty and message holds a
// German text. Call on the thread that owns the bitmap.
DibOwner DibFromBitmap(HBITMAP bitmap, std::string* message);

// Writes dib to FileNameForSave(request.FileName, request.FilterIndex) in the
// chosen entry's format at request.Dpi. The write is atomic: on failure the
// target keeps its old contents and no temporary file remains. Touches only
// dib and the file system, so it may run on a worker thread while dib lives.
PhotoWriteResult WritePhotoDib(const TDib& dib, const PhotoWriteRequest& request);

// DibFromBitmap, then WritePhotoDib.
PhotoWriteResult WritePhoto(HBITMAP bitmap, const PhotoWriteRequest& request);

} // namespace pix
