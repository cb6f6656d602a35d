// What the editor's pictures are drawn from: the controls' values, the current
// image and the placement state, as plain values (no widgets).
#pragma once

#include "editor/core/DocumentPhotoSize.h"
#include "editor/core/DocumentTemplate.h"
#include "editor/core/EditorState.h"
#include "platform/pelmora/TDib.h"

#include <cstdint>
#include <optional>

namespace pix {

class PhotoCopyCache;
class ReducedImageCache;

struct EditorPicture {
    int BreitEd = 35;           // photo width, mm
    int HochEd = 45;            // photo height, mm
    bool SchabloneCheck = true; // draw the template in the view
    TDib CurrentDib;            // read only; must hold an image to be drawn
    EditorState State;          // offsets and width on the photo
    // A chosen document's template; none draws the standard template.
    std::optional<DocumentTemplateMm> DocumentTemplate;
    // Counts the replacements of the current image, so a kept reduced copy
    // is never taken for a new image at the same address.
    std::uint64_t ImageGeneration = 0;
    // Where the turned view keeps its reduced copy between repaints (owned
    // by the window); without one every turned repaint makes its own.
    ReducedImageCache* TurnedViewCache = nullptr;
    // While a document with a fractional size is chosen (2 x 2 in), the exact
    // size in hundredths of a millimetre (5080); 0 leaves BreitEd and HochEd,
    // whole millimetres, in charge.
    int BreitHundredths = 0;
    int HochHundredths = 0;
    // Where the turned photo's block averages are kept between photos (owned
    // by the window); without one every turned photo makes its own.
    PhotoCopyCache* TurnedPhotoCache = nullptr;

    // The photo's size in millimetres as every rendering uses it.
    double PhotoWidthMm() const { return PhotoSideMm(BreitEd, BreitHundredths); }
    double PhotoHeightMm() const { return PhotoSideMm(HochEd, HochHundredths); }
};

} // namespace pix
