// The one walk over a HEIF file's boxes: items once each however many
// entries repeat them, their extents read once, the primary item, colour
// (with the place of an ICC profile), spatial extent and associations of
// the item properties, the item references; and a 2.6 MB file of 99,000 grid entries that all
// name one item of 65,535 extents, walked with its work counted and refused
// by OpenDib cheaply.
#include "platform/pelmora/HeifLayout.h"

#include "platform/pelmora/HeifDeclaredSizes.h"
#include "platform/pelmora/LegacyCodecSupport.h"
#include "tests/codecs/AllocationProbe.h"
#include "tests/codecs/BoxBytes.h"
#include "tests/codecs/ContainerFiles.h"
#include "tests/codecs/FormatTestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace pix::test {
namespace {

using detail::HeifLayout;
using detail::HeifMeta;
using detail::PictureSize;

const QByteArray kFtyp = heifFileType();

bool readLayout(const QByteArray& bytes, HeifLayout& layout, std::vector<PictureSize>* sizes) {
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("datei.heic"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return false;
    out.close();
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        std::fopen(path.toUtf8().constData(), "rb"), &std::fclose);
    const bool read = detail::ReadHeifLayout(file.get(), std::uint64_t(bytes.size()), layout);
    return read && (sizes == nullptr ||
                    detail::HeifDeclaredSizes(file.get(), std::uint64_t(bytes.size()), *sizes));
}

TEST(HeifLayout, EachItemOnceWithItsExtentsReadOnce) {
    const QByteArray file = heifRepeatedGridEntries(99000, 65535);
    ASSERT_GT(file.size(), 2500000);
    HeifLayout layout;
    std::vector<PictureSize> sizes;
    ASSERT_TRUE(readLayout(file, layout, &sizes));
    EXPECT_EQ(sizes, (std::vector<PictureSize>{{1024, 768}}));
    ASSERT_EQ(layout.metas.size(), 1u);
    const HeifMeta& meta = layout.metas.front();
    EXPECT_EQ(meta.items, (std::vector<detail::HeifItem>{{1, detail::fourCc("grid")}}));
    ASSERT_EQ(meta.locations.size(), 1u);
    EXPECT_EQ(meta.locations.front().extentCount, 65535u);
    EXPECT_EQ(meta.extents.size(), 65535u);
    // One entry per item information entry, location and extent; every byte
    // read once.
    EXPECT_EQ(layout.entriesVisited, 99000u + 1u + 65535u);
    EXPECT_LE(layout.bytesRead, std::uint64_t(file.size()));
}

TEST(HeifLayout, PropertiesPrimaryItemAndLocations) {
    const QByteArray profile("ICC-Profil", 10);
    const QByteArray properties =
        box("iprp",
            box("ipco", fullBox("ispe", 0, bigEndian(640, 4) + bigEndian(480, 4)) +
                            box("colr", QByteArray("nclx") + bigEndian(0x000100010180, 7)) +
                            box("colr", QByteArray("prof") + profile)) +
                // Item 2: property 1 essential, 3; item 5: property 2.
                fullBox("ipma", 0,
                        bigEndian(2, 4) + bigEndian(2, 2) + bigEndian(2, 1) + bigEndian(0x81, 1) +
                            bigEndian(3, 1) + bigEndian(5, 2) + bigEndian(1, 1) + bigEndian(2, 1)));
    const QByteArray meta = fullBox(
        "meta", 0,
        fullBox("pitm", 0, bigEndian(2, 2)) +
            heifItemInfo(heifItemInfoEntry(2, "hvc1") + heifItemInfoEntry(5, "Exif") +
                             heifItemInfoEntry(2, "hvc1"),
                         3) +
            // Item 5 located twice: the first location counts.
            heifItemLocations({{5, 0, {{0, 4}, {8, 4}}}, {2, 0, {{0, 0}}}, {5, 0, {{16, 1}}}}) +
            properties +
            // Item 7 derived from items 2 and 5.
            fullBox("iref", 0,
                    box("dimg",
                        bigEndian(7, 2) + bigEndian(2, 2) + bigEndian(2, 2) + bigEndian(5, 2))));
    const QByteArray file = kFtyp + meta;
    HeifLayout layout;
    ASSERT_TRUE(readLayout(file, layout, nullptr));
    ASSERT_EQ(layout.metas.size(), 1u);
    const HeifMeta& m = layout.metas.front();
    EXPECT_EQ(m.primaryItem, 2u);
    EXPECT_EQ(m.items, (std::vector<detail::HeifItem>{{2, detail::fourCc("hvc1")},
                                                      {5, detail::fourCc("Exif")}}));
    ASSERT_NE(m.locationOf(5), nullptr);
    EXPECT_EQ(m.locationOf(5)->extentCount, 2u);
    EXPECT_EQ(m.extents[m.locationOf(5)->firstExtent + 1].offset, 8u);
    ASSERT_NE(m.locationOf(2), nullptr);
    EXPECT_EQ(m.locationOf(3), nullptr);
    ASSERT_EQ(m.imageSizes.size(), 1u);
    EXPECT_EQ(m.imageSizes[0].index, 1u);
    EXPECT_EQ(m.imageSizes[0].size, (PictureSize{640, 480}));
    ASSERT_EQ(m.colours.size(), 2u);
    EXPECT_EQ(m.colours[0].index, 2u);
    EXPECT_EQ(m.colours[0].colourType, detail::fourCc("nclx"));
    EXPECT_EQ(m.colours[0].iccLength, 0u);
    EXPECT_EQ(m.colours[1].index, 3u);
    EXPECT_EQ(file.mid(qsizetype(m.colours[1].iccOffset), qsizetype(m.colours[1].iccLength)),
              profile);
    ASSERT_EQ(m.references.size(), 1u);
    EXPECT_EQ(m.references[0].type, detail::fourCc("dimg"));
    EXPECT_EQ(m.references[0].from, 7u);
    ASSERT_EQ(m.references[0].count, 2u);
    EXPECT_EQ(m.referencedItems[m.references[0].first], 2u);
    EXPECT_EQ(m.referencedItems[m.references[0].first + 1], 5u);
    ASSERT_EQ(m.associations.size(), 3u);
    EXPECT_EQ(m.associations[0].item, 2u);
    EXPECT_EQ(m.associations[0].property, 1u);
    EXPECT_TRUE(m.associations[0].essential);
    EXPECT_EQ(m.associations[1].property, 3u);
    EXPECT_FALSE(m.associations[1].essential);
    EXPECT_EQ(m.associations[2].item, 5u);
    EXPECT_EQ(m.associations[2].property, 2u);
}

// Property associations of one byte each: some 4 MB of them are more
// entries than the walk visits.
TEST(HeifLayout, WorkBeyondTheLimitsIsRefused) {
    auto associations = [](int items) {
        QByteArray entries;
        const QByteArray all = QByteArray(1, char(255)) + QByteArray(255, '\x01');
        for (int i = 0; i < items; ++i)
            entries += bigEndian(quint64(i + 1), 2) + all;
        return kFtyp +
               fullBox("meta", 0,
                       box("iprp", fullBox("ipma", 0, bigEndian(quint64(items), 4) + entries)));
    };
    const int items = int(detail::kMaxHeifEntries / 256) + 1;
    HeifLayout layout;
    EXPECT_TRUE(readLayout(associations(items - 2), layout, nullptr));
    EXPECT_FALSE(readLayout(associations(items), layout, nullptr));
    EXPECT_EQ(layout.entriesVisited, detail::kMaxHeifEntries + 1);
}

class HeifLayoutFile : public FormatFileTest {};

// Each entry once copied the item's 65,535 extents (1 MB): 99,000 copies,
// 14 s, though the resident set hardly grew.
TEST_F(HeifLayoutFile, RepeatedGridEntriesAreRefusedCheaply) {
    const QByteArray file = heifRepeatedGridEntries(99000, 65535);
    expectRefusedCheaply("99,000 grid entries naming one item of 65,535 extents", file);
    if (AllocationProbe::watchesRequests()) { // not under the sanitizers
        const OpenOutcome outcome = openBytes(file, QStringLiteral("gitter.heic"));
        EXPECT_LT(outcome.totalRequested, kLargeAllocation);
    }
}

} // namespace
} // namespace pix::test
