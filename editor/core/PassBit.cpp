#include "editor/core/PassBit.h"

#include "editor/core/EditorPicture.h"
#include "editor/core/MmToPixels.h"
#include "editor/core/PhotoResampler.h"
#include "editor/core/Placement.h"
#include "editor/core/RotatedPhoto.h"
#include "imaging/Pelmora.h"

#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <cstring>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace pix {

namespace {

[[noreturn]] void ThrowNotMade(int width, int height, const char* reason) {
    throw PassBitError(
        QCoreApplication::translate("PassBit",
                                    "Das Passbild (%1 × %2 Pixel) konnte nicht erzeugt werden: %3")
            .arg(width)
            .arg(height)
            .arg(QCoreApplication::translate("PassBit", reason))
            .toStdString());
}

struct PhotoSize {
    int Width = 0;
    int Height = 0;
};

PhotoSize SizeAt(const EditorPicture& picture, int dpi) {
    const PhotoSize size{MmToPixels(picture.PhotoWidthMm(), dpi),
                         MmToPixels(picture.PhotoHeightMm(), dpi)};
    if (size.Width <= 0 || size.Height <= 0)
        ThrowNotMade(size.Width, size.Height, QT_TRANSLATE_NOOP("PassBit", "ungültige Größe."));
    return size;
}

// Runs a resampling step; memory (or a worker thread) running short becomes
// the German error.
template <class Step> auto Resampling(PhotoSize size, Step step) {
    try {
        return step();
    } catch (const std::bad_alloc&) {
        ThrowNotMade(size.Width, size.Height, QT_TRANSLATE_NOOP("PassBit", "zu wenig Speicher."));
    } catch (const ResampleError&) {
        ThrowNotMade(size.Width, size.Height, QT_TRANSLATE_NOOP("PassBit", "zu wenig Speicher."));
    }
}

// The image placed on a photo of `size` pixels.
ImagePlacement PlacementOn(const EditorPicture& picture, PhotoSize size) {
    return PlaceImage(0, 0, size.Width, picture.PhotoWidthMm(), picture.State,
                      DibWidth(picture.CurrentDib), DibHeight(picture.CurrentDib));
}

// Resampled with a proper filter rather than drawn by nearest neighbour: the
// photo leaves the editor (file, sheet, printer), where a reduced portrait
// would alias and an enlarged one show blocks. Returns the part written;
// the rest of the target is left as it was.
PartRect DrawImage(const EditorPicture& picture, PhotoSize size, const ResampleTarget& target) {
    if (picture.CurrentDib.Bits == nullptr)
        return {};
    return Resampling(
        size, [&] { return ResampleInto(picture.CurrentDib, PlacementOn(picture, size), target); });
}

bool Turned(const EditorPicture& picture) {
    return picture.State.RotationDegrees != 0.0;
}

// The turned image into a target that is white already; the warp writes only
// the pixels the image covers.
void DrawTurnedPhoto(const EditorPicture& picture, PhotoSize size, const ResampleTarget& target) {
    if (picture.CurrentDib.Bits == nullptr)
        return;
    Resampling(size, [&] {
        ResampleTurnedInto(picture.CurrentDib, PlacementOn(picture, size),
                           picture.State.RotationDegrees, target,
                           {picture.TurnedPhotoCache, picture.ImageGeneration});
        return 0;
    });
}

// The turned photo for a device that takes DIB transfers only: rendered
// whole into a white record of its own and transferred.
void TransferTurnedImage(const EditorPicture& picture, PhotoSize size, HDC memory) {
    const DibOwner photo(newdib(size.Width, size.Height, 24, nullptr, 0));
    if (!photo)
        ThrowNotMade(size.Width, size.Height, QT_TRANSLATE_NOOP("PassBit", "zu wenig Speicher."));
    const TDib& record = photo.get();
    std::memset(record.Bits, 0xFF, std::size_t(record.LineBytes) * std::size_t(size.Height));
    DrawTurnedPhoto(picture, size,
                    {record.Bits, record.LineBytes, size.Width, size.Height, 3, true});
    if (SetDIBitsToDevice(memory, 0, 0, DWORD(size.Width), DWORD(size.Height), 0, 0, 0,
                          UINT(size.Height), record.Bits, record.Info, DIB_RGB_COLORS) == 0)
        ThrowNotMade(size.Width, size.Height,
                     QT_TRANSLATE_NOOP("PassBit", "das Bild konnte nicht übertragen werden."));
}

// A device that takes DIB transfers only (no raster to write in place): the
// part is resampled on its own and transferred.
void TransferImage(const EditorPicture& picture, PhotoSize size, HDC memory) {
    if (picture.CurrentDib.Bits == nullptr)
        return;
    if (Turned(picture)) {
        TransferTurnedImage(picture, size, memory);
        return;
    }
    const ResampledPart part = Resampling(size, [&] {
        return ResampleVisiblePart(picture.CurrentDib, PlacementOn(picture, size), size.Width,
                                   size.Height);
    });
    if (!part.empty() &&
        SetDIBitsToDevice(memory, part.Left, part.Top, DWORD(part.Width), DWORD(part.Height), 0, 0,
                          0, UINT(part.Height), part.Bits.get(), &part.Info, DIB_RGB_COLORS) == 0)
        ThrowNotMade(size.Width, size.Height,
                     QT_TRANSLATE_NOOP("PassBit", "das Bild konnte nicht übertragen werden."));
}

// A large record's rows come fresh from the system (the C library maps
// blocks of 32 MiB and more on their own) and are still untouched: on huge
// pages the first writes fault them in 2 MiB at a time instead of 4 KiB.
// Only advice; without it the memory is the same, only slower to touch.
void AdviseHugePages(const TDib& dib) {
#ifdef __linux__
    constexpr std::uintptr_t HugePage = std::uintptr_t(2) << 20;
    constexpr std::uintptr_t FreshFromTheSystem = std::uintptr_t(32) << 20;
    const std::uintptr_t bytes = std::uintptr_t(dib.LineBytes) * std::uintptr_t(DibHeight(dib));
    if (bytes < FreshFromTheSystem)
        return;
    const auto begin = reinterpret_cast<std::uintptr_t>(dib.Bits);
    const std::uintptr_t end = begin + bytes;
    const std::uintptr_t first = (begin + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t last = end & ~(HugePage - 1);
    if (last > first)
        (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)dib;
#endif
}

// White B, G, R bytes everywhere in a 24-bit record except in `part`.
void WhiteAround(const TDib& dib, const PartRect& part) {
    const int width = DibWidth(dib), height = DibHeight(dib);
    const auto white = [&](int storageRow, int from, int to) {
        if (from < to)
            std::memset(dib.Bits + std::ptrdiff_t(dib.LineBytes) * storageRow + 3 * from, 0xFF,
                        std::size_t(to - from) * 3);
    };
    for (int y = 0; y < height; ++y) {
        const int storageRow = height - 1 - y;
        if (part.empty() || y < part.Top || y >= part.Top + part.Height) {
            white(storageRow, 0, width);
        } else {
            white(storageRow, 0, part.Left);
            white(storageRow, part.Left + part.Width, width);
        }
    }
}

} // namespace

UniqueBitmap GetPassBit(const EditorPicture& picture, int dpi, HDC compatibleWith) {
    const PhotoSize size = SizeAt(picture, dpi);
    WindowDC display;
    if (compatibleWith == nullptr) {
        display = WindowDC(GetDesktopWindow());
        compatibleWith = display.get();
    }
    // Declared before the DC so that the DC, which may still hold it, dies first.
    // White all over from the start: the photo's background (a white pen and
    // brush over the whole bitmap) in the one fill a new bitmap gets anyway.
    UniqueBitmap bitmap(
        CreateFilledCompatibleBitmap(compatibleWith, size.Width, size.Height, RGB(255, 255, 255)));
    if (!bitmap)
        ThrowNotMade(size.Width, size.Height, QT_TRANSLATE_NOOP("PassBit", "zu wenig Speicher."));
    const UniqueDC memory(CreateCompatibleDC(compatibleWith));
    if (!memory)
        ThrowNotMade(size.Width, size.Height,
                     QT_TRANSLATE_NOOP("PassBit", "kein Gerätekontext verfügbar."));
    const SelectedBitmap selected(memory.get(), bitmap.get());
    const RasterAccess raster = MemoryRaster(memory.get());
    if (raster.pixels == nullptr) {
        TransferImage(picture, size, memory.get());
        return bitmap;
    }
    const ResampleTarget target{reinterpret_cast<std::uint8_t*>(raster.pixels),
                                raster.bytesPerLine,
                                raster.width,
                                raster.height,
                                4,
                                false};
    if (Turned(picture))
        DrawTurnedPhoto(picture, size, target);
    else
        DrawImage(picture, size, target);
    return bitmap;
}

namespace {

DibOwner PassDibOf(const EditorPicture& picture, PhotoSize size) {
    DibOwner dib(newdib(size.Width, size.Height, 24, nullptr, 0));
    if (!dib)
        ThrowNotMade(size.Width, size.Height, QT_TRANSLATE_NOOP("PassBit", "zu wenig Speicher."));
    AdviseHugePages(dib.get());
    const TDib& record = dib.get();
    if (Turned(picture)) {
        WhiteAround(record, {});
        DrawTurnedPhoto(picture, size,
                        {record.Bits, record.LineBytes, size.Width, size.Height, 3, true});
        return dib;
    }
    const PartRect part =
        DrawImage(picture, size, {record.Bits, record.LineBytes, size.Width, size.Height, 3, true});
    WhiteAround(record, part);
    return dib;
}

} // namespace

DibOwner GetPassDib(const EditorPicture& picture, int dpi) {
    return PassDibOf(picture, SizeAt(picture, dpi));
}

DibOwner GetPassDibOfSize(const EditorPicture& picture, int width, int height) {
    if (width <= 0 || height <= 0)
        ThrowNotMade(width, height, QT_TRANSLATE_NOOP("PassBit", "ungültige Größe."));
    return PassDibOf(picture, {width, height});
}

} // namespace pix
