// The one walk over a JPEG 2000 file's boxes: codestream, channel boxes,
// resolution and colour boxes found wherever the boxes put them, broken and
// endless box structures refused with the walk's work counted; a tiny file
// whose codestream follows many empty boxes and claims 65,025 tiles of 48
// components refused cheaply; a bare codestream that leaves most tiles out
// read as OpenJPEG's own decoder reads it; a saved file's resolution read
// back into the record.
#include "platform/pelmora/Jp2Layout.h"

#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"
#include "tests/codecs/BoxBytes.h"
#include "tests/codecs/CodecTestSupport.h"
#include "tests/codecs/ContainerFiles.h"
#include "tests/codecs/FormatTestSupport.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace pix::test {
namespace {

using detail::Jp2Layout;

// A resolution box's fields: vertical, then horizontal numerator and
// denominator, then both exponents.
QByteArray resolution(const char* type, quint16 vn, quint16 vd, quint16 hn, quint16 hd, int ve,
                      int he) {
    return box(type, bigEndian(vn, 2) + bigEndian(vd, 2) + bigEndian(hn, 2) + bigEndian(hd, 2) +
                         char(ve) + char(he));
}

bool readLayout(const QByteArray& bytes, Jp2Layout& layout) {
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bild.jp2"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return false;
    out.close();
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        std::fopen(path.toUtf8().constData(), "rb"), &std::fclose);
    return detail::ReadJp2Layout(file.get(), std::uint64_t(bytes.size()), layout);
}

// What the walk is to find.
struct Found {
    bool bare = false;
    bool channelBoxes = false;
    std::int32_t horizontalPerMetre = 0;
    std::int32_t verticalPerMetre = 0;
    int colourMethod = 0;
    QByteArray profile = {}; // the ICC bytes at the layout's profile location
};

struct LayoutCase {
    const char* what;
    QByteArray file;
    Found found;
};

TEST(Jp2Layout, FindsWhatEveryCheckAndTheDecoderUse) {
    const QByteArray stream = jpeg2000Codestream(16, 8, 16, 3);
    const QByteArray header = jp2ImageHeader(16, 8, 3);
    const QByteArray profile("ICC-Profilbytes", 15);
    const QByteArray iccColour = box("colr", QByteArray::fromHex("020000") + profile);
    // 600 dpi as this program writes it; 300 / 150 dpi as 11811 / 5906 per metre.
    const QByteArray written = box("res ", resolution("resc", 3000, 127, 3000, 127, 3, 3) +
                                               resolution("resd", 3000, 127, 3000, 127, 3, 3));
    const QByteArray displayOnly = box("res ", resolution("resd", 5906, 1, 11811, 1, 0, 0));
    const QByteArray both = box("res ", resolution("resd", 1, 1, 1, 1, 0, 0) +
                                            resolution("resc", 59055, 10, 11811, 1, 0, 0));
    const std::vector<LayoutCase> cases = {
        {"bare codestream", stream, {.bare = true}},
        {"plain .jp2", jp2File(header + jp2EnumeratedColour(16), {}, stream), {.colourMethod = 1}},
        {"resolution as written here",
         jp2File(header + jp2EnumeratedColour(16) + written, {}, stream),
         {.horizontalPerMetre = 23622, .verticalPerMetre = 23622, .colourMethod = 1}},
        {"display resolution alone",
         jp2File(header + displayOnly, {}, stream),
         {.horizontalPerMetre = 11811, .verticalPerMetre = 5906}},
        {"capture resolution preferred to display",
         jp2File(header + both, {}, stream),
         {.horizontalPerMetre = 11811, .verticalPerMetre = 5906}},
        {"ICC profile",
         jp2File(header + iccColour + jp2EnumeratedColour(16), {}, stream),
         {.colourMethod = 2, .profile = profile}},
        {"channel definition",
         jp2File(header + box("cdef", bigEndian(0, 2)), {}, stream),
         {.channelBoxes = true}},
        {"palette and mapping",
         jp2File(header + box("pclr", bigEndian(0, 3)) + box("cmap", bigEndian(0, 4)), {}, stream),
         {.channelBoxes = true}},
        {"codestream after 70 empty boxes", jp2File(header, jp2EmptyBoxes(70), stream), {}},
        {"channel boxes and resolution after 500 empty boxes in the header",
         jp2File(header + jp2EmptyBoxes(500) + box("cdef", bigEndian(0, 2)) + written, {}, stream),
         {.channelBoxes = true, .horizontalPerMetre = 23622, .verticalPerMetre = 23622}},
        {"codestream box of length 0, up to the file's end",
         (jp2Preamble() + box("jp2h", header) + bigEndian(0, 4) + "jp2c" + stream),
         {}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        Jp2Layout layout;
        ASSERT_TRUE(readLayout(c.file, layout));
        const Found& f = c.found;
        EXPECT_EQ(layout.bare, f.bare);
        EXPECT_EQ(
            c.file.mid(qsizetype(layout.codestreamOffset), qsizetype(layout.codestreamLength)),
            stream);
        EXPECT_EQ(layout.hasChannelBoxes(), f.channelBoxes);
        EXPECT_EQ(layout.horizontalPerMetre(), f.horizontalPerMetre);
        EXPECT_EQ(layout.verticalPerMetre(), f.verticalPerMetre);
        EXPECT_EQ(layout.colourMethod, f.colourMethod);
        EXPECT_EQ(c.file.mid(qsizetype(layout.iccOffset), qsizetype(layout.iccLength)), f.profile);
        // One visit per box and nothing read twice.
        EXPECT_LE(layout.boxesVisited, std::uint64_t(c.file.size() / 8));
        EXPECT_LE(layout.bytesRead, std::uint64_t(c.file.size()));
    }
}

TEST(Jp2Layout, BrokenOrEndlessBoxStructuresAreRefused) {
    const QByteArray stream = jpeg2000Codestream(16, 8, 16, 3);
    const QByteArray header = jp2ImageHeader(16, 8, 3);
    QByteArray pastEnd = jp2File(header, box("xml ", "<a/>"), stream);
    pastEnd.replace(pastEnd.indexOf("xml ") - 4, 4, bigEndian(quint64(pastEnd.size()), 4));
    QByteArray childPastHeader = jp2File(header, {}, stream);
    childPastHeader.replace(childPastHeader.indexOf("ihdr") - 4, 4, bigEndian(40, 4));
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"no codestream box", jp2Preamble() + box("jp2h", header)},
        {"a box before the codestream past the file's end", pastEnd},
        {"a box of 4 bytes", jp2File(header, bigEndian(4, 4) + "free", stream)},
        {"a header child past the header box", childPastHeader},
        {"more box headers than the walk reads",
         jp2File(header, jp2EmptyBoxes(int(detail::kMaxJp2Boxes)), stream)},
        {"three bytes", QByteArray("\xFF\x4F\xFF", 3)},
    };
    for (const auto& [what, file] : cases) {
        SCOPED_TRACE(what);
        Jp2Layout layout;
        EXPECT_FALSE(readLayout(file, layout));
        EXPECT_LE(layout.boxesVisited, detail::kMaxJp2Boxes + 1);
    }
}

