#include "editor/core/PassBit.h"

#include "editor/core/EditorPicture.h"
#include "editor/core/MmToPixels.h"
#include "editor/core/PhotoResampler.h"
#include "editor/core/Placement.h"
#include "imaging/Pelmora.h"

#include <QString>
#include <new>

namespace pix {

namespace {

[[noreturn]] void ThrowNotMade(int width, int height, const char* reason) {
    throw PassBitError(
        QStringLiteral("Das Passbild (%1 × %2 Pixel) konnte nicht erzeugt werden: %3")
            .arg(width)
            .arg(height)
            .arg(QString::fromUtf8(reason))
            .toStdString());
}

} // namespace

UniqueBitmap GetPassBit(const EditorPicture& picture, int dpi, HDC compatibleWith) {
    const int width = MmToPixels(picture.BreitEd, dpi);
    const int height = MmToPixels(picture.HochEd, dpi);
    if (width <= 0 || height <= 0)
        ThrowNotMade(width, height, "ungültige Größe.");

    WindowDC display;
    if (compatibleWith == nullptr) {
        display = WindowDC(GetDesktopWindow());
        compatibleWith = display.get();
    }
    // Declared before the DC so that the DC, which may still hold it, dies first.
    // White all over from the start: the photo's background (a white pen and
    // brush over the whole bitmap) in the one fill a new bitmap gets anyway.
    UniqueBitmap bitmap(
        CreateFilledCompatibleBitmap(compatibleWith, width, height, RGB(255, 255, 255)));
    if (!bitmap)
        ThrowNotMade(width, height, "zu wenig Speicher.");
    const UniqueDC memory(CreateCompatibleDC(compatibleWith));
    if (!memory)
        ThrowNotMade(width, height, "kein Gerätekontext verfügbar.");
    const SelectedBitmap selected(memory.get(), bitmap.get());
    const TDib& dib = picture.CurrentDib;
    if (dib.Bits != nullptr) {
        const int imageWidth = DibWidth(dib);
        const int imageHeight = DibHeight(dib);
        const ImagePlacement at =
            PlaceImage(0, 0, width, picture.BreitEd, picture.State, imageWidth, imageHeight);
        // Resampled with a proper filter rather than drawn by nearest
        // neighbour: the photo leaves the editor (file, sheet, printer), where
        // a reduced portrait would alias and an enlarged one show blocks.
        ResampledPart part;
        try {
            part = ResampleVisiblePart(dib, at, width, height);
        } catch (const std::bad_alloc&) {
            ThrowNotMade(width, height, "zu wenig Speicher.");
        } catch (const ResampleError&) {
            ThrowNotMade(width, height, "zu wenig Speicher.");
        }
        if (!part.empty() && SetDIBitsToDevice(memory.get(), part.Left, part.Top, DWORD(part.Width),
                                               DWORD(part.Height), 0, 0, 0, UINT(part.Height),
                                               part.Bits.get(), &part.Info, DIB_RGB_COLORS) == 0)
            ThrowNotMade(width, height, "das Bild konnte nicht übertragen werden.");
    }
    return bitmap;
}

} // namespace pix
