// Opening an input for the batch: the whole image when the face is searched,
// otherwise only as finely and as far as the given framing shows it.
#pragma once

#include "editor/core/EditorState.h"
#include "platform/pelmora/DibOwner.h"

#include <QString>

namespace pix {

struct FramedImage {
    DibOwner Image; // empty when the file could not be read
    // The framing of Image: what was asked, carried over to a reduced or cut
    // image so that the photo shows the same part of the picture.
    EditorState State;
};

FramedImage OpenWholeImage(const QString& path, const EditorState& state);

// A JPEG is decoded at the smallest of libjpeg's scales (n/8) that still
// gives at least one source pixel per photo pixel, and only the columns and
// rows the photo shows (plus a margin for the resampling) are kept; other
// formats are read whole. photoWidthPx 0 reads the whole image.
FramedImage OpenImageForFraming(const QString& path, const EditorState& state, double breitEd,
                                double hochEd, int photoWidthPx);

} // namespace pix
