/*
 * Takes a photo from a bitmap or an image record to a file. A bitmap is first copied into a 24-bit
 * record, and both routes then share the same write step. Failures come back as text in the
 * result, which carries the final file name either way.
 */
#include "output/core/PhotoWriter.h"

#include "output/core/PhotoFileName.h"
#include "platform/gdi/GdiHandles.h"

#include <QCoreApplication>

namespace pix {

namespace {

// The macro only marks the text for translation; the lookup happens where the constant is passed
// to translate, with the same context.
constexpr const char* OutOfMemory =
    QT_TRANSLATE_NOOP("PhotoWriter", "Zum Speichern ist nicht genug Arbeitsspeicher frei.");

} // namespace

DibOwner DibFromBitmap(HBITMAP bitmap, std::string* message) {
    std::string ignored;
    std::string& text = message != nullptr ? *message : ignored;
    // Cleared first so that a message from an earlier call cannot pass for a failure of this one.
    text.clear();
    BITMAP size{};
    if (bitmap == nullptr || GetObject(bitmap, sizeof size, &size) == 0 || size.bmWidth <= 0 ||
        size.bmHeight <= 0) {
        text =
            QCoreApplication::translate("PhotoWriter", "Es ist kein Bild zum Speichern vorhanden.")
                .toStdString();
        return {};
    }
    DibOwner dib(newdib(size.bmWidth, size.bmHeight, 24, nullptr, 0));
    if (!dib) {
        text = QCoreApplication::translate("PhotoWriter", OutOfMemory).toStdString();
        return {};
    }
    // A header of our own: GetDIBits may fill in fields, the record's stays as made.
    BITMAPINFO info{};
    info.bmiHeader = dib.get().Info->bmiHeader;
    const WindowDC display(GetDesktopWindow());
    const int lines = GetDIBits(display.get(), bitmap, 0, UINT(size.bmHeight), dib.get().Bits,
                                &info, DIB_RGB_COLORS);
    // GetDIBits returns the number of lines copied. A partial copy counts as failure, and the
    // owner releases the record on return.
    if (lines != size.bmHeight) {
        text = QCoreApplication::translate("PhotoWriter",
                                           "Die Pixel des Passbilds konnten nicht gelesen werden.")
                   .toStdString();
        return {};
    }
    return dib;
}

PhotoWriteResult WritePhotoDib(const TDib& dib, const PhotoWriteRequest& request) {
    PhotoWriteResult result;
    result.FileName = FileNameForSave(request.FileName, request.FilterIndex);
    SaveOptions options;
    options.filterIndex = request.FilterIndex;
    options.dotsPerInch = request.Dpi;
    options.pageWidthMm = request.WidthMm;
    options.pageHeightMm = request.HeightMm;
    result.Saved = SaveDib(dib, result.FileName.c_str(), options, &result.Message);
    return result;
}

PhotoWriteResult WritePhoto(HBITMAP bitmap, const PhotoWriteRequest& request) {
    PhotoWriteResult result;
    const DibOwner dib = DibFromBitmap(bitmap, &result.Message);
    if (!dib) {
        // The name is worked out here too, so that the caller can say which file was not written.
        result.FileName = FileNameForSave(request.FileName, request.FilterIndex);
        return result;
    }
    // The local owner keeps the record alive until the write has returned.
    return WritePhotoDib(dib.get(), request);
}

} // namespace pix
