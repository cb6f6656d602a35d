/*
 * Builds EXIF payloads and the matching stored pictures without using the code under test, so that
 * the two can be checked against each other. A small writer appends numbers in the chosen byte
 * order, and the payload is put together from it strictly front to back. The pictures come from a
 * table of sides, looked up pixel by pixel.
 */
#include "tests/codecs/ExifTestSupport.h"

#include <cstdint>

namespace pix::test {

namespace {

class TiffBytes final {
public:
    explicit TiffBytes(bool little) : little_(little) {}
    // 0x0112 is written as 12 01 in little-endian order and as 01 12 in big-endian order.
    TiffBytes& u16(std::uint32_t v) {
        return little_ ? raw(v & 0xFF).raw(v >> 8) : raw(v >> 8).raw(v & 0xFF);
    }
    TiffBytes& u32(std::uint32_t v) {
        return little_ ? u16(v & 0xFFFF).u16(v >> 16) : u16(v >> 16).u16(v & 0xFFFF);
    }
    TiffBytes& raw(std::uint32_t byte) {
        data_.append(char(byte & 0xFF));
        return *this;
    }
    const QByteArray& data() const { return data_; }

private:
    bool little_;
    QByteArray data_;
};

} // namespace

QByteArray exifPayload(int orientation, bool littleEndian, bool asLong) {
    TiffBytes t(littleEndian);
    if (littleEndian)
        t.raw('I').raw('I');
    else
        t.raw('M').raw('M');
    // Offsets count from the TIFF header, not from "Exif", so 8 is payload position 14.
    t.u16(42).u32(8); // IFD0 right after the header
    t.u16(2);
    // Four bytes, the closing zero included, just fit in the entry's value field, so no offset is
    // needed. TIFF wants entries in ascending tag order, so Make comes before Orientation.
    t.u16(0x010F).u16(2).u32(4).raw('P').raw('i').raw('x').raw(0); // Make "Pix"
    // A SHORT fills the front of the 4-byte field and is padded behind: a big-endian 6 is 00 06 00
    // 00, but 00 00 00 06 as a LONG.
    if (asLong)
        t.u16(0x0112).u16(4).u32(1).u32(std::uint32_t(orientation));
    else
        t.u16(0x0112).u16(3).u32(1).u16(std::uint32_t(orientation)).u16(0);
    t.u32(0); // no next IFD
    // The explicit length keeps the two zero bytes, at which a plain C string would end.
    return QByteArray("Exif\0\0", 6) + t.data();
}

QImage storedForOrientation(const QImage& upright, int orientation) {
    // Upright side of the stored first row and of the stored first column.
    struct Sides {
        char row0, col0;
    };
    // Indexed by orientation; entry 0 repeats entry 1. Orientation 6 is {'R', 'T'}: the first
    // stored row is the right side and the first stored column the top.
    static constexpr Sides sides[9] = {{'T', 'L'}, {'T', 'L'}, {'T', 'R'}, {'B', 'R'}, {'B', 'L'},
                                       {'L', 'T'}, {'R', 'T'}, {'R', 'B'}, {'L', 'B'}};
    const Sides s = sides[orientation >= 1 && orientation <= 8 ? orientation : 1];
    const int w = upright.width(), h = upright.height();
    const bool across = s.row0 == 'L' || s.row0 == 'R'; // stored rows run down the picture
    const int sw = across ? h : w, sh = across ? w : h;
    QImage stored(sw, sh, QImage::Format_RGB888);
    for (int r = 0; r < sh; ++r)
        for (int c = 0; c < sw; ++c) {
            // For orientation 6 and a 5x3 picture, stored pixel (0, 0) comes from ux = 5 - 1 - 0 =
            // 4 and uy = 0, the top right corner.
            int ux = 0, uy = 0;
            if (across) {
                ux = s.row0 == 'L' ? r : w - 1 - r;
                uy = s.col0 == 'T' ? c : h - 1 - c;
            } else {
                uy = s.row0 == 'T' ? r : h - 1 - r;
                ux = s.col0 == 'L' ? c : w - 1 - c;
            }
            stored.setPixel(c, r, upright.pixel(ux, uy));
        }
    return stored;
}

} // namespace pix::test
