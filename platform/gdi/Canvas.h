// A drawing surface over a device context, in the manner of a VCL TCanvas:
// a one-pixel solid pen, a solid brush, a font with its colour. Everything
// drawn obeys the DC's clip region and bounds, without antialiasing, so the
// pixels are exact and the same on every run. Draws into the raster behind
// the DC (the selected bitmap of a memory DC, a printer's page); on a DC
// without pixels it draws nothing.
//
// Text needs a QGuiApplication (for the font database).
#pragma once

#include "platform/gdi/Gdi.h"

#include <QFont>
#include <QString>
#include <span>

namespace pix {

class Canvas final {
public:
    // Does not own dc; dc must outlive the canvas.
    explicit Canvas(HDC dc);

    HDC Handle() const { return dc_; }

    void SetPenColor(COLORREF colour) { penColour_ = colour; }
    COLORREF PenColor() const { return penColour_; }
    void SetBrushColor(COLORREF colour) { brushColour_ = colour; }
    COLORREF BrushColor() const { return brushColour_; }
    // pixelHeight is the character height in pixels; VCL's negative Height
    // (-15 for 15 pixels) is taken as its magnitude.
    void SetFont(const QString& family, int pixelHeight);
    const QFont& Font() const { return font_; }
    void SetFontColor(COLORREF colour) { fontColour_ = colour; }
    COLORREF FontColor() const { return fontColour_; }

    // GDI's Rectangle: right and bottom exclusive; the pen outlines the
    // inside edge (rows top and bottom-1, columns left and right-1), the
    // brush fills what lies within. Rectangle(0,0,10,10) covers 0..9.
    void Rectangle(int left, int top, int right, int bottom);
    // Brush only, right and bottom exclusive.
    void FillRect(const RECT& rect);
    // Closed polygon: interior (alternate rule) filled with the brush, then a
    // one-pixel pen outline through every vertex, both ends of each edge included.
    void Polygon(std::span<const POINT> points);
    // Text with its top-left at (x, y) in the font colour; the background of
    // the text cell is filled with the DC's background colour when the DC's
    // background mode is OPAQUE, and left alone when TRANSPARENT.
    void TextOut(int x, int y, const QString& text);
    int TextHeight(const QString& text) const;
    int TextWidth(const QString& text) const;

private:
    HDC dc_;
    COLORREF penColour_ = RGB(0, 0, 0);
    COLORREF brushColour_ = RGB(255, 255, 255);
    COLORREF fontColour_ = RGB(0, 0, 0);
    QFont font_;
};

} // namespace pix
