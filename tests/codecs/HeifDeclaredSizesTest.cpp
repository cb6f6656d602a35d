// The picture sizes a HEIF file declares besides its primary image's: HEVC
// sequence parameter sets parsed from hand-made and real byte strings,
// 'hvcC' records, grids and overlays found by the box walk in small files
// built here, hostile box structures refused, and two small files whose
// primary image is tiny but whose tile would take gigabytes (one from our
// fuzzer) refused by OpenDib without a large allocation.
#include "platform/pelmora/HeifDeclaredSizes.h"

#include "platform/pelmora/HevcParameterSets.h"
#include "tests/codecs/BoxBytes.h"
#include "tests/codecs/FormatTestSupport.h"
#include "tests/support/TestPaths.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pix::test {
namespace {

using detail::HeifDeclaredSizes;
using detail::HvccLumaSizes;
using detail::PictureSize;
using detail::SpsLumaSize;

std::vector<std::uint8_t> bytesOf(const QByteArray& bytes) {
    return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> hex(const char* digits) {
    return bytesOf(QByteArray::fromHex(digits));
}

// The SPS of a 64 x 48 image written by libheif's HEVC encoder (x265 codes
// whole 64-row blocks, so it declares 64 x 64); emulation-prevention bytes
// in its profile's constraint flags.
constexpr const char* kRealSps =
    "42010103700000030090000003000003001ea020810596eae4a6b9b81010302000000300200000030021";
// The whole 'hvcC' record of that file: VPS, SPS and PPS arrays.
constexpr const char* kRealHvcc =
    "0103700000000000000000001ef000fcfdf8f800000f03200001001840010c01ffff03700000030090000003"
    "000003001eba0240210001002a42010103700000030090000003000003001ea020810596eae4a6b9b8101030"
    "200000030020000003002122000100064401c173c089";

struct SpsCase {
    const char* what;
    std::vector<std::uint8_t> nal;
    std::optional<PictureSize> expected;
};

TEST(HevcParameterSets, SpsPictureSizeOrRefusal) {
    const std::vector<std::uint8_t> real = hex(kRealSps);
    const std::vector<SpsCase> cases = {
        {"real SPS from libheif's encoder", real, PictureSize{64, 64}},
        {"real SPS cut just after the height",
         {real.begin(), real.begin() + 22},
         PictureSize{64, 64}},
        {"real SPS cut inside the height", {real.begin(), real.begin() + 21}, std::nullopt},
        {"real SPS cut inside the profile", {real.begin(), real.begin() + 20}, std::nullopt},
        {"three sub-layers: the first with profile and level, the second level only",
         hex("42010501600000030090000003000003005dd0000160000003000003000003000003005a5aa003c08010e"
             "40002"),
         PictureSize{1920, 1080}},
        {"4:4:4 with the separate colour plane flag",
         hex("42010101600000030090000003000003005d92003e84005dc80004"), PictureSize{4000, 3000}},
        {"31 leading zeros with an emulation-prevention byte among them",
         hex("42010101600000030090000003000003005da0000003001fffffffe80002"),
         PictureSize{4294967294, 1}},
        {"emulation-prevention byte inside the width's code",
         hex("42010101600000030090000003000003005da000001000000301100008"),
         PictureSize{8388607, 16}},
        {"32 leading zeros",
         hex("42010101600000030090000003000003005da0000003000003000003000a000080"), std::nullopt},
        {"chroma_format_idc 4", hex("42010101600000030090000003000003005d940820c40002"),
         std::nullopt},
        {"a picture parameter set, not a sequence one", hex("4401c173c089"), std::nullopt},
        {"NAL unit header only", hex("4201"), std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    for (const SpsCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SpsLumaSize(c.nal), c.expected);
    }
}

struct HvccCase {
    const char* what;
    std::vector<std::uint8_t> record;
    bool parses;
    std::vector<PictureSize> expected;
};

TEST(HevcParameterSets, HvccRecordSizesOrRefusal) {
    const std::vector<std::uint8_t> real = hex(kRealHvcc);
    std::vector<std::uint8_t> spsAsPps = real;
    spsAsPps[0x34] = 0x22; // the SPS array's type byte: NAL unit type 34
    ASSERT_EQ(real[0x34], 0x21);
    std::vector<std::uint8_t> fourArrays = real;
    fourArrays[22] = 4;
    std::vector<std::uint8_t> noArrays(real.begin(), real.begin() + 23);
    noArrays[22] = 0;
    // One array holding the SPS with 32 leading zeros in its width.
    std::vector<std::uint8_t> badSps(real.begin(), real.begin() + 22);
    const std::vector<std::uint8_t> tail =
        hex("01a100010021"
            "42010101600000030090000003000003005da0000003000003000003000a000080");
    badSps.insert(badSps.end(), tail.begin(), tail.end());
    const std::vector<HvccCase> cases = {
        {"real record", real, true, {{64, 64}}},
        {"SPS in an array labelled for picture parameter sets", spsAsPps, true, {{64, 64}}},
        {"no arrays", noArrays, true, {}},
        {"cut inside the SPS", {real.begin(), real.begin() + 70}, false, {}},
        {"one array more than there are", fourArrays, false, {}},
        {"fixed fields only", {real.begin(), real.begin() + 22}, false, {}},
        {"an SPS that does not parse", badSps, false, {}},
    };
    for (const HvccCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PictureSize> sizes;
        EXPECT_EQ(HvccLumaSizes(c.record, sizes), c.parses);
        if (c.parses) {
            EXPECT_EQ(sizes, c.expected);
        }
    }
}

// ---- box walk

QByteArray largeBox(const char* type, const QByteArray& payload) {
    return bigEndian(1, 4) + QByteArray(type, 4) + bigEndian(quint64(16 + payload.size()), 8) +
           payload;
}

const QByteArray kFtyp = box("ftyp", QByteArray("heic") + bigEndian(0, 4) + "mif1heic");

// An item information box of one version-2 entry.
QByteArray itemInfo(int id, const char* type) {
    return fullBox("iinf", 0,
                   bigEndian(1, 2) + fullBox("infe", 2,
                                             bigEndian(quint64(id), 2) + bigEndian(0, 2) +
                                                 QByteArray(type, 4) + QByteArray(1, '\0')));
}

// An item location box (version 1, 32-bit offsets and lengths, no base) with
// one item of one extent.
QByteArray itemLocation(int id, int method, quint64 offset, quint64 length) {
    return fullBox("iloc", 1,
                   bigEndian(0x4400, 2) + bigEndian(1, 2) + bigEndian(quint64(id), 2) +
                       bigEndian(quint64(method), 2) + bigEndian(0, 2) + bigEndian(1, 2) +
                       bigEndian(offset, 4) + bigEndian(length, 4));
}

// The same with one item of several extents, in the file (method 0).
QByteArray itemLocationExtents(int id, const std::vector<std::pair<quint64, quint64>>& extents) {
    QByteArray entries;
    for (const auto& [offset, length] : extents)
        entries += bigEndian(offset, 4) + bigEndian(length, 4);
    return fullBox("iloc", 1,
                   bigEndian(0x4400, 2) + bigEndian(1, 2) + bigEndian(quint64(id), 2) +
                       bigEndian(0, 2) + bigEndian(0, 2) + bigEndian(quint64(extents.size()), 2) +
                       entries);
}

QByteArray properties(const QByteArray& hvcc) {
    return box("iprp", box("ipco", box("hvcC", hvcc)));
}

const QByteArray kRealHvccBytes = QByteArray::fromHex(kRealHvcc);
// A grid's description: version 0, flags, one row and column, output size.
const QByteArray kGrid1024x768 = QByteArray::fromHex("0000000004000300");
const QByteArray kGrid32Bit = QByteArray::fromHex("00010000000186a000000003");
// An overlay's description: version 0, flags, four fill values, output size.
const QByteArray kOverlay = QByteArray::fromHex("0000ffff0000ffff0000"
                                                "1f400fa0");

// A file of one meta box: a grid item in 'idat', the real decoder configuration.
QByteArray gridFile(const QByteArray& description) {
    return kFtyp +
           fullBox("meta", 0,
                   itemInfo(7, "grid") + itemLocation(7, 1, 0, quint64(description.size())) +
                       box("idat", description) + properties(kRealHvccBytes));
}

// Walks the boxes of `bytes` written to a file.
bool declaredSizes(const QByteArray& bytes, std::vector<PictureSize>& sizes) {
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("datei.heic"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return false;
    out.close();
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        std::fopen(path.toUtf8().constData(), "rb"), &std::fclose);
    return HeifDeclaredSizes(file.get(), std::uint64_t(bytes.size()), sizes);
}

struct WalkCase {
    const char* what;
    QByteArray file;
    std::vector<PictureSize> expected;
};

TEST(HeifDeclaredSizes, GridOverlayAndParameterSetSizes) {
    // An overlay whose data starts after the header of the mdat box behind meta.
    auto overlayMeta = [](quint64 offset) {
        return fullBox("meta", 0,
                       itemInfo(3, "iovl") + itemLocation(3, 0, offset, quint64(kOverlay.size())) +
                           properties(kRealHvccBytes));
    };
    const QByteArray overlayInMdat =
        kFtyp + overlayMeta(quint64(kFtyp.size() + overlayMeta(0).size() + 8)) +
        box("mdat", kOverlay);
    const QByteArray gridMeta = gridFile(kGrid1024x768).mid(kFtyp.size() + 12);
    const std::vector<WalkCase> cases = {
        {"grid in idat, 16-bit sides", gridFile(kGrid1024x768), {{64, 64}, {1024, 768}}},
        {"grid in idat, 32-bit sides", gridFile(kGrid32Bit), {{64, 64}, {100000, 3}}},
        {"overlay in mdat", overlayInMdat, {{64, 64}, {8000, 4000}}},
        {"meta with a 64-bit size",
         kFtyp + largeBox("meta", bigEndian(0, 4) + gridMeta),
         {{64, 64}, {1024, 768}}},
        {"last box of size 0, up to the file's end",
         gridFile(kGrid1024x768) + bigEndian(0, 4) + "mdat" + QByteArray(100, '\x55'),
         {{64, 64}, {1024, 768}}},
        {"properties without items",
         kFtyp + fullBox("meta", 0, properties(kRealHvccBytes)),
         {{64, 64}}},
        {"no meta", kFtyp + box("mdat", QByteArray(40, '\0')), {}},
        // libheif stops at the first top-level box it cannot read, and so does the walk.
        {"trailing bytes after the last box",
         gridFile(kGrid1024x768) + QByteArray(4, '\x1e'),
         {{64, 64}, {1024, 768}}},
        {"meta past the file's end", gridFile(kGrid1024x768).chopped(1), {}},
        {"64-bit size past the file's end",
         kFtyp + bigEndian(1, 4) + "meta" + bigEndian(quint64(1) << 40, 8) + QByteArray(16, 0),
         {}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PictureSize> sizes;
        ASSERT_TRUE(declaredSizes(c.file, sizes));
        EXPECT_EQ(sizes, c.expected);
    }
}

TEST(HeifDeclaredSizes, HostileBoxesAreRefused) {
    const QByteArray intact = gridFile(kGrid1024x768);
    std::vector<PictureSize> ignored;
    ASSERT_TRUE(declaredSizes(intact, ignored));
    QByteArray ipcoPastIprp = intact;
    const qsizetype ipco = ipcoPastIprp.indexOf("ipco") - 4;
    ipcoPastIprp.replace(ipco, 4, bigEndian(quint64(kRealHvccBytes.size()) + 8 + 8 + 1, 4));
    QByteArray tinyBox = intact;
    tinyBox.replace(tinyBox.indexOf("hvcC") - 4, 4, bigEndian(4, 4));
    QByteArray nested = box("iprp", box("ipco", box("hvcC", kRealHvccBytes)));
    for (int i = 0; i < 6; ++i)
        nested = fullBox("meta", 0, nested);
    QByteArray manyBoxes = kFtyp;
    for (int i = 0; i < 100001; ++i)
        manyBoxes += box("free", {});
    const QByteArray outsideIdat = kFtyp + fullBox("meta", 0,
                                                   itemInfo(7, "grid") + itemLocation(7, 1, 4, 8) +
                                                       box("idat", kGrid1024x768));
    const QByteArray unlocated =
        kFtyp + fullBox("meta", 0, itemInfo(7, "grid") + box("idat", kGrid1024x768));
    const QByteArray badSpsRecord =
        kRealHvccBytes.left(22) +
        QByteArray::fromHex("01a100010021"
                            "42010101600000030090000003000003005da0000003000003000003000a000080");
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"ipco past the end of iprp", ipcoPastIprp},
        {"a box of 4 bytes", tinyBox},
        {"box header cut inside meta", kFtyp + fullBox("meta", 0, QByteArray::fromHex("000000"))},
        {"64-bit size past the end of meta",
         kFtyp + fullBox("meta", 0,
                         bigEndian(1, 4) + "iprp" + bigEndian(quint64(1) << 40, 8) +
                             QByteArray(16, 0))},
        {"meta inside meta six deep", kFtyp + nested},
        {"more than 100000 boxes", manyBoxes},
        {"grid data past the end of idat", outsideIdat},
        {"grid item without a location", unlocated},
        {"grid description cut before its height", gridFile(kGrid1024x768.left(6))},
        {"hvcC with an SPS that does not parse",
         kFtyp + fullBox("meta", 0, properties(badSpsRecord))},
    };
    for (const auto& [what, file] : cases) {
        SCOPED_TRACE(what);
        std::vector<PictureSize> sizes;
        EXPECT_FALSE(declaredSizes(file, sizes));
    }
}

// An HEVC item whose data in mdat is `data`, split into extents of at most
// `extentBytes`, with the real decoder configuration.
QByteArray codedItemFile(const QByteArray& data, int extentBytes) {
    auto file = [&](quint64 dataStart) {
        std::vector<std::pair<quint64, quint64>> extents;
        for (int at = 0; at < data.size(); at += extentBytes)
            extents.push_back({dataStart + quint64(at),
                               quint64(std::min<qsizetype>(extentBytes, data.size() - at))});
        return kFtyp +
               fullBox("meta", 0,
                       itemInfo(1, "hvc1") + itemLocationExtents(1, extents) +
                           properties(kRealHvccBytes)) +
               box("mdat", data);
    };
    return file(quint64(file(0).size() - data.size()));
}

QByteArray lengthPrefixed(const char* hexUnit) {
    const QByteArray unit = QByteArray::fromHex(hexUnit);
    return bigEndian(quint64(unit.size()), 4) + unit;
}

// An SPS among the item's own NAL units reaches the decoder as one in 'hvcC' does.
TEST(HeifDeclaredSizes, ParameterSetsInsideCodedItems) {
    const char* sps1080 = "42010501600000030090000003000003005dd000016000000300000300000300000300"
                          "5a5aa003c08010e40002";
    const char* slice = "2801af1380f56722";
    // An empty unit before the SPS does not end the scan.
    const QByteArray data =
        lengthPrefixed(slice) + bigEndian(0, 4) + lengthPrefixed(sps1080) + lengthPrefixed(slice);
    for (const int extentBytes : {int(data.size()), 7, 1}) {
        SCOPED_TRACE(extentBytes);
        std::vector<PictureSize> sizes;
        ASSERT_TRUE(declaredSizes(codedItemFile(data, extentBytes), sizes));
        EXPECT_EQ(sizes, (std::vector<PictureSize>{{64, 64}, {1920, 1080}}));
    }
    std::vector<PictureSize> sizes;
    EXPECT_TRUE(declaredSizes(codedItemFile(lengthPrefixed(slice), 64), sizes));
    EXPECT_EQ(sizes, (std::vector<PictureSize>{{64, 64}}));
    // An SPS whose length runs past the data counts as far as it goes.
    QByteArray cut = lengthPrefixed(sps1080);
    cut.replace(0, 4, bigEndian(4000, 4));
    sizes.clear();
    EXPECT_TRUE(declaredSizes(codedItemFile(cut, 64), sizes));
    EXPECT_EQ(sizes, (std::vector<PictureSize>{{64, 64}, {1920, 1080}}));
    sizes.clear();
    EXPECT_FALSE(declaredSizes(codedItemFile(cut.left(30), 64), sizes));
    EXPECT_FALSE(declaredSizes(
        codedItemFile(lengthPrefixed(slice) +
                          lengthPrefixed("42010101600000030090000003000003005da0000003000003000003"
                                         "000a000080"),
                      64),
        sizes));
}

// ---- whole files through OpenDib

QByteArray fixture(const char* name) {
    return readAll(fixtureDir() + QStringLiteral("/heif/") + QString::fromUtf8(name));
}

class HeifDeclaredSizesFile : public FormatFileTest {};

// Both files' primary image is a grid of one 64 x 48 or 24 x 16 picture.
// From our fuzzer: the grid's tile is an overlay whose canvas is 53952 x
// 62762 (3.4 GB). Made here from a libheif-encoded file: the tile's SPS
// declares 10000 x 10000 (the HEVC decoder's planes alone would be 150 MB).
TEST_F(HeifDeclaredSizesFile, TinyImagesWithHugeTilesAreRefusedCheaply) {
    const QByteArray overlay = fixture("heic-fuzz-overlay-tile-larger-than-image.heic");
    const QByteArray sps = fixture("heic-sps-larger-than-image.heic");
    ASSERT_EQ(overlay.size(), 529);
    ASSERT_EQ(sps.size(), 534);
    std::vector<PictureSize> sizes;
    ASSERT_TRUE(declaredSizes(overlay, sizes));
    EXPECT_EQ(sizes, (std::vector<PictureSize>{{64, 64}, {53952, 62762}, {24, 16}}));
    sizes.clear();
    ASSERT_TRUE(declaredSizes(sps, sizes));
    EXPECT_EQ(sizes, (std::vector<PictureSize>{{10000, 10000}, {64, 48}}));
    expectRefusedCheaply("fuzzed: overlay canvas of 53952 x 62762 as the grid's tile", overlay);
    expectRefusedCheaply("tile SPS of 10000 x 10000", sps);
}

} // namespace
} // namespace pix::test
