// Writing JPEG and PNG files and reading them back: pixels, depth, colour
// table, the written resolution, and write errors.
#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"
#include "tests/codecs/CodecTestSupport.h"
#include "tests/codecs/JpegTestFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>
#include <zlib.h>

namespace pix::test {
namespace {

using Encoder = bool (*)(const TDib&, std::FILE*, int, std::string*);

// Gives the JPEG encoder the same signature as the PNG one by fixing the quality at 95, so both
// can be passed as an `Encoder`.
bool encodeJpeg95(const TDib& dib, std::FILE* file, int dpi, std::string* reason) {
    return detail::EncodeJpeg(dib, file, dpi, 95, reason);
}

// Each test gets a new fixture, and so its own empty directory, which is deleted with it. File
// names can therefore be reused between tests.
class CodecRoundTrip : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    bool encodeTo(Encoder encoder, const TDib& dib, const QString& file, int dpi,
                  std::string* reason = nullptr) {
        FilePtr out = openFile(file, "wb");
        if (!out)
            return false;
        // The encoder always gets a place for its reason, even when the caller does not ask for
        // one.
        std::string ignored;
        const bool ok = encoder(dib, out.get(), dpi, reason != nullptr ? reason : &ignored);
        // fclose() stands first so that the file is closed even when encoding failed. Its result
        // counts too, since buffered bytes may only be written then. release() keeps `out` from
        // closing the file a second time.
        return std::fclose(out.release()) == 0 && ok;
    }
    // The DibOwner objects in a test's body are gone by now, so the count must be back at its
    // starting value; a DIB that was not freed fails the test here.
    void TearDown() override { EXPECT_EQ(LiveDibCount(), live_); }

