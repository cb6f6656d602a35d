// The photo size a chosen document sets: whole millimetres for the size
// edits, and the exact size in hundredths where a side is fractional
// (2 x 2 in = 50.8 mm), as EditorPicture holds it.
#pragma once

#include "editor/core/DocumentCatalogue.h"

#include <cmath>

namespace pix {

// A side in millimetres: the exact hundredths while a fractional size is
// set (non-zero), else the whole millimetres of the size edit.
inline double PhotoSideMm(int wholeMm, int hundredths) {
    return hundredths > 0 ? hundredths / 100.0 : double(wholeMm);
}

struct DocumentPhotoSize {
    int BreitEd = 35;
    int HochEd = 45;
    int BreitHundredths = 0; // 0 while both sides are whole millimetres
    int HochHundredths = 0;

    double WidthMm() const { return PhotoSideMm(BreitEd, BreitHundredths); }
    double HeightMm() const { return PhotoSideMm(HochEd, HochHundredths); }
};

inline DocumentPhotoSize PhotoSizeOf(const DocumentRule& rule) {
    DocumentPhotoSize size{int(std::lround(rule.WidthMm)), int(std::lround(rule.HeightMm))};
    const int width = int(std::lround(rule.WidthMm * 100.0));
    const int height = int(std::lround(rule.HeightMm * 100.0));
    if (width % 100 != 0 || height % 100 != 0) {
        size.BreitHundredths = width;
        size.HochHundredths = height;
    }
    return size;
}

} // namespace pix
