#include "output/core/SheetRender.h"

#include "editor/core/EditorPicture.h"
#include "editor/core/PassBit.h"
#include "platform/gdi/Canvas.h"

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <limits>

namespace pix {

namespace {

constexpr COLORREF White = RGB(255, 255, 255);

// The device layer's limit for one raster: 4 bytes a pixel, at most INT_MAX bytes.
constexpr std::int64_t MaxBitmapBytes = std::numeric_limits<int>::max();

QString Number(std::int64_t value) {
    return QString::number(value);
}

[[noreturn]] void ThrowSheetTooLarge(const SheetMm& sheet, const SheetPixels& layout, int dpi,
                                     const char* reason) {
    QString text = QCoreApplication::translate(
                       "SheetRender", "Das Blatt (%1 × %2 Pixel bei %3 dpi) konnte nicht erzeugt "
                                      "werden: %4")
                       .arg(Number(layout.W), Number(layout.H), Number(dpi),
                            QCoreApplication::translate("SheetRender", reason));
    const int largest = LargestSheetDpi(sheet, dpi - 1);
    if (largest > 0)
        text += QCoreApplication::translate("SheetRender",
                                            " Höchstens %1 dpi sind für dieses Blatt möglich.")
                    .arg(largest);
    throw SheetBitmapError(text.toStdString());
}

// Copies the photo (w x h, not selected into any DC) onto dc for each copy part
// that meets `visible` (sheet pixels); sheet point (x, y) lands at dc point
// (x - visible.X0, y - visible.Y0). Returns false when a copy failed.
bool DrawSheetCopies(HDC dc, const SheetPlacement& layout, HBITMAP photo, const PixelBox& visible) {
    const UniqueDC source(CreateCompatibleDC(dc));
    if (!source)
        return false;
    const SelectedBitmap selected(source.get(), photo);
    bool allCopied = true;
    ForEachVisiblePart(layout, visible, [&](const CopyPart& part) {
        // Parts lie inside `visible`, which the callers keep to int-sized rasters.
        const auto x = static_cast<int>(part.X + part.SrcX0 - visible.X0);
        const auto y = static_cast<int>(part.Y + part.SrcY0 - visible.Y0);
        if (BitBlt(dc, x, y, static_cast<int>(part.SrcX1 - part.SrcX0),
                   static_cast<int>(part.SrcY1 - part.SrcY0), source.get(),
                   static_cast<int>(part.SrcX0), static_cast<int>(part.SrcY0), SRCCOPY) == 0)
            allCopied = false;
    });
    return allCopied;
}

// Fills the cut marks that meet `visible` black on dc (placed as the copies).
void DrawCutMarks(HDC dc, const SheetPlacement& placement, int dpi, const PixelBox& visible) {
    Canvas canvas(dc);
    canvas.SetBrushColor(RGB(0, 0, 0));
    ForEachCutMark(placement, CutMarkSizeAt(dpi), visible, [&](const PixelBox& mark) {
        // Marks are cut to the sheet, which the callers keep to int-sized rasters.
        canvas.FillRect(
            RECT{static_cast<int>(mark.X0 - visible.X0), static_cast<int>(mark.Y0 - visible.Y0),
                 static_cast<int>(mark.X1 - visible.X0), static_cast<int>(mark.Y1 - visible.Y0)});
    });
}

} // namespace

SheetPlacement SheetPlacementAt(const EditorPicture& picture, const SheetMm& sheet,
                                const SheetOptions& options, int dpi) {
    return ArrangeSheet(SheetPixelsAt(sheet, picture.PhotoWidthMm(), picture.PhotoHeightMm(), dpi),
                        options.BestUse);
}

bool SheetBitmapFits(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0 || width > std::numeric_limits<int>::max() ||
        height > std::numeric_limits<int>::max())
        return false;
    return width <= MaxBitmapBytes / 4 / height;
}

