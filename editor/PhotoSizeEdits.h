// The photo size edits (BreitEd, HochEd): whole millimetres as typed, or,
// while a document of fractional size is chosen, millimetres to the
// hundredth shown with two decimals (50,80 for 2 in).
#pragma once

namespace pix {

class TRxSpinEdit;

// The edit's value in hundredths of a millimetre while it shows decimals; 0
// while it takes whole millimetres (and for a value below a hundredth).
int Hundredths(const TRxSpinEdit& edit);
// The edit's value in whole millimetres: as today for whole numbers, the
// nearest whole millimetre while it shows decimals (50,80 -> 51).
int WholeMm(const TRxSpinEdit& edit);

// Shows value in the whole-number edit exactly, also outside its range (a
// typed value is kept until the edit loses focus), which setValue would clamp.
void ShowValue(TRxSpinEdit& edit, int value);

// Shows a size: with hundredths > 0 as a decimal edit of hundredths / 100,
// else as the whole-number edit of wholeMm. Raises the edit's changed() when
// the text changes.
void ShowSize(TRxSpinEdit& edit, int wholeMm, int hundredths);

} // namespace pix