    QTemporaryDir dir_;
    // Taken while the fixture is built, before the test body creates any image.
    long live_ = LiveDibCount();
};

// Rounds to the nearest whole number: 300 dpi gives 11811, 72 dpi gives 2835 and 600 dpi gives
// 23622.
int pelsPerMetre(int dpi) {
    return int(std::lround(dpi / 0.0254));
}

struct IdatData {
    std::vector<std::uint8_t> bytes; // all IDAT chunks' data, in order
    int chunks = 0;
};

// A file that cannot be opened gives zero chunks, which the caller's check on the chunk count then
// reports.
IdatData readIdat(const QString& file) {
    QFile in(file);
    IdatData idat;
    if (!in.open(QIODevice::ReadOnly))
        return idat;
    const QByteArray png = in.readAll();
    // Begins after the 8-byte signature. A chunk takes 12 bytes besides its data: length, type and
    // checksum, 4 bytes each.
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(png.constData() + at);
        // The length is stored with its highest byte first and counts only the data: 00 00 20 00
        // means 8192.
        const qsizetype length = qsizetype(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
        if (png.mid(at + 4, 4) == "IDAT") {
            // Skips the length and type. The pieces are joined with nothing between them, because
            // the zlib stream runs on from chunk to chunk.
            idat.bytes.insert(idat.bytes.end(), p + 8, p + 8 + length);
            ++idat.chunks;
        }
        at += 12 + length;
    }
    return idat;
}

// Inflates one whole zlib stream with zlib; checks its checksum and that
// nothing follows it.
bool inflateAll(const std::vector<std::uint8_t>& stream, std::vector<std::uint8_t>& out,
                std::size_t expectedSize) {
    // One byte more than expected, so that a stream holding too much gives a size the caller can
    // tell from the right one.
    out.assign(expectedSize + 1, 0);
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = uInt(stream.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    // Both halves are needed: the first says the stream is complete and its checksum right, the
    // second that no input is left behind it.
    const bool ok = inflate(&z, Z_FINISH) == Z_STREAM_END && z.avail_in == 0;
    out.resize(z.total_out);
    inflateEnd(&z);
    return ok;
}

TEST_F(CodecRoundTrip, Png24BitIsExactWithResolution) {
    const QImage source = photoLike(61, 37, 7); // odd width: padded rows
    const DibOwner dib(rgbToDib(source));
    ASSERT_TRUE(encodeTo(detail::EncodePng, dib.get(), path("a.png"), 300));

    const DibOwner back(decodeFile(detail::DecodePng, path("a.png")));
    // The checks below read through `Info`, so the test has to stop here if there is no image.
    ASSERT_TRUE(back.hasImage());
    EXPECT_EQ(back.get().Info->bmiHeader.biBitCount, 24);
    // An empty string means that no pixel differs; otherwise the text of the difference appears in
    // the failure.
    EXPECT_EQ(firstDifference(source, dibToRgb(back.get())), "");
    EXPECT_EQ(back.get().Info->bmiHeader.biXPelsPerMeter, pelsPerMetre(300));

    // An independent reader sees the same.
    const QImage qt = QImageReader(path("a.png")).read();
    EXPECT_EQ(firstDifference(source, qt), "");
    EXPECT_EQ(qt.dotsPerMeterX(), pelsPerMetre(300));
    EXPECT_EQ(qt.dotsPerMeterY(), pelsPerMetre(300));
}

TEST_F(CodecRoundTrip, Png24BitOverSeveralChunksIsOneExactZlibStream) {
    // Two shapes of more than 2 MB: many rows of 4,201 bytes, and two rows of 1,080,001 bytes
    // each, where a single row is already very large.
    for (const QSize size : {QSize(1400, 600), QSize(360'000, 2)}) {
        SCOPED_TRACE(size.width());
        const QImage source = photoLike(size.width(), size.height(), 16);
        const DibOwner dib(rgbToDib(source));
        ASSERT_TRUE(encodeTo(detail::EncodePng, dib.get(), path("m.png"), 300));
        const DibOwner back(decodeFile(detail::DecodePng, path("m.png")));
        ASSERT_TRUE(back.hasImage());
        EXPECT_EQ(firstDifference(source, dibToRgb(back.get())), "");
        EXPECT_EQ(firstDifference(source, QImageReader(path("m.png")).read()), "");

        // The IDAT chunks together hold one zlib stream of SUB-filtered rows.
        const IdatData idat = readIdat(path("m.png"));
        // Makes sure that the image really was split; with a single chunk the rest would say
        // nothing about joining them.
        EXPECT_GT(idat.chunks, 1);
        // Each row starts with one byte that names its filter, followed by three bytes per pixel
        // without padding.
        const std::size_t rowBytes = 1 + 3 * std::size_t(size.width());
        std::vector<std::uint8_t> rows;
        ASSERT_TRUE(inflateAll(idat.bytes, rows, rowBytes * std::size_t(size.height())));
        ASSERT_EQ(rows.size(), rowBytes * std::size_t(size.height()));
        for (int y = 0; y < size.height(); ++y)
            EXPECT_EQ(rows[std::size_t(y) * rowBytes], 1) << "row " << y;
    }
}

TEST_F(CodecRoundTrip, Png32BitDropsTheFourthByte) {
    const QImage source = photoLike(20, 9, 8);
    const DibOwner dib(newdib(20, 9, 32, nullptr, 0));
    // setpixel() counts rows from the bottom and QImage from the top, so the top row, y = 0, goes
    // to row 8.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 20; ++x)
            setpixel(dib.get(), x, 8 - y, source.pixel(x, y) | 0xAB000000u);
    ASSERT_TRUE(encodeTo(detail::EncodePng, dib.get(), path("b.png"), 96));
    const DibOwner back(decodeFile(detail::DecodePng, path("b.png")));
    ASSERT_TRUE(back.hasImage());
    EXPECT_EQ(firstDifference(source, dibToRgb(back.get())), "");
}

class IndexedRoundTrip : public CodecRoundTrip, public ::testing::WithParamInterface<int> {};

TEST_P(IndexedRoundTrip, PngKeepsDepthTableAndIndices) {
    const int bits = GetParam();
    std::vector<QRgb> table;
    // Gives 2, 16 or 200 entries. At 8 bits the table is deliberately shorter than the 256 that
    // are possible.
    for (int i = 0; i < (1 << bits) && i < 200; ++i)
        table.push_back(qRgb(i * 37 % 256, 255 - i, i * 11 % 256));
    const DibOwner dib(indexedDib(29, 13, bits, table));
    ASSERT_TRUE(encodeTo(detail::EncodePng, dib.get(), path("i.png"), 600));

    const DibOwner back(decodeFile(detail::DecodePng, path("i.png")));
    ASSERT_TRUE(back.hasImage());
    EXPECT_EQ(back.get().Info->bmiHeader.biBitCount, bits);
    EXPECT_EQ(back.get().UsesPalette, 1);
    // Compares the stored indices, not colours, so a table that was reordered along with its
    // pixels would also fail.
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 29; ++x)
            ASSERT_EQ(getpixel(back.get(), x, y), getpixel(dib.get(), x, y)) << x << "," << y;
    // Only the entries that were given are compared; nothing is asked of those behind them at 8
    // bits.
    for (std::size_t i = 0; i < table.size(); ++i) {
        const RGBQUAD& q = back.get().Info->bmiColors[i];
        EXPECT_EQ(qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue), table[i]) << "entry " << i;
    }
    EXPECT_EQ(back.get().Info->bmiHeader.biYPelsPerMeter, pelsPerMetre(600));
}

TEST_P(IndexedRoundTrip, JpegExpandsThroughTheColourTable) {
    const int bits = GetParam();
    std::vector<QRgb> table;
    // Two colours at 1 bit and four at 4 and 8 bits. Entry 1 is 60, 160, 100.
    for (int i = 0; i < (1 << bits) && i < 4; ++i)
        table.push_back(qRgb(60 * i, 200 - 40 * i, 100));
    // Flat runs per index: 16-pixel bands of one colour each.
    const DibOwner dib(newdib(64, 32, bits, nullptr, 0));
    BITMAPINFO* info = dib.get().Info;
    for (std::size_t i = 0; i < table.size(); ++i)
        info->bmiColors[i] =
            RGBQUAD{BYTE(qBlue(table[i])), BYTE(qGreen(table[i])), BYTE(qRed(table[i])), 0};
    QImage expected(64, 32, QImage::Format_RGB888);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            // At 1 bit the four bands use indices 0, 1, 0, 1, otherwise 0 to 3. The bands are as
            // wide as the 16-pixel units of a JPEG with halved colour resolution, so no colour
            // edge falls inside one and the loss stays small.
            const int index = (x / 16) % int(table.size());
            setpixel(dib.get(), x, 31 - y, std::uint32_t(index));
            expected.setPixel(x, y, table[std::size_t(index)]);
        }
    ASSERT_TRUE(encodeTo(encodeJpeg95, dib.get(), path("i.jpg"), 72));
    const DibOwner back(decodeFile(detail::DecodeJpeg, path("i.jpg")));
    ASSERT_TRUE(back.hasImage());
    // JPEG is lossy, so closeness is asked for. Encoding the raw indices instead of the table's
    // colours would be far outside this limit.
    EXPECT_LT(meanAbsDifference(expected, dibToRgb(back.get())), 3.0);
}

// Runs both of the tests above at each depth.
INSTANTIATE_TEST_SUITE_P(Depths, IndexedRoundTrip, ::testing::Values(1, 4, 8));

TEST_F(CodecRoundTrip, JpegKeepsPixelsCloselyWithJfifDensityAnd420) {
    const QImage source = photoLike(83, 51, 9);
    const DibOwner dib(rgbToDib(source));
    ASSERT_TRUE(encodeTo(encodeJpeg95, dib.get(), path("a.jpg"), 300));

    const DibOwner back(decodeFile(detail::DecodeJpeg, path("a.jpg")));
    ASSERT_TRUE(back.hasImage());
    EXPECT_LT(meanAbsDifference(source, dibToRgb(back.get())), 3.0);
    EXPECT_EQ(back.get().Info->bmiHeader.biXPelsPerMeter, pelsPerMetre(300));

    // Reads the header apart from the decoder, so the density and sampling are checked as they
    // stand in the file.
    const JpegHeaderFacts facts = readJpegHeader(path("a.jpg"));
    ASSERT_TRUE(facts.read);
    EXPECT_EQ(facts.densityUnit, 1); // dots per inch
    EXPECT_EQ(facts.xDensity, 300);
    EXPECT_EQ(facts.yDensity, 300);
    EXPECT_EQ(facts.components, 3);
    // Two by two for brightness means that colour is stored at half the resolution in both
    // directions.
    EXPECT_EQ(facts.lumaHorizontalSampling, 2);
    EXPECT_EQ(facts.lumaVerticalSampling, 2);
    EXPECT_EQ(QImageReader(path("a.jpg")).read().dotsPerMeterX(), pelsPerMetre(300));
}

TEST_F(CodecRoundTrip, JpegDensityIsClampedTo16Bits) {
    const DibOwner dib(rgbToDib(photoLike(16, 16, 10)));
    ASSERT_TRUE(encodeTo(encodeJpeg95, dib.get(), path("big.jpg"), 70000));
    // The density field has 16 bits. Cutting off the higher bits of 70000 would leave 4464, a
    // wrong but believable value, so the largest possible one is expected.
    EXPECT_EQ(readJpegHeader(path("big.jpg")).xDensity, 65535);
}

TEST_F(CodecRoundTrip, JpegQualityIsApplied) {
    const DibOwner dib(rgbToDib(photoLike(128, 96, 11)));
    // Calls the encoder directly, because an `Encoder` has no argument for the quality. `out`
    // closes at the end of each pass, so both files are complete before their sizes are read.
    for (const auto& [name, quality] : {std::pair{"q30.jpg", 30}, std::pair{"q95.jpg", 95}}) {
        FilePtr out = openFile(path(name), "wb");
        std::string reason;
        ASSERT_TRUE(detail::EncodeJpeg(dib.get(), out.get(), 300, quality, &reason)) << reason;
    }
    // Asks for less than half the size, a gap too wide to come from anything but the quality.
    EXPECT_LT(QFileInfo(path("q30.jpg")).size() * 2, QFileInfo(path("q95.jpg")).size());
}

// The name serves only as the test's suffix; the tests themselves use the encoder.
struct WriteFailure {
    const char* name;
    Encoder encoder;
};

class EncoderWriteError : public CodecRoundTrip,
                          public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(EncoderWriteError, FullDiskGivesFalseWithGermanReason) {
    const DibOwner dib(rgbToDib(photoLike(300, 200, 12)));
    // This Linux device can be opened for writing, but each write to it fails as if the disk were
    // full.
    FilePtr full = openFile(QStringLiteral("/dev/full"), "wb");
    ASSERT_TRUE(full) << "/dev/full is needed for this test";
    std::string reason;
    EXPECT_FALSE(GetParam().encoder(dib.get(), full.get(), 300, &reason));
    // The whole text is compared, so both encoders must report the same cause in the same words.
    EXPECT_EQ(reason, "Schreibfehler: Kein Speicherplatz mehr auf dem Datenträger");
}

TEST_P(EncoderWriteError, TinyImageFailsAtTheFinalFlush) {
    // Fits the stream's buffer: the error only shows when it is flushed.
    const DibOwner dib(rgbToDib(photoLike(2, 2, 13)));
    FilePtr full = openFile(QStringLiteral("/dev/full"), "wb");
    ASSERT_TRUE(full);
    std::string reason;
    // The file is still open here, so the encoder must flush it itself before it returns; leaving
    // that to fclose() would make it report success.
    EXPECT_FALSE(GetParam().encoder(dib.get(), full.get(), 300, &reason));
    EXPECT_EQ(reason, "Schreibfehler: Kein Speicherplatz mehr auf dem Datenträger");
}

TEST_P(EncoderWriteError, StreamOpenForReadingGivesFalse) {
    const DibOwner dib(rgbToDib(photoLike(8, 8, 14)));
    // The file has to exist before it can be opened for reading; its content does not matter.
    ASSERT_TRUE(writeBytes(path("ro"), QByteArray("x")));
    FilePtr readOnly = openFile(path("ro"), "rb");
    std::string reason;
    EXPECT_FALSE(GetParam().encoder(dib.get(), readOnly.get(), 300, &reason));
    // rfind() with position 0 tests for a prefix. Only the start is fixed, as the system's reason
    // after it is a different one from the full disk's.
    EXPECT_EQ(reason.rfind("Schreibfehler: ", 0), 0u) << reason;
}

TEST_P(EncoderWriteError, SixteenBitImagesAreRefusedWithAReason) {
    const DibOwner dib(newdib(4, 4, 16, nullptr, 0));
    FilePtr out = openFile(path("x"), "wb");
    std::string reason;
    EXPECT_FALSE(GetParam().encoder(dib.get(), out.get(), 300, &reason));
    // The reason has to name the depth; its other words are left open.
    EXPECT_NE(reason.find("16 Bit"), std::string::npos) << reason;
}

// Runs each of the four tests above with both encoders.
INSTANTIATE_TEST_SUITE_P(Encoders, EncoderWriteError,
                         ::testing::Values(WriteFailure{"Jpeg", encodeJpeg95},
                                           WriteFailure{"Png", detail::EncodePng}),
                         [](const ::testing::TestParamInfo<WriteFailure>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(CodecRoundTrip, PngSizeLimitIsCheckedBeforeAllocating) {
    const DibOwner dib(rgbToDib(photoLike(40, 10, 15)));
    ASSERT_TRUE(encodeTo(detail::EncodePng, dib.get(), path("s.png"), 0));
    const std::size_t saved = MaxImageBytes();
    // A row is 40 x 3 = 120 bytes and needs no padding, so the image takes 1200 bytes and the
    // limit of 1199 is one too low.
    SetMaxImageBytes(40 * 3 * 10 - 1);
    const TDib refused = decodeFile(detail::DecodePng, path("s.png"));
    // The limit is shared by the whole process, so it is put back before the check and later tests
    // find the old value whatever the outcome.
    SetMaxImageBytes(saved);
    EXPECT_EQ(refused.Bits, nullptr);
}

} // namespace
} // namespace pix::test
