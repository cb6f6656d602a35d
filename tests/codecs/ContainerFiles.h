// Box-structured files made by hand for the tests and benchmarks: minimal
// JPEG 2000 codestreams and .jp2 files around them, HEIF item boxes, and the
// two small hostile files whose containers once cost seconds and gigabytes.
#pragma once

#include <QByteArray>
#include <utility>
#include <vector>

namespace pix::test {

// A codestream's main header as far as OpenJPEG needs it, one empty
// tile-part and the end marker: SIZ of width x height in square tiles of
// tileSide, `components` 8-bit unsigned components; COD with no wavelet
// levels; QCD without quantisation.
QByteArray jpeg2000Codestream(quint32 width, quint32 height, quint32 tileSide, int components);

// The signature and file type boxes every .jp2 file starts with.
QByteArray jp2Preamble();
// Image header box for width x height and `components` 8-bit components.
QByteArray jp2ImageHeader(quint32 width, quint32 height, int components);
// Colour box ('colr') by enumerated space (16 sRGB, 17 grey, 18 sYCC).
QByteArray jp2EnumeratedColour(int space);
// `count` empty boxes.
QByteArray jp2EmptyBoxes(int count);
// A .jp2 file: preamble, the header box of headerChildren, the boxes
// `between`, the codestream box.
QByteArray jp2File(const QByteArray& headerChildren, const QByteArray& between,
                   const QByteArray& codestream);

// Some 870 bytes: 70 empty boxes, then a codestream of 255 x 255 one-pixel
// tiles of 48 components (OpenJPEG sets up 3 million tile components).
QByteArray jp2ManyTilesAfterEmptyBoxes();

// The file type box of a HEIC file.
QByteArray heifFileType();
// An item information entry (version 2) of item `id` and `type`.
QByteArray heifItemInfoEntry(quint32 id, const char* type);
// A version 1 item information box (32-bit count) of `count` entries.
QByteArray heifItemInfo(const QByteArray& entries, quint32 count);

// One item's location: construction method (0 in the file, 1 in 'idat') and
// extents (offset, length).
struct HeifItemExtents {
    quint32 id = 0;
    int method = 0;
    std::vector<std::pair<quint32, quint32>> extents;
};
// Version 1 item locations, 32-bit offsets and lengths, no base.
QByteArray heifItemLocations(const std::vector<HeifItemExtents>& items);

// `entries` grid entries all of item 1, whose data is `extents` one-byte
// extents cycling through a 1024 x 768 grid's description in 'idat'
// (2.6 MB for 99,000 entries of 65,535 extents).
QByteArray heifRepeatedGridEntries(int entries, int extents);

} // namespace pix::test
