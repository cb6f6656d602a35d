// The sheet drawn from the passport photo: the whole sheet bitmap at a
// resolution (GetPassBitBlatt) and the visible part of the preview. The photo
// is rendered once; each copy is a one-to-one copy of it.
#pragma once

#include "output/core/SheetArrangement.h"
#include "output/core/SheetLayout.h"
#include "platform/gdi/GdiHandles.h"

#include <stdexcept>
#include <string>

namespace pix {

struct EditorPicture;

// A sheet bitmap the platform cannot make; what() is a German text naming the
// size and, where one exists, the largest resolution that would work.
class SheetBitmapError final : public std::runtime_error {
public:
    explicit SheetBitmapError(const std::string& message) : std::runtime_error(message) {}
};

// Whether the device layer can hold a bitmap of width x height pixels.
bool SheetBitmapFits(std::int64_t width, std::int64_t height);

// The largest resolution (1 to maxDpi) at which the sheet's bitmap fits; 0
// when not even 1 dpi does.
int LargestSheetDpi(const SheetMm& sheet, int maxDpi);

// GetPassBitBlatt: the sheet of W x H pixels at dpi, compatible with
// compatibleWith (nullptr: the display), white, with the photo of
// GetPassBit(picture, dpi) copied to every place of the layout. The caller owns
// the result. Throws SheetBitmapError when the bitmap cannot be made (and
// PassBitError when the photo cannot); nothing is left allocated then.
UniqueBitmap GetPassBitBlatt(const EditorPicture& picture, const SheetMm& sheet, int dpi,
                             HDC compatibleWith = nullptr);
// The same with the paper's options: with best use the bitmap is the turned
// paper's size when the paper is turned, the copies centred; cut marks black.
UniqueBitmap GetPassBitBlatt(const EditorPicture& picture, const SheetMm& sheet,
                             const SheetOptions& options, int dpi, HDC compatibleWith = nullptr);

// The preview's pixels inside `visible` (sheet pixels at dpi, cut to the
// sheet): white, with the copies that meet it. The bitmap is visible's size
// (cut to the sheet); nullptr when that is empty or cannot be made. The photo
// is rendered anew, at dpi.
UniqueBitmap RenderSheetPreview(const EditorPicture& picture, const SheetMm& sheet, int dpi,
                                const PixelBox& visible, HDC compatibleWith = nullptr);
UniqueBitmap RenderSheetPreview(const EditorPicture& picture, const SheetMm& sheet,
                                const SheetOptions& options, int dpi, const PixelBox& visible,
                                HDC compatibleWith = nullptr);

// The placement of the copies for sheet and options at dpi (the sheet's
// size as laid out is placement.Layout.W x H).
SheetPlacement SheetPlacementAt(const EditorPicture& picture, const SheetMm& sheet,
                                const SheetOptions& options, int dpi);

} // namespace pix
