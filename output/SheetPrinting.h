// "Blatt drucken": the sheet at true size on a printer, from the paper's
// top-left corner. The photo is rendered once by GetPassBit at the printer's
// own resolution and placed one to one at every copy position of the sheet
// layout; no bitmap of the whole sheet is made, so memory stays near one photo.
#pragma once

#include "output/core/SheetArrangement.h"
#include "output/core/SheetLayout.h"
#include "platform/gdi/Gdi.h"

class QPrinter;

namespace pix {

struct EditorPicture;

// More copies on one page than this are refused with a message (typed values
// far outside the edits' ranges can ask for millions).
inline constexpr std::int64_t MaxPrintedCopies = 10000;

// Returns whether the job went out; on failure (no printer, printer gone, job
// refused or failed, photo not renderable, too many copies) the user has been
// told why.
bool PrintSheet(QPrinter& printer, const EditorPicture& photo, const SheetMm& sheet,
                HWND messageOwner = nullptr);
// The same with the paper's options (best use, cut marks), still at true size
// from the paper's top-left corner. A sheet the best use turns is printed on
// the page turned for this job (the printer's orientation is given back
// afterwards), so its photos lie turned on the paper.
bool PrintSheet(QPrinter& printer, const EditorPicture& photo, const SheetMm& sheet,
                const SheetOptions& options, HWND messageOwner = nullptr);

} // namespace pix
