// Byte strings of box-structured files (JPEG 2000, HEIF) built by hand in the
// tests: big-endian fields, boxes and full boxes around a payload.
#pragma once

#include <QByteArray>

namespace pix::test {

inline QByteArray bigEndian(quint64 value, int bytes) {
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

inline QByteArray box(const char* type, const QByteArray& payload) {
    return bigEndian(quint64(8 + payload.size()), 4) + QByteArray(type, 4) + payload;
}

// Version and flags (0), then the payload.
inline QByteArray fullBox(const char* type, int version, const QByteArray& payload) {
    return box(type, bigEndian(quint64(version), 1) + bigEndian(0, 3) + payload);
}

} // namespace pix::test
