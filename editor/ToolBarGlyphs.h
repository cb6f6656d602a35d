// The tool bar's glyphs, painted at start-up (24 x 24 pixels).
#pragma once

#include <QPixmap>

namespace pix {

QPixmap OpenGlyph();    // an opened folder with a photo
QPixmap SaveGlyph();    // a disk
QPixmap SheetGlyph();   // a sheet with a grid of photos
QPixmap PrinterGlyph(); // a printer
QPixmap PrinterGlyphDisabled();
QPixmap FaceGlyph(); // a face between the corners of a crop frame

} // namespace pix