int LargestSheetDpi(const SheetMm& sheet, int maxDpi) {
    // The sheet grows with the resolution: the largest fitting one by halving.
    const auto fits = [&sheet](int dpi) {
        return SheetBitmapFits(SheetMmToPixels(sheet.Width, dpi),
                               SheetMmToPixels(sheet.Height, dpi));
    };
    if (maxDpi < 1 || !fits(1))
        return 0;
    int low = 1, high = maxDpi; // fits(low)
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (fits(middle))
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

UniqueBitmap GetPassBitBlatt(const EditorPicture& picture, const SheetMm& sheet, int dpi,
                             HDC compatibleWith) {
    return GetPassBitBlatt(picture, sheet, SheetOptions{}, dpi, compatibleWith);
}

UniqueBitmap GetPassBitBlatt(const EditorPicture& picture, const SheetMm& sheet,
                             const SheetOptions& options, int dpi, HDC compatibleWith) {
    const SheetPlacement placement = SheetPlacementAt(picture, sheet, options, dpi);
    const SheetPixels& layout = placement.Layout;
    if (!SheetBitmapFits(layout.W, layout.H))
        ThrowSheetTooLarge(sheet, layout, dpi,
                           layout.W <= 0 || layout.H <= 0
                               ? QT_TRANSLATE_NOOP("SheetRender", "ungültige Größe.")
                               : QT_TRANSLATE_NOOP("SheetRender", "zu groß für eine Bitmap."));
    WindowDC display;
    if (compatibleWith == nullptr) {
        display = WindowDC(GetDesktopWindow());
        compatibleWith = display.get();
    }
    // A photo of no pixels (a few dpi) leaves the sheet white.
    const UniqueBitmap photo =
        layout.w > 0 && layout.h > 0 ? GetPassBit(picture, dpi, compatibleWith) : nullptr;
    // White all over from the start: the sheet's white rectangle in the one
    // fill a new bitmap gets anyway.
    UniqueBitmap bitmap(
        CreateFilledCompatibleBitmap(compatibleWith, int(layout.W), int(layout.H), White));
    if (!bitmap)
        ThrowSheetTooLarge(sheet, layout, dpi,
                           QT_TRANSLATE_NOOP("SheetRender", "zu wenig Speicher."));
    const UniqueDC memory(CreateCompatibleDC(compatibleWith));
    if (!memory)
        ThrowSheetTooLarge(sheet, layout, dpi,
                           QT_TRANSLATE_NOOP("SheetRender", "kein Gerätekontext verfügbar."));
    bool copied = !photo;
    {
        const SelectedBitmap selected(memory.get(), bitmap.get());
        const PixelBox whole{0, 0, layout.W, layout.H};
        if (photo)
            copied = DrawSheetCopies(memory.get(), placement, photo.get(), whole);
        if (options.CutMarks)
            DrawCutMarks(memory.get(), placement, dpi, whole);
    }
    if (!copied)
        ThrowSheetTooLarge(
            sheet, layout, dpi,
            QT_TRANSLATE_NOOP("SheetRender", "das Passbild konnte nicht übertragen werden."));
    return bitmap;
}

UniqueBitmap RenderSheetPreview(const EditorPicture& picture, const SheetMm& sheet, int dpi,
                                const PixelBox& visible, HDC compatibleWith) {
    return RenderSheetPreview(picture, sheet, SheetOptions{}, dpi, visible, compatibleWith);
}

UniqueBitmap RenderSheetPreview(const EditorPicture& picture, const SheetMm& sheet,
                                const SheetOptions& options, int dpi, const PixelBox& visible,
                                HDC compatibleWith) {
    const SheetPlacement placement = SheetPlacementAt(picture, sheet, options, dpi);
    const SheetPixels& layout = placement.Layout;
    const PixelBox box{std::max<std::int64_t>(visible.X0, 0), std::max<std::int64_t>(visible.Y0, 0),
                       std::min(visible.X1, layout.W), std::min(visible.Y1, layout.H)};
    if (!SheetBitmapFits(box.X1 - box.X0, box.Y1 - box.Y0))
        return nullptr;
    WindowDC display;
    if (compatibleWith == nullptr) {
        display = WindowDC(GetDesktopWindow());
        compatibleWith = display.get();
    }
    UniqueBitmap bitmap(CreateFilledCompatibleBitmap(compatibleWith, int(box.X1 - box.X0),
                                                     int(box.Y1 - box.Y0), White));
    if (!bitmap)
        return nullptr;
    UniqueBitmap photo;
    try {
        photo = GetPassBit(picture, dpi, compatibleWith);
    } catch (const PassBitError&) {
        return bitmap; // a photo of no size (a few dpi): the plain white sheet
    }
    const UniqueDC memory(CreateCompatibleDC(compatibleWith));
    if (!memory)
        return nullptr;
    {
        const SelectedBitmap selected(memory.get(), bitmap.get());
        DrawSheetCopies(memory.get(), placement, photo.get(), box);
        if (options.CutMarks)
            DrawCutMarks(memory.get(), placement, dpi, box);
    }
    return bitmap;
}

} // namespace pix
