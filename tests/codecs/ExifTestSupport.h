// EXIF test data: APP1 payloads built byte by byte, and the stored picture a
// camera writes for an upright picture under each orientation value.
#pragma once

#include <QByteArray>
#include <QImage>

namespace pix::test {

// "Exif\0\0", a TIFF header in the given byte order and IFD0 with a Make
// entry followed by Orientation (SHORT, or LONG when asLong).
QByteArray exifPayload(int orientation, bool littleEndian, bool asLong = false);

// The stored pixels for an upright picture, by the EXIF definition of where
// the stored first row and first column lie in the upright picture.
QImage storedForOrientation(const QImage& upright, int orientation);

} // namespace pix::test