class Jp2Files : public FormatFileTest {};

// OpenJPEG sets up every tile and component while reading the main header
// (4.4 GB and seconds for this file); the codestream is found behind the
// empty boxes and its tiles checked against the file's size.
TEST_F(Jp2Files, ManyTilesBehindEmptyBoxesAreRefusedCheaply) {
    const QByteArray file = jp2ManyTilesAfterEmptyBoxes();
    ASSERT_LT(file.size(), 900);
    Jp2Layout layout;
    ASSERT_TRUE(readLayout(file, layout));
    EXPECT_EQ(layout.boxesVisited, 76u); // signature, type, header and its two, 70, codestream
    EXPECT_EQ(file.mid(qsizetype(layout.codestreamOffset), 4), QByteArray("\xFF\x4F\xFF\x51", 4));
    expectRefusedCheaply("65,025 tiles of 48 components after 70 empty boxes", file);
    expectRefusedCheaply("the same codestream bare", jpeg2000Codestream(255, 255, 1, 48));
}

// A bare codestream of 97 tiles of which only the first is in the file
// (328 bytes), luma and chroma sub-sampled across: OpenJPEG's decoder gives
// the missing tiles zero samples and takes the components as sYCC.
TEST_F(Jp2Files, CodestreamLeavingTilesOutReadsAsOpenJpegDecodesIt) {
    if (corpusDir().isEmpty())
        GTEST_SKIP() << "shared folder not found next to the project; skipped";
    const QString sample =
        QDir(corpusDir()).filePath(QStringLiteral("../samples/jpeg2000/issue726.j2k"));
    if (!QFile::exists(sample))
        GTEST_SKIP() << "sample " << sample.toStdString() << " not found; skipped";
    const OpenOutcome outcome = openPath(sample);
    ASSERT_TRUE(outcome.image);
    QString why;
    const QString decoded = path(QStringLiteral("kachel.ppm"));
    if (runTool("opj_decompress", {"-i", sample, "-o", decoded}, &why).isNull())
        FAIL() << why.toStdString();
    const QImage reference = QImage(decoded).convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(reference.size(), QSize(5, 12416));
    // The image starts at the odd grid column 123, which no sample of the
    // chroma (sub-sampled across) covers: OpenJPEG's decoder gives that
    // column chroma samples of 0, the reader the nearest ones. Every other
    // column is the same.
    const QRect covered(1, 0, reference.width() - 1, reference.height());
    EXPECT_EQ(firstDifference(reference.copy(covered), outcome.pixels.copy(covered)), "");
}

// The 'res ' box written with the file comes back as the record's
// resolution, as other formats' resolution does.
TEST_F(Jp2Files, SavedFileReopensWithItsResolution) {
    const QImage photo = photoLike(37, 23, 21);
    for (const int dpi : {300, 600, 4800}) {
        SCOPED_TRACE(dpi);
        const QString file = path(QStringLiteral("foto.jp2"));
        ASSERT_TRUE(save(photo, file, 12, dpi));
        const DibOwner dib(OpenDib(file.toUtf8().constData(), 0, nullptr));
        ASSERT_TRUE(dib.hasImage());
        const std::int32_t expected = std::int32_t(std::lround(dpi / 0.0254));
        EXPECT_EQ(dib.get().Info->bmiHeader.biXPelsPerMeter, expected);
        EXPECT_EQ(dib.get().Info->bmiHeader.biYPelsPerMeter, expected);
    }
}

} // namespace
} // namespace pix::test
