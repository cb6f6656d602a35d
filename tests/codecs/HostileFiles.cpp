/*
 * Builds damaged JPEG and made-up PNG byte strings for decoder tests. The JPEG helpers walk the
 * file marker by marker: jpegScans finds the scans, and the repeat and cut helpers slice the file
 * at the offsets it returns. withFrameSize does its own walk and patches a copy. PNG files are
 * assembled from nothing, with chunk lengths and CRCs computed from the data. No state is shared,
 * and inputs are left unchanged.
 */
#include "tests/codecs/HostileFiles.h"

#include <zlib.h>

namespace pix::test {

namespace {

quint8 byteAt(const QByteArray& bytes, qsizetype at) {
    return quint8(bytes[at]);
}

// Where the entropy-coded data that starts at `from` ends: the next 0xFF that
// is neither a stuffed zero nor a restart marker.
qsizetype entropyEnd(const QByteArray& jpeg, qsizetype from) {
    // The bound keeps a following byte readable; a lone 0xFF at the very end counts as data, so
    // the end is then the file size.
    for (qsizetype at = from; at + 1 < jpeg.size(); ++at) {
        if (byteAt(jpeg, at) != 0xFF)
            continue;
        const quint8 next = byteAt(jpeg, at + 1);
        if (next != 0x00 && (next < 0xD0 || next > 0xD7))
            return at;
    }
    return jpeg.size();
}

void appendBigEndian32(QByteArray& out, quint32 value) {
    out.append(char(value >> 24));
    out.append(char(value >> 16));
    out.append(char(value >> 8));
    out.append(char(value));
}

void appendChunk(QByteArray& out, const char* type, const QByteArray& data) {
    appendBigEndian32(out, quint32(data.size()));
    // A PNG CRC covers the type and the data but not the length, so those two are joined first.
    const QByteArray typed = QByteArray(type, 4) + data;
    out += typed;
    appendBigEndian32(out, quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()),
                                         uInt(typed.size()))));
}

} // namespace

std::vector<JpegScanSpan> jpegScans(const QByteArray& jpeg) {
    std::vector<JpegScanSpan> scans;
    qsizetype at = 2; // after SOI
    while (at + 4 <= jpeg.size() && byteAt(jpeg, at) == 0xFF) {
        const quint8 marker = byteAt(jpeg, at + 1);
        if (marker == 0xD9)
            break;
        // The length counts its own two bytes but not the marker, hence the steps of 2 + length.
        const qsizetype length = (qsizetype(byteAt(jpeg, at + 2)) << 8) | byteAt(jpeg, at + 3);
        if (marker == 0xDA) {
            // The SOS length covers only the scan header; the data after it has no length and must
            // be searched for the next marker.
            const qsizetype end = entropyEnd(jpeg, at + 2 + length);
            scans.push_back({at, end});
            at = end;
        } else {
            at += 2 + length;
        }
    }
    return scans;
}

QByteArray withRepeatedScan(const QByteArray& jpeg, int index, int copies) {
    // at() throws std::out_of_range when the file has no such scan; a negative index becomes a
    // huge one and throws too.
    const JpegScanSpan scan = jpegScans(jpeg).at(std::size_t(index));
    // The copy starts at the SOS marker, so each repeat brings its own scan header but no tables
    // that precede it.
    const QByteArray one = jpeg.mid(scan.start, scan.end - scan.start);
    QByteArray out = jpeg.left(scan.end);
    for (int i = 0; i < copies; ++i)
        out += one;
    return out + jpeg.mid(scan.end);
}

QByteArray cutAfterScan(const QByteArray& jpeg, int index, bool keepEndMarker) {
    const JpegScanSpan scan = jpegScans(jpeg).at(std::size_t(index));
    QByteArray out = jpeg.left(scan.end);
    if (keepEndMarker)
        out += QByteArray("\xFF\xD9", 2);
    return out;
}

QByteArray withFrameSize(const QByteArray& jpeg, int width, int height) {
    QByteArray out = jpeg;
    // A frame header is patched up to at + 8, so nine bytes must remain.
    for (qsizetype at = 2; at + 9 <= out.size();) {
        const quint8 marker = byteAt(out, at + 1);
        // Baseline, extended and progressive frames. Only the first is patched; without one the
        // copy comes back unchanged.
        if (marker >= 0xC0 && marker <= 0xC2) {
            out[at + 5] = char(height >> 8); // after marker, length and precision
            out[at + 6] = char(height);
            out[at + 7] = char(width >> 8);
            out[at + 8] = char(width);
            return out;
        }
        at += 2 + ((qsizetype(byteAt(out, at + 2)) << 8) | byteAt(out, at + 3));
    }
    return out;
}

QByteArray pngFile(quint32 width, quint32 height, int bitDepth, int colourType,
                   const QByteArray& raw) {
    // The explicit length takes exactly the eight signature bytes.
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBigEndian32(header, width);
    appendBigEndian32(header, height);
    header.append(char(bitDepth));
    header.append(char(colourType));
    header.append(QByteArray(3, '\0')); // deflate, adaptive filters, no interlace
    appendChunk(out, "IHDR", header);
    // compressBound gives the worst case; compress2 then overwrites packedSize with the real size,
    // to which the buffer is trimmed. `raw` is packed as it is, so it must already hold each row's
    // filter byte, and its size is not checked against the header.
    uLongf packedSize = compressBound(uLong(raw.size()));
    QByteArray packed(qsizetype(packedSize), '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()), 9);
    packed.resize(qsizetype(packedSize));
    appendChunk(out, "IDAT", packed);
    appendChunk(out, "IEND", {});
    return out;
}

} // namespace pix::test
