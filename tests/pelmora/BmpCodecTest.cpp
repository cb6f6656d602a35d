// BMP reading and writing on hand-made files: every header kind, depth and
// compression the reader takes, the files it refuses, and round trips.
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"
#include "tests/pelmora/DibTestSupport.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace pix {
namespace {

using test::BmpBytes;
using test::dibToImage;
using test::infoBmp;

// Takes the rows as one sees them, top row first, although most BMP files here store the bottom
// row first. There must be at least one row, and the first one sets the width for all.
QImage imageFromRows(const std::vector<std::vector<QRgb>>& topDownRows) {
    QImage image(int(topDownRows.front().size()), int(topDownRows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, topDownRows[std::size_t(y)][std::size_t(x)]);
    return image;
}

// qRgb sets the alpha to 255, and pixel() of an RGB32 image reports 255 as well, so whole values
// can be compared.
const QRgb K = qRgb(0, 0, 0), R = qRgb(255, 0, 0), G = qRgb(0, 255, 0), B = qRgb(0, 0, 255),
           W = qRgb(255, 255, 255);
const std::vector<std::uint32_t> kRGBW = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

struct DecodeCase {
    std::string name;
    // A function instead of the bytes themselves: the file is built when the test runs, not when
    // the table of cases is set up.
    std::function<QByteArray()> file;
    int bits; // depth of the decoded record
    QImage expected;
};

// GoogleTest finds this overload through the argument's namespace; without it a failing case would
// be printed as a dump of the object's raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

// 1-bit, OS/2 1.x core header with 3-byte colour entries.
QByteArray coreHeader1Bit() {
    BmpBytes b;
    // The file size field is left at 0, so the reader must not depend on it. The last field is the
    // pixel offset: 14 bytes of file header, 12 of core header and 6 for two colour entries.
    b.bytes({'B', 'M'}).u32(0).u32(0).u32(14 + 12 + 6);
    // The core header holds width and height as 16-bit fields, unlike the 32-bit fields of the
    // later headers.
    b.u32(12).u16(3).u16(2).u16(1).u16(1);
    b.bytes({0, 0, 255, 255, 0, 0}); // red, blue (B, G, R triples)
    // The highest bit is the leftmost pixel and a row is padded to 4 bytes. With entry 0 red and
    // entry 1 blue, bits 1 0 1 read as blue, red, blue.
    b.bytes({0b10100000, 0, 0, 0});  // bottom row: 1 0 1
    b.bytes({0b01000000, 0, 0, 0});  // top row: 0 1 0
    return b.data();
}

// 8-bit, OS/2 2.x header cut to 16 bytes.
QByteArray os2v2Header16() {
    BmpBytes b;
    b.bytes({'B', 'M'}).u32(0).u32(0).u32(14 + 16 + 8);
    // Header size 16, then 2 x 1 pixels, one plane, 8 bits. The header ends before the compression
    // field, so the reader has to assume uncompressed pixels and a default colour count.
    b.u32(16).u32(2).u32(1).u16(1).u16(8);
    b.u32(0x00FF00).u32(0xFFFFFF); // 4-byte entries; their count comes from the offset
    b.bytes({1, 0, 0, 0});
    return b.data();
}

// 16-bit 5-6-5 with the masks inside a V4 header.
QByteArray v4Bitfields565() {
    BmpBytes b;
    b.bytes({'B', 'M'}).u32(0).u32(0).u32(14 + 108);
    // 16 bytes up to the bit count, compression 3 (bit fields) and five zero fields make 40 bytes,
    // which is where the masks of a V4 header begin.
    b.u32(108).u32(3).u32(1).u16(1).u16(16).u32(3).u32(0).u32(0).u32(0).u32(0).u32(0);
    // Four masks bring the header to 56 bytes, and zeros fill it up to the declared 108.
    b.u32(0xF800).u32(0x07E0).u32(0x001F).u32(0).zeros(108 - 56);
    // Three pixels of 2 bytes take 6 bytes; the last zero pads the row to 8.
    b.u16(0xF800).u16(0x07E0).u16(0xFFFF).u16(0);
    return b.data();
}

QByteArray topDown24() {
    // Rows as stored: the first is the top one.
    const QByteArray pixels = QByteArray::fromHex("0000ff00ff00"
                                                  "0000"
                                                  "ff0000ffffff"
                                                  "0000");
    // The negative height marks the rows as stored from top to bottom. The decoded record must
    // still be bottom-up, so the reader has to turn them over.
    return infoBmp(2, -2, 24, 0, {}, pixels);
}

QByteArray rle8DeltaEolEob() {
    // A pair is a count and a value; a count of 0 introduces an escape: 00 ends the line, 01 ends
    // the bitmap, 02 skips by the two bytes that follow, and 3 or more announces that many literal
    // values, padded to an even length. Pixels that no code touches are expected as entry 0,
    // black, such as the fourth one of row 0.
    const QByteArray rle = QByteArray::fromHex("0301"
                                               "0000" // row 0: 1 1 1, end of line
                                               "000302030100"
                                               "0000" // row 1: absolute 2 3 1 + pad
                                               "00020200"
                                               "0201"
                                               "0001"); // row 2: skip 2, 1 1, end
    return infoBmp(4, 3, 8, 1, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}, rle);
}

QByteArray rle4Absolute() {
    // A run alternates between the two halves of its value byte, so 05 12 gives 1 2 1 2 1. The
    // absolute block of three values fills 34 50, where the last half byte is unused; two bytes
    // are already even, so no pad byte follows.
    const QByteArray rle = QByteArray::fromHex("0512"
                                               "0000" // row 0: 1 2 1 2 1
                                               "00033450"
                                               "0266" // row 1: absolute 3 4 5, run 6 6
                                               "0001");
    std::vector<std::uint32_t> colors(16);
    // Entry i becomes a grey of i * 16 in each channel, so a decoded colour shows its index
    // directly: entry 3 is 0x303030.
    for (std::uint32_t i = 0; i < 16; ++i)
        colors[i] = i * 0x101010;
    return infoBmp(5, 2, 4, 2, colors, rle);
}

// The run of 255 pixels must stop at the third one and not spill into the row above, which is
// expected to remain entry 0.
QByteArray rle8ClippedAndCut() {
    // A run far past the right edge, then the data ends without end-of-bitmap.
    return infoBmp(3, 2, 8, 1, {0x000000, 0xFF0000},
                   QByteArray::fromHex("ff01"
                                       "00"));
}

QByteArray bitfields231() {
    // 16 bits: blue 1 bit, green 3 bits, red 2 bits; the largest value of each is 255.
    BmpBytes b;
    // With a 40-byte header the three masks lie behind it, which moves the pixels back by 12
    // bytes.
    b.bytes({'B', 'M'}).u32(0).u32(0).u32(14 + 40 + 12);
    b.u32(40).u32(3).u32(1).u16(1).u16(16).u32(3).u32(0).u32(0).u32(0).u32(0).u32(0);
    b.u32(0x30).u32(0x0E).u32(0x01);
    // 0x30 sets both red bits, 3 of 3, and has to become 255; plain shifting to the top of a byte
    // would give just 192. 0x3F sets the bits of all three channels and gives white.
    b.u16(0x30).u16(0x0E).u16(0x3F).u16(0);
    return b.data();
}

QByteArray alphaBitfieldsAfterInfo() {
    BmpBytes b;
    b.bytes({'B', 'M'}).u32(0).u32(0).u32(14 + 40 + 16);
    // Compression 6 announces four masks, the fourth for alpha, hence the 16 bytes added to the
    // offset.
    b.u32(40).u32(2).u32(1).u16(1).u16(32).u32(6).u32(0).u32(0).u32(0).u32(0).u32(0);
    b.u32(0x000000FF).u32(0x0000FF00).u32(0x00FF0000).u32(0xFF000000); // R G B A
    // Alpha is 0x80 in the first pixel and 0x7F in the second. The expected colours are full red
    // and green, so alpha is dropped and not blended in.
    b.u32(0x800000FF).u32(0x7F00FF00);
    return b.data();
}

QByteArray paletteCutByOffset() {
    // 8 bits, 256 entries declared, but the pixels start after two of them.
    BmpBytes b;
    b.bytes({'B', 'M'}).u32(0).u32(0).u32(14 + 40 + 8);
    // A colours-used field of 0 means the full 256 entries for 8 bits. The offset above leaves
    // room for 8 bytes, that is two entries.
    b.u32(40).u32(3).u32(1).u16(1).u16(8).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
    b.u32(0xFF0000).u32(0xFFFFFF);
    b.bytes({1, 0, 1, 0});
    // Makes the file long enough for a full table, so a reader that ignored the offset would not
    // simply hit the end of the file but show wrong pixels.
    b.zeros(1024); // the rest of the declared table would lie here
    return b.data();
}

QByteArray clrUsedTwo() {
    // The final argument is the colours-used field. Index 1 comes first in the row, so red stands
    // left of green.
    return infoBmp(2, 1, 8, 0, {0x00FF00, 0xFF0000}, QByteArray::fromHex("01000000"), 2);
}

QByteArray twoBitWidened() {
    // 2 bits a pixel, 5 pixels: 3 2 1 0 3.
    return infoBmp(5, 1, 2, 0, {0x000000, 0x0000FF, 0x00FF00, 0xFF0000},
                   QByteArray::fromHex("e4c00000"));
}

QByteArray offsetWithGap() {
    BmpBytes b;
    // The gap of 7 bytes is no multiple of 4, so the pixels start at the odd offset 61 and cannot
    // be found by aligning the end of the header.
    b.bytes({'B', 'M'}).u32(0).u32(0).u32(14 + 40 + 7);
    b.u32(40).u32(1).u32(1).u16(1).u16(24).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
    b.bytes({9, 9, 9, 9, 9, 9, 9}); // unused bytes before the pixels
    b.bytes({0, 255, 0, 0});
    return b.data();
}

QByteArray lastRowUnpadded() {
    // Each row is 3 bytes plus 1 of padding. The second row lacks its padding byte, so the data is
    // 7 bytes long instead of 8, yet no pixel is missing.
    QByteArray pixels = QByteArray::fromHex("ff0000"
                                            "00"
                                            "0000ff");
    return infoBmp(1, 2, 24, 0, {}, pixels);
}

QByteArray rgb32Default() {
    // The fourth bytes differ, 80 and 00, and neither may change the colour.
    return infoBmp(2, 1, 32, 0, {},
                   QByteArray::fromHex("0000ff80"
                                       "ffffff00"));
}

QByteArray rgb16Default555() {
    // The words are little-endian: 00 7C is 0x7C00, the five red bits, and FF 7F is 0x7FFF, all
    // fifteen colour bits.
    return infoBmp(2, 1, 16, 0, {},
                   QByteArray::fromHex("007c"
                                       "ff7f"));
}

class BmpDecode : public ::testing::TestWithParam<DecodeCase> {
protected:
    QTemporaryDir dir_;
};

TEST_P(BmpDecode, MatchesTheImageDrawnByHand) {
    const DecodeCase& c = GetParam();
    ASSERT_TRUE(dir_.isValid());
    // Compared again after the inner block, whose end destroys the owner; a buffer left over from
    // decoding would show in the count.
    const long live = LiveDibCount();
    {
        DibOwner dib(test::openBytes(dir_.filePath("case.bmp"), c.file()));
        ASSERT_TRUE(dib) << c.name;
        EXPECT_EQ(dib.get().Info->bmiHeader.biBitCount, c.bits);
        EXPECT_GT(dib.get().Info->bmiHeader.biHeight, 0) << "records are bottom-up";
        const QImage got = dibToImage(dib.get());
        // Must stop the test on a mismatch, since the loop reads both images at the same
        // coordinates.
        ASSERT_EQ(got.size(), c.expected.size());
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x)
                EXPECT_EQ(got.pixel(x, y), c.expected.pixel(x, y))
                    << "at " << x << "," << y << " (top row 0)";
        if (c.bits <= 8) {
            EXPECT_EQ(dib.get().UsesPalette, 1);
            EXPECT_NE(dib.get().Palette, nullptr);
        }
    }
    EXPECT_EQ(LiveDibCount(), live);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, BmpDecode,
    ::testing::Values(
        DecodeCase{"CoreHeader1Bit", coreHeader1Bit, 1, imageFromRows({{R, B, R}, {B, R, B}})},
        DecodeCase{"Os2v2Header16Bytes", os2v2Header16, 8, imageFromRows({{W, G}})},
        DecodeCase{"V4Bitfields565", v4Bitfields565, 24, imageFromRows({{R, G, W}})},
        DecodeCase{"TopDown24", topDown24, 24, imageFromRows({{R, G}, {B, W}})},
        DecodeCase{"Rle8DeltaEndOfLineEndOfBitmap", rle8DeltaEolEob, 8,
                   imageFromRows({{K, K, R, R}, {G, B, R, K}, {R, R, R, K}})},
        DecodeCase{
            "Rle4AbsoluteOddCount", rle4Absolute, 4,
            imageFromRows({{qRgb(0x30, 0x30, 0x30), qRgb(0x40, 0x40, 0x40), qRgb(0x50, 0x50, 0x50),
                            qRgb(0x60, 0x60, 0x60), qRgb(0x60, 0x60, 0x60)},
                           {qRgb(0x10, 0x10, 0x10), qRgb(0x20, 0x20, 0x20), qRgb(0x10, 0x10, 0x10),
                            qRgb(0x20, 0x20, 0x20), qRgb(0x10, 0x10, 0x10)}})},
        DecodeCase{"Rle8RunClippedAndDataCut", rle8ClippedAndCut, 8,
                   imageFromRows({{K, K, K}, {R, R, R}})},
        DecodeCase{"Bitfields231ScaleToFullRange", bitfields231, 24, imageFromRows({{R, G, W}})},
        DecodeCase{"AlphaBitfieldsAfterInfoHeader", alphaBitfieldsAfterInfo, 24,
                   imageFromRows({{R, G}})},
        DecodeCase{"PaletteCutByPixelOffset", paletteCutByOffset, 8, imageFromRows({{W, R, W}})},
        DecodeCase{"ClrUsedTwoEntries", clrUsedTwo, 8, imageFromRows({{R, G}})},
        DecodeCase{"TwoBitsWidenedToFour", twoBitWidened, 4, imageFromRows({{R, G, B, K, R}})},
        DecodeCase{"PixelOffsetAfterAGap", offsetWithGap, 24, imageFromRows({{G}})},
        DecodeCase{"LastRowWithoutPadding", lastRowUnpadded, 24, imageFromRows({{R}, {B}})},
        DecodeCase{"Rgb32IgnoresFourthByte", rgb32Default, 24, imageFromRows({{R, W}})},
        DecodeCase{"Rgb16Default555", rgb16Default555, 24, imageFromRows({{R, W}})}),
    [](const auto& testInfo) { return testInfo.param.name; });

