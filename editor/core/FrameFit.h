// Fitting the crop frame into the editor view.
#pragma once

namespace pix {

// The frame in view pixels; Right and Bottom are exclusive.
struct FrameRect {
    int FW = 0;
    int FH = 0;
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    // Nothing is drawn in an empty frame (view too small, or a size of 0 typed).
    bool empty() const { return FW <= 0 || FH <= 0; }
};

// The largest frame with the photo's proportions that leaves at least 5 pixels
// on each side, centred: FW := VW - 10, FH := trunc(hochEd * FW / breitEd); if
// VH - 10 < FH then FH := VH - 10, FW := trunc(breitEd * FH / hochEd).
// Left := (VW - FW) div 2, Top := (VH - FH) div 2. A breitEd or hochEd of 0 or
// below gives an empty frame (FW = FH = 0) centred in the view; a view too
// small gives FW or FH <= 0.
FrameRect FitFrame(int viewWidth, int viewHeight, double breitEd, double hochEd);

} // namespace pix
