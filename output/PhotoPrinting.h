// "Drucken einzeln": the passport photo at true size on a printer. The photo
// is rendered once by GetPassBit at the printer's own resolution and placed
// one to one in device pixels, its top-left corner leftMm and topMm from the
// paper's top-left corner (0 and negative margins as given; a photo partly
// off the paper is cut by the paper's edge). Margins that put the photo
// wholly off the paper are refused with a message, and no job is sent.
#pragma once

#include "platform/gdi/Gdi.h"

class QPrinter;

namespace pix {

struct EditorPicture;

// Returns whether the job went out; on failure (no printer, printer gone, job
// refused or failed, photo wholly off the paper, photo not renderable) the user has been told why.
bool PrintPhoto(QPrinter& printer, const EditorPicture& photo, double leftMm, double topMm,
                HWND messageOwner = nullptr);

} // namespace pix
