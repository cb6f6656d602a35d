/*
 * Builds JPEG 2000 and HEIF byte sequences from nested boxes, without any image library. Small
 * functions each return one box or segment as bytes, and jp2File and heifRepeatedGridEntries join
 * them into whole files. Arguments are written as given and not checked against each other, so a
 * caller can build files whose parts disagree.
 */
#include "tests/codecs/ContainerFiles.h"

#include "tests/codecs/BoxBytes.h"

namespace pix::test {

QByteArray jpeg2000Codestream(quint32 width, quint32 height, quint32 tileSide, int components) {
    QByteArray siz = bigEndian(0, 2) + bigEndian(width, 4) + bigEndian(height, 4) +
                     bigEndian(0, 8) + bigEndian(tileSide, 4) + bigEndian(tileSide, 4) +
                     bigEndian(0, 8) + bigEndian(quint64(components), 2);
    for (int c = 0; c < components; ++c)
        siz += QByteArray::fromHex("070101"); // 8 bits unsigned, not sub-sampled
    // Style, progression, one layer, no colour transform; no wavelet levels,
    // 64 x 64 code-blocks, reversible.
    const QByteArray cod = QByteArray::fromHex("0000000100000404"
                                               "0001");
    const QByteArray qcd = QByteArray::fromHex("4040"); // no quantisation, one band
    // A segment's length counts its own two bytes but not the marker: three components make an SIZ
    // body of 45 bytes and a stated length of 47.
    auto segment = [](const char* marker, const QByteArray& body) {
        return QByteArray::fromHex(marker) + bigEndian(quint64(body.size() + 2), 2) + body;
    };
    return QByteArray::fromHex("ff4f") + segment("ff51", siz) + segment("ff52", cod) +
           segment("ff5c", qcd) + segment("ff90", QByteArray::fromHex("0000000000000001")) +
           QByteArray::fromHex("ff93ffd9");
}

QByteArray jp2Preamble() {
    return box("jP  ", QByteArray::fromHex("0d0a870a")) +
           box("ftyp", QByteArray("jp2 ") + bigEndian(0, 4) + "jp2 ");
}

QByteArray jp2ImageHeader(quint32 width, quint32 height, int components) {
    // Height comes before width here, the reverse of the order in SIZ.
    return box("ihdr", bigEndian(height, 4) + bigEndian(width, 4) +
                           bigEndian(quint64(components), 2) + QByteArray::fromHex("07070000"));
}

QByteArray jp2EnumeratedColour(int space) {
    return box("colr", QByteArray::fromHex("010000") + bigEndian(quint64(space), 4));
}

QByteArray jp2EmptyBoxes(int count) {
    QByteArray boxes;
    for (int i = 0; i < count; ++i)
        boxes += box("free", {});
    return boxes;
}

QByteArray jp2File(const QByteArray& headerChildren, const QByteArray& between,
                   const QByteArray& codestream) {
    return jp2Preamble() + box("jp2h", headerChildren) + between + box("jp2c", codestream);
}

// With a tile side of 1 there are 255 * 255 = 65,025 tiles, times 48 components 3,121,200. The
// empty boxes take 560 of the file's bytes.
QByteArray jp2ManyTilesAfterEmptyBoxes() {
    return jp2File(jp2ImageHeader(255, 255, 48) + jp2EnumeratedColour(17), jp2EmptyBoxes(70),
                   jpeg2000Codestream(255, 255, 1, 48));
}

QByteArray heifFileType() {
    return box("ftyp", QByteArray("heic") + bigEndian(0, 4) + "mif1heic");
}

QByteArray heifItemInfoEntry(quint32 id, const char* type) {
    // The id has 16 bits, and type must supply four characters. The closing zero byte is an empty
    // item name.
    return fullBox("infe", 2,
                   bigEndian(id, 2) + bigEndian(0, 2) + QByteArray(type, 4) + QByteArray(1, '\0'));
}

QByteArray heifItemInfo(const QByteArray& entries, quint32 count) {
    return fullBox("iinf", 1, bigEndian(count, 4) + entries);
}

QByteArray heifItemLocations(const std::vector<HeifItemExtents>& items) {
    QByteArray entries;
    for (const HeifItemExtents& item : items) {
        entries += bigEndian(item.id, 2) + bigEndian(quint64(item.method), 2) + bigEndian(0, 2) +
                   bigEndian(quint64(item.extents.size()), 2);
        for (const auto& [offset, length] : item.extents)
            entries += bigEndian(offset, 4) + bigEndian(length, 4);
    }
    // The digits of 0x4400 give the byte widths of offset, length, base offset and index. They
    // must agree with the 4-byte values written above.
    return fullBox("iloc", 1, bigEndian(0x4400, 2) + bigEndian(quint64(items.size()), 2) + entries);
}

QByteArray heifRepeatedGridEntries(int entries, int extents) {
    const QByteArray description = QByteArray::fromHex("0000000004000300");
    const QByteArray entry = heifItemInfoEntry(1, "grid");
    QByteArray infe;
    infe.reserve(entry.size() * entries);
    for (int i = 0; i < entries; ++i)
        infe += entry;
    HeifItemExtents grid{1, 1, {}};
    // Offsets run 0 to 7 and start over, so 65,535 extents describe an item of 65,535 bytes drawn
    // from only 8 stored ones.
    for (int e = 0; e < extents; ++e)
        grid.extents.push_back({quint32(e % description.size()), 1});
    return heifFileType() + fullBox("meta", 0,
                                    heifItemInfo(infe, quint32(entries)) +
                                        heifItemLocations({grid}) + box("idat", description));
}

} // namespace pix::test
