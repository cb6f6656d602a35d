// Reading back what a save wrote: the resolution fields of BMP, PNG and JPEG
// files, and the pixels through the image library.
#pragma once

#include "platform/gdi/Gdi.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>

namespace pix::test {

enum class DensityUnit { None, PixelsPerMetre, DotsPerInch };

struct StoredResolution {
    std::int64_t X = 0;
    std::int64_t Y = 0;
    DensityUnit Unit = DensityUnit::None;
    bool Found = false;
};

// BMP: biXPelsPerMeter/biYPelsPerMeter. PNG: the pHYs chunk. JPEG: the JFIF
// APP0 density. Found is false for any other file or a missing field.
StoredResolution ReadStoredResolution(const QByteArray& file);

QByteArray ReadAll(const QString& path);
bool WriteAll(const QString& path, const QByteArray& bytes);

// The file decoded by OpenDib as an RGB32 image (null when unreadable).
QImage DecodeWithLibrary(const QString& path);

// A copy of a bitmap's pixels (RGB32).
QImage PixelsOfBitmap(HBITMAP bitmap);

// Largest difference of any colour channel between two images of equal size;
// -1 when the sizes differ.
int MaxChannelDifference(const QImage& a, const QImage& b);

bool RunningAsRoot();

} // namespace pix::test