struct RefusedCase {
    std::string name;
    // Run inside the test body, so a case can also change the size limit just before its file is
    // opened.
    std::function<QByteArray()> file;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes the bytes by value and returns the changed copy, so calls can be nested. The offset counts
// from the start of the file and the value is stored low byte first.
QByteArray withField16(QByteArray bytes, int offset, std::uint16_t v) {
    bytes[offset] = char(v & 0xFF);
    bytes[offset + 1] = char(v >> 8);
    return bytes;
}
QByteArray withField32(QByteArray bytes, int offset, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((v >> (8 * i)) & 0xFF);
    return bytes;
}
// A valid file of 70 bytes that the cases below damage in one or two places: pixel offset at 10,
// header size at 14, width at 18, height at 22, planes at 26, bit count at 28, compression at 30.
// Each row is 6 bytes of pixels and 2 of padding.
QByteArray plain24() {
    return infoBmp(2, 2, 24, 0, {}, QByteArray(16, '\x40'));
}

class BmpRefused : public ::testing::TestWithParam<RefusedCase> {
protected:
    // The limit outlives a single test. Two cases lower it, and without this reset later tests
    // would have their images refused.
    void TearDown() override { SetMaxImageBytes(std::size_t{1} << 30); }
    QTemporaryDir dir_;
};

TEST_P(BmpRefused, GivesNoImageAndKeepsNothing) {
    const long live = LiveDibCount();
    // Kept as a plain record without an owner, since a refused file must leave nothing to free.
    const TDib dib = test::openBytes(dir_.filePath("bad.bmp"), GetParam().file());
    EXPECT_EQ(dib.Bits, nullptr);
    EXPECT_EQ(LiveDibCount(), live);
}

INSTANTIATE_TEST_SUITE_P(
    BadFiles, BmpRefused,
    ::testing::Values(
        RefusedCase{"TruncatedPixels",
                    [] {
                        // Keeps 10 of the 16 pixel bytes, so the second row has 2 of the 6 it
                        // needs. This differs from LastRowWithoutPadding, where just the padding
                        // is absent.
                        return plain24().left(14 + 40 + 10);
                    }},
        RefusedCase{"OnlyFileHeader",
                    [] {
                        return plain24().left(14);
                    }},
        RefusedCase{"Empty",
                    [] {
                        return QByteArray();
                    }},
        RefusedCase{"NotABitmap",
                    [] {
                        return QByteArray("GIF89a......................");
                    }},
        RefusedCase{"ZeroWidth",
                    [] {
                        return withField32(plain24(), 18, 0);
                    }},
        RefusedCase{"NegativeWidth",
                    [] {
                        // As a signed number this is -2. A negative height has a meaning, top-down
                        // rows, but a negative width has none.
                        return withField32(plain24(), 18, 0xFFFFFFFE);
                    }},
        RefusedCase{"ZeroHeight",
                    [] {
                        return withField32(plain24(), 22, 0);
                    }},
        RefusedCase{"MinimumHeight",
                    [] {
                        // The smallest 32-bit number: its positive counterpart does not fit into
                        // 32 bits, so it cannot be turned round like other top-down heights.
                        return withField32(plain24(), 22, 0x80000000);
                    }},
        RefusedCase{"TwoPlanes",
                    [] {
                        return withField16(plain24(), 26, 2);
                    }},
        RefusedCase{"BitCount3",
                    [] {
                        return withField16(plain24(), 28, 3);
                    }},
        RefusedCase{"BitCount64",
                    [] {
                        return withField16(plain24(), 28, 64);
                    }},
        RefusedCase{"HeaderSize66",
                    [] {
                        return withField32(plain24(), 14, 66);
                    }},
        RefusedCase{"HeaderSize0",
                    [] {
                        return withField32(plain24(), 14, 0);
                    }},
        RefusedCase{"EmbeddedJpeg",
                    [] {
                        // Compression 4 stands for a JPEG stream inside the BMP file.
                        return withField32(plain24(), 30, 4);
                    }},
        RefusedCase{"UnknownCompression",
                    [] {
                        return withField32(plain24(), 30, 99);
                    }},
        RefusedCase{"Rle8At24Bits",
                    [] {
                        // Compression 1 is run-length coding for 8 bits a pixel and contradicts
                        // the 24 bits declared here.
                        return withField32(plain24(), 30, 1);
                    }},
        RefusedCase{"RleTopDown",
                    [] {
                        // 0xFFFFFFFD is -3. The skip and end-of-line codes move upwards, so
                        // run-length data is defined for bottom-up bitmaps alone.
                        return withField32(rle8DeltaEolEob(), 22, 0xFFFFFFFD);
                    }},
        RefusedCase{"PixelOffsetPastEnd",
                    [] {
                        return withField32(plain24(), 10, 5000);
                    }},
        RefusedCase{"PaletteLargerThanFile",
                    [] {
                        // Declares about 305 million colour entries, more than a gigabyte of
                        // table, in a file of 66 bytes.
                        return withField32(clrUsedTwo(), 46, 0x12341234);
                    }},
        RefusedCase{"HugeImageInTinyFile",
                    [] {
                        // 3,000,000 x 2,000,000 pixels at 3 bytes would be 18 terabytes; the
                        // header and the file length are enough to refuse it.
                        return withField32(withField32(plain24(), 18, 3000000), 22, 2000000);
                    }},
        RefusedCase{"WiderThanARowCanBe",
                    [] {
                        // A row would take 2,147,483,647 * 3 bytes, about 6.4 billion, which
                        // overflows a 32-bit row length.
                        return withField32(plain24(), 18, 0x7FFFFFFF);
                    }},
        RefusedCase{"AboveTheSizeLimit",
                    [] {
                        // Takes effect before decoding, because the file's bytes are built as an
                        // argument of openBytes. The image needs 32 bytes and the limit is 31, so
                        // the case sits right at the edge.
                        SetMaxImageBytes(4 * 8 - 1); // four rows of 8 bytes do not fit
                        return infoBmp(2, 4, 24, 0, {}, QByteArray(32, '\x40'));
                    }},
        RefusedCase{"RleAboveTheSizeLimit",
                    [] {
                        SetMaxImageBytes(1000);
                        // 1000 x 1000 pixels at 8 bits need a million bytes against a limit of
                        // 1000. Short run-length data is legal, so the file's length alone would
                        // not give this size away.
                        return withField32(withField32(rle8DeltaEolEob(), 18, 1000), 22, 1000);
                    }}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST(OpenDibTest, MissingFileOrFolderGivesNoImage) {
    QTemporaryDir dir;
    EXPECT_EQ(OpenDib(dir.filePath("missing.bmp").toUtf8().constData(), 0, nullptr).Bits, nullptr);
    EXPECT_EQ(OpenDib(dir.path().toUtf8().constData(), 0, nullptr).Bits, nullptr);
    EXPECT_EQ(OpenDib("", 0, nullptr).Bits, nullptr);
    EXPECT_EQ(OpenDib(nullptr, 0, nullptr).Bits, nullptr);
}

TEST(OpenDibTest, ReadsOnlyRegularFiles) {
    QTemporaryDir dir;
    const QByteArray fifo = dir.filePath("pipe.bmp").toUtf8();
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody
    // does so here; a reader without a check would hang the test.
    EXPECT_EQ(OpenDib(fifo.constData(), 0, nullptr).Bits, nullptr) << "must not wait for a writer";
    // This device can be opened and read without end, so it must be refused for what it is and not
    // for its length.
    EXPECT_EQ(OpenDib("/dev/zero", 0, nullptr).Bits, nullptr);
}

TEST(OpenDibTest, ReadsUtf8FileNames) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Passbild Müller – ß.bmp"));
    DibOwner dib(test::openBytes(path, topDown24()));
    EXPECT_TRUE(dib);
}

// --- Round trips -----------------------------------------------------------

std::uint32_t patternValue(int bits, int x, int y) {
    // Depends on both coordinates, so swapped or shifted rows show up. For the 7 x 3 image the
    // values run from 1 to 69.
    const std::uint32_t v = std::uint32_t(x * 7 + y * 13 + 1);
    switch (bits) {
    case 1:
        return v & 1u;
    case 4:
        return v & 0xFu;
    case 8:
        return v & 0xFFu;
    case 16:
        // The unsigned product wraps modulo 2^32 and spreads the small values over all channels.
        // The mask keeps 15 bits, as a 5-5-5 pixel has no use for the top one.
        return (v * 2654435761u) & 0x7FFFu;
    default:
        // Serves 24 and 32 bits alike: the fourth byte of a 32-bit pixel stays 0, because the file
        // is read back as 24 bits and could not return it.
        return (v * 2654435761u) & 0xFFFFFFu;
    }
}

class BmpRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(BmpRoundTrip, KeepsPixelsColourTableAndResolution) {
    const int bits = GetParam();
    QTemporaryDir dir;
    BITMAPINFO colours;
    // The channels follow different rules, so exchanged channels or entries are noticed. BYTE
    // keeps the low 8 bits: for i = 100, 3 * i = 300 becomes 44.
    for (int i = 0; i < 256; ++i)
        colours.bmiColors[i] = RGBQUAD{BYTE(i), BYTE(3 * i), BYTE(255 - i), 0};
    // Seven pixels do not fill a multiple of 4 bytes at most depths, so padding is tested too: 24
    // bits give 21 bytes, stored as 24.
    DibOwner source(newdib(7, 3, bits, &colours, 256));
    ASSERT_TRUE(source);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            setpixel(source.get(), x, y, patternValue(bits, x, y));

    const QString path = dir.filePath("round.bmp");
    std::string message;
    ASSERT_TRUE(SaveDib(source.get(), path.toUtf8().constData(), SaveOptions{1, 300, 95}, &message))
        << message;

    const QByteArray file = test::readFile(path);
    // 14 + 40 bytes of headers must be present before the fields are picked out by offset.
    ASSERT_GE(file.size(), 54);
    auto field32 = [&](int offset) {
        // The cast to an unsigned byte comes first, because char may be signed and a byte above
        // 0x7F would otherwise fill the upper bits with ones.
        return std::uint32_t(std::uint8_t(file[offset])) |
               (std::uint32_t(std::uint8_t(file[offset + 1])) << 8) |
               (std::uint32_t(std::uint8_t(file[offset + 2])) << 16) |
               (std::uint32_t(std::uint8_t(file[offset + 3])) << 24);
    };
    EXPECT_EQ(field32(2), std::uint32_t(file.size())) << "file size field";
    EXPECT_EQ(field32(14), 40u) << "INFO header";
    EXPECT_EQ(field32(30), 0u) << "BI_RGB";
    EXPECT_EQ(field32(38), 11811u) << "300 dpi = round(300 / 0.0254) pixels per metre";
    EXPECT_EQ(field32(42), 11811u);

    DibOwner back(OpenDib(path.toUtf8().constData(), 0, nullptr));
    ASSERT_TRUE(back);
    const BITMAPINFOHEADER& h = back.get().Info->bmiHeader;
    EXPECT_EQ(h.biWidth, 7);
    EXPECT_EQ(h.biHeight, 3);
    EXPECT_EQ(h.biXPelsPerMeter, 11811);
    // Depths with a colour table come back unchanged; 16 and 32 bits are both read as 24.
    EXPECT_EQ(h.biBitCount, bits <= 8 ? bits : 24);
    // The loop does nothing above 8 bits, where there is no table, and otherwise compares just the
    // 2^bits entries that such a depth can address.
    for (int i = 0; bits <= 8 && i < (1 << bits); ++i) {
        EXPECT_EQ(back.get().Info->bmiColors[i].rgbGreen, colours.bmiColors[i].rgbGreen);
        EXPECT_EQ(back.get().Info->bmiColors[i].rgbRed, colours.bmiColors[i].rgbRed);
    }
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const std::uint32_t v = patternValue(bits, x, y);
            std::uint32_t expected = v;
            if (bits == 16) { // 5-5-5 widened to 8 bits a channel
                auto widen = [](std::uint32_t c) {
                    // Scales 0..31 to 0..255, with the 15 rounding to the nearest value: 31 gives
                    // 7920 / 31 = 255, and 16 gives 4095 / 31 = 132.
                    return (c * 255 + 15) / 31;
                };
                expected =
                    (widen((v >> 10) & 31) << 16) | (widen((v >> 5) & 31) << 8) | widen(v & 31);
            }
            EXPECT_EQ(getpixel(back.get(), x, y), expected);
        }
}

INSTANTIATE_TEST_SUITE_P(EveryDepth, BmpRoundTrip, ::testing::Values(1, 4, 8, 16, 24, 32),
                         [](const auto& testInfo) {
                             return std::to_string(testInfo.param) + "bits";
                         });

TEST(BmpWrite, DibAndRleEntriesWriteTheSameBitmap) {
    QTemporaryDir dir;
    DibOwner image(newdib(5, 2, 24, nullptr, 0));
    setpixel(image.get(), 1, 1, 0x336699);
    QByteArray first;
    for (int index : {1, 2, 9}) {
        SCOPED_TRACE(index);
        // The names carry no extension, so the format can come from the index alone.
        const QString path = dir.filePath(QString("out%1").arg(index));
        std::string message;
        ASSERT_TRUE(
            SaveDib(image.get(), path.toUtf8().constData(), SaveOptions{index, 96, 95}, &message))
            << message;
        // The first pass stores its bytes as the reference and compares them with themselves; the
        // passes for 2 and 9 are the real comparisons.
        const QByteArray bytes = test::readFile(path);
        if (first.isEmpty())
            first = bytes;
        EXPECT_EQ(bytes, first);
    }
    // Five pixels take 15 bytes and are padded to 16, twice, after 54 bytes of headers. Index 2
    // therefore adds no compression.
    EXPECT_EQ(first.size(), 54 + 16 * 2);
}

} // namespace
} // namespace pix
