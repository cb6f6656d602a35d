// What the editor's pictures are drawn from: the controls' values, the current
// image and the placement state, as plain values (no widgets).
#pragma once

#include "editor/core/DocumentTemplate.h"
#include "editor/core/EditorState.h"
#include "platform/pelmora/TDib.h"

#include <optional>

namespace pix {

struct EditorPicture {
    int BreitEd = 35;           // photo width, mm
    int HochEd = 45;            // photo height, mm
    bool SchabloneCheck = true; // draw the template in the view
    TDib CurrentDib;            // read only; must hold an image to be drawn
    EditorState State;          // offsets and width on the photo
    // A chosen document's template; none draws the standard template.
    std::optional<DocumentTemplateMm> DocumentTemplate;
};

} // namespace pix
