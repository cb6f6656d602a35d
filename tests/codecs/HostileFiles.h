// Broken and hostile image files made from real encoded ones: JPEG scans cut,
// patched or repeated, and PNG files with any header and image data.
#pragma once

#include <QByteArray>
#include <vector>

namespace pix::test {

// A scan of a JPEG file: its SOS marker's offset and the offset of the marker
// that ends its entropy-coded data.
struct JpegScanSpan {
    qsizetype start = 0;
    qsizetype end = 0;
};
std::vector<JpegScanSpan> jpegScans(const QByteArray& jpeg);

// The file with scan `index` written `copies` more times right after itself.
QByteArray withRepeatedScan(const QByteArray& jpeg, int index, int copies);

// The file up to the end of scan `index` (so the scans after it are missing),
// with or without the end-of-image marker.
QByteArray cutAfterScan(const QByteArray& jpeg, int index, bool keepEndMarker);

// The frame header's height and width replaced (big-endian, 16 bits each).
QByteArray withFrameSize(const QByteArray& jpeg, int width, int height);

// A PNG file of IHDR (width, height, bit depth, colour type, no interlace),
// one IDAT holding the zlib-compressed `raw` bytes, and IEND; CRCs correct.
QByteArray pngFile(quint32 width, quint32 height, int bitDepth, int colourType,
                   const QByteArray& raw);

} // namespace pix::test
