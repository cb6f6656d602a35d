#include "editor/core/EditorView.h"

#include "editor/core/DocumentTemplate.h"
#include "editor/core/EditorPicture.h"
#include "editor/core/FrameFit.h"
#include "editor/core/OutlinedText.h"
#include "editor/core/Placement.h"
#include "editor/core/RotatedView.h"
#include "editor/core/TemplateGeometry.h"
#include "editor/core/Tint.h"
#include "imaging/Pelmora.h"
#include "platform/gdi/Canvas.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace pix {

namespace {

constexpr COLORREF SurroundGrey = RGB(128, 128, 128);
constexpr COLORREF TemplateBlue = RGB(0, 0, 255);

// Draws the image by the placement rule; the DC's clip cuts it at the frame.
void DrawPlacedImage(HDC dc, const FrameRect& frame, const EditorPicture& picture) {
    const TDib& dib = picture.CurrentDib;
    if (dib.Bits == nullptr)
        return;
    if (picture.State.RotationDegrees != 0.0) {
        DrawTurnedImage(dc, frame, picture);
        return;
    }
    const int width = DibWidth(dib);
    const int height = DibHeight(dib);
    // In 64 bits: a zoom or width typed beyond the edit's range (before it
    // is clamped) places the image billions of pixels wide; DrawDibWide then
    // works only on the part inside the frame.
    const WideImagePlacement at = PlaceImageWide(
        frame.Left, frame.Top, frame.FW, picture.PhotoWidthMm(), picture.State, width, height);
    // An empty destination draws nothing anyway; DrawDib is not asked to.
    if (at.DestWidth <= 0 || at.DestHeight <= 0)
        return;
    DrawDibWide(dc, at.XDest, at.YDest, at.DestWidth, at.DestHeight, dib, 0, 0, width, height,
                false, SRCCOPY, true, nullptr);
}

void DrawTemplate(Canvas& canvas, const FrameRect& frame, const EditorPicture& picture) {
    const int breitEd = picture.BreitEd;
    // A document's template is laid out at the exact width (50.8 mm for 2 in).
    const double photoWidthMm = picture.PhotoWidthMm();
    const std::optional<DocumentTemplateMm>& document = picture.DocumentTemplate;
    if (document) {
        for (const InclusiveRect& band : DocumentTemplateBands(frame, photoWidthMm, *document))
            HighLightRectYellow2(canvas, band, TemplateBlue);
    } else {
        for (const InclusiveRect& band : TemplateBands(frame, breitEd))
            HighLightRectYellow2(canvas, band, TemplateBlue);
    }

    // Fonts exist only under a GUI application; without one the labels are
    // left out rather than touching a font database that is not there.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    SetBkMode(canvas.Handle(), TRANSPARENT);
    canvas.SetFont(QStringLiteral("Arial"), 15);
    const int textHeight = canvas.TextHeight(QStringLiteral(" "));
    const auto drawLabel = [&canvas](const TemplateLabel& label) {
        OutlinedTextOut(canvas, label.X, label.Y,
                        QCoreApplication::translate("TemplateGeometry", label.Text));
    };
    if (document) {
        for (const TemplateLabel& label :
             DocumentTemplateLabels(frame, photoWidthMm, textHeight, *document))
            drawLabel(label);
    } else {
        for (const TemplateLabel& label : TemplateLabels(frame, breitEd, textHeight))
            drawLabel(label);
    }
}

// The canvas's bitmap is grey all over already (pen and brush grey over the
// whole view come to the same).
void DrawView(Canvas& canvas, const FrameRect& frame, const EditorPicture& picture) {
    // A view too small for a frame (or a size of 0 typed) shows only grey.
    if (frame.empty())
        return;

    canvas.SetPenColor(RGB(0, 0, 0));
    canvas.SetBrushColor(RGB(255, 255, 255));
    canvas.Rectangle(frame.Left - 1, frame.Top - 1, frame.Right + 1, frame.Bottom + 1);

    // Everything from here on is cut at the frame.
    const HDC dc = canvas.Handle();
    {
        const UniqueRegion clip(CreateRectRgn(frame.Left, frame.Top, frame.Right, frame.Bottom));
        SelectClipRgn(dc, clip.get());
    }
    DrawPlacedImage(dc, frame, picture);
    if (picture.SchabloneCheck)
        DrawTemplate(canvas, frame, picture);
    SelectClipRgn(dc, nullptr);
}

} // namespace

RenderedView RenderEditorView(HDC displayDc, int viewWidth, int viewHeight,
                              const EditorPicture& picture) {
    RenderedView out;
    const FrameRect frame =
        FitFrame(viewWidth, viewHeight, picture.PhotoWidthMm(), picture.PhotoHeightMm());
    out.FrameWidthPx = frame.FW;

    WindowDC display;
    if (displayDc == nullptr) {
        display = WindowDC(GetDesktopWindow());
        displayDc = display.get();
    }
    if (viewWidth <= 0 || viewHeight <= 0)
        return out;
    // Declared before the DC so that the DC, which may still hold it, dies first.
    UniqueBitmap bitmap(
        CreateFilledCompatibleBitmap(displayDc, viewWidth, viewHeight, SurroundGrey));
    if (!bitmap)
        return out;
    const UniqueDC memory(CreateCompatibleDC(displayDc));
    if (!memory)
        return out;
    {
        const SelectedBitmap selected(memory.get(), bitmap.get());
        Canvas canvas(memory.get());
        DrawView(canvas, frame, picture);
    }
    out.Bitmap = std::move(bitmap);
    return out;
}

} // namespace pix
