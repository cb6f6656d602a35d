// JPEG 2000 through OpenJPEG: .jp2 files and bare codestreams made here by
// OpenJPEG's own encoder (lossless) in grey, colour, alpha, sub-sampled and
// 16-bit forms, read back pixel for pixel; hostile headers refused cheaply;
// SaveDib's files read back by OpenDib and by OpenJPEG's opj_dump.
#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"
#include "tests/codecs/AllocationProbe.h"
#include "tests/codecs/CodecTestSupport.h"
#include "tests/codecs/FormatTestSupport.h"
#include "tests/codecs/JpegTestFiles.h"

#include <QFile>
#include <QRegularExpression>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <openjpeg.h>
#include <optional>
#include <utility>
#include <vector>

namespace pix::test {
namespace {

struct Jp2Recipe {
    const char* what;
    int components = 3;      // 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA
    int precision = 8;       // bits per sample
    bool subsampled = false; // components after the first at half size
    bool codestream = false; // bare J2K instead of a .jp2 file
    int tileSide = 0;        // 0: one tile; else square tiles of this side
    bool sycc = false;       // colour components declared luma and chroma
};

constexpr int kWidth = 41;
constexpr int kHeight = 27;

// The stored sample of component c at pixel (x, y) of the full grid, 8-bit.
int sample8(const QImage& photo, int c, int x, int y) {
    const QRgb p = photo.pixel(x, y);
    switch (c) {
    case 0:
        return qRed(p);
    case 1:
        return qGreen(p);
    case 2:
        return qBlue(p);
    default:
        return (x + y) % 3 == 0 ? 0 : 255; // alpha: every third pixel clear
    }
}

struct Sink {
    QByteArray bytes;
    qsizetype position = 0;
};
OPJ_SIZE_T sinkWrite(void* buffer, OPJ_SIZE_T length, void* user) {
    auto* sink = static_cast<Sink*>(user);
    if (sink->position + qsizetype(length) > sink->bytes.size())
        sink->bytes.resize(sink->position + qsizetype(length));
    std::memcpy(sink->bytes.data() + sink->position, buffer, length);
    sink->position += qsizetype(length);
    return length;
}
OPJ_OFF_T sinkSkip(OPJ_OFF_T bytes, void* user) {
    static_cast<Sink*>(user)->position += qsizetype(bytes);
    return bytes;
}
OPJ_BOOL sinkSeek(OPJ_OFF_T position, void* user) {
    static_cast<Sink*>(user)->position = qsizetype(position);
    return OPJ_TRUE;
}

// Lossless file of the recipe; grey recipes use the photo's red channel.
QByteArray jp2Bytes(const Jp2Recipe& recipe, const QImage& photo) {
    const int n = recipe.components;
    std::vector<opj_image_cmptparm_t> parts(static_cast<std::size_t>(n));
    for (int c = 0; c < n; ++c) {
        opj_image_cmptparm_t& part = parts[std::size_t(c)];
        const bool small = recipe.subsampled && c > 0;
        part.dx = part.dy = small ? 2 : 1;
        part.w = small ? (kWidth + 1) / 2 : kWidth;
        part.h = small ? (kHeight + 1) / 2 : kHeight;
        part.prec = OPJ_UINT32(recipe.precision);
        part.sgnd = 0;
    }
    opj_image_t* image = opj_image_create(OPJ_UINT32(n), parts.data(),
                                          n < 3         ? OPJ_CLRSPC_GRAY
                                          : recipe.sycc ? OPJ_CLRSPC_SYCC
                                                        : OPJ_CLRSPC_SRGB);
    image->x1 = kWidth;
    image->y1 = kHeight;
    const int scale = recipe.precision == 16 ? 257 : 1;
    for (int c = 0; c < n; ++c) {
        opj_image_comp_t& comp = image->comps[c];
        const int source = (n <= 2 && c == 1) ? 3 : c; // grey + alpha: the alpha rule
        for (OPJ_UINT32 y = 0; y < comp.h; ++y)
            for (OPJ_UINT32 x = 0; x < comp.w; ++x)
                comp.data[y * comp.w + x] =
                    sample8(photo, source, int(x * comp.dx), int(y * comp.dy)) * scale;
    }
    if (n == 2 || n == 4)
        image->comps[n - 1].alpha = 1;
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    parameters.tcp_rates[0] = 0;
    parameters.cp_disto_alloc = 1;
    parameters.numresolution = 4;
    parameters.tcp_mct = (n >= 3 && !recipe.subsampled && !recipe.sycc) ? 1 : 0;
    if (recipe.tileSide > 0) {
        parameters.tile_size_on = OPJ_TRUE;
        parameters.cp_tdx = parameters.cp_tdy = recipe.tileSide;
    }
    opj_codec_t* codec = opj_create_compress(recipe.codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    opj_setup_encoder(codec, &parameters, image);
    Sink sink;
    opj_stream_t* stream = opj_stream_create(1 << 16, OPJ_FALSE);
    opj_stream_set_user_data(stream, &sink, nullptr);
    opj_stream_set_write_function(stream, sinkWrite);
    opj_stream_set_skip_function(stream, sinkSkip);
    opj_stream_set_seek_function(stream, sinkSeek);
    const bool ok = opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
                    opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    return ok ? sink.bytes : QByteArray();
}

QImage expectedFor(const Jp2Recipe& recipe, const QImage& photo) {
    QImage image(kWidth, kHeight, QImage::Format_RGB888);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int sx = recipe.subsampled ? x / 2 * 2 : x;
            const int sy = recipe.subsampled ? y / 2 * 2 : y;
            const bool clear = (recipe.components == 2 || recipe.components == 4) &&
                               sample8(photo, 3, recipe.components == 2 ? x : sx,
                                       recipe.components == 2 ? y : sy) == 0;
            const int red = sample8(photo, 0, x, y);
            const QRgb colour = recipe.components <= 2 ? qRgb(red, red, red)
                                                       : qRgb(red, sample8(photo, 1, sx, sy),
                                                              sample8(photo, 2, sx, sy));
            image.setPixel(x, y, clear ? qRgb(255, 255, 255) : colour);
        }
    return image;
}

class Jp2Codec : public FormatFileTest {};

TEST_F(Jp2Codec, LayoutsReadPixelForPixel) {
    const QImage photo = photoLike(kWidth, kHeight, 12);
    const std::vector<Jp2Recipe> recipes = {
        {"RGB", 3, 8},
        {"grey", 1, 8},
        {"grey, 16 bits", 1, 16},
        {"RGB, 16 bits", 3, 16},
        {"RGB with alpha", 4, 8},
        {"grey with alpha", 2, 8},
        {"colour sub-sampled 2 x 2", 3, 8, true},
        {"bare codestream", 3, 8, false, true},
        {"bare grey codestream, 12 bits", 1, 12, false, true},
        // 16 x 16 tiles: three across, two down, the last ones 9 wide and 11
        // high. Read tile by tile; OpenJPEG's .jp2 writer adds a channel
        // definition for alpha, which sends those files to the whole-image
        // decode, so alpha is tiled in a bare codestream.
        {"RGB in tiles", 3, 8, false, false, 16},
        {"grey in tiles", 1, 8, false, false, 16},
        {"grey, 16 bits, in tiles", 1, 16, false, false, 16},
        {"RGB, 16 bits, in tiles", 3, 16, false, false, 16},
        {"colour sub-sampled 2 x 2, in tiles", 3, 8, true, false, 16},
        {"bare RGB codestream with alpha, in tiles", 4, 8, false, true, 16},
        {"bare grey codestream with alpha, in tiles", 2, 8, false, true, 16},
        {"bare grey codestream, 12 bits, in tiles", 1, 12, false, true, 16},
        {"RGB with alpha in tiles (channel definition)", 4, 8, false, false, 16},
    };
    for (const Jp2Recipe& recipe : recipes) {
        SCOPED_TRACE(recipe.what);
        Jp2Recipe shown = recipe;
        QImage source = photo;
        if (recipe.precision == 12) { // 12-bit samples: the 8-bit value times 16
            shown.precision = 12;
        }
        const QByteArray bytes = jp2Bytes(shown, source);
        ASSERT_FALSE(bytes.isEmpty());
        const OpenOutcome outcome = openBytes(bytes, recipe.codestream ? "bild.j2k" : "bild.jp2");
        ASSERT_TRUE(outcome.image);
        EXPECT_EQ(outcome.liveChange, 0);
        if (recipe.precision == 12) {
            // Samples 0..255 in a 12-bit range show as v * 255 / 4095.
            QImage expected(kWidth, kHeight, QImage::Format_RGB888);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const int v = (sample8(photo, 0, x, y) * 255 + 2047) / 4095;
                    expected.setPixel(x, y, qRgb(v, v, v));
                }
            EXPECT_EQ(firstDifference(expected, outcome.pixels), "");
        } else {
            EXPECT_EQ(firstDifference(expectedFor(recipe, photo), outcome.pixels), "");
        }
    }
}

// Sets two consecutive 32-bit big-endian fields of the SIZ marker segment,
// the first `offset` bytes after its marker.
QByteArray withSizFields(QByteArray bytes, qsizetype offset, quint32 first, quint32 second) {
    const qsizetype siz = bytes.indexOf(QByteArray("\xFF\x51", 2));
    if (siz < 0)
        return {};
    for (const auto& [at, v] :
         {std::pair{siz + offset, first}, std::pair{siz + offset + 4, second}})
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char(v >> (24 - 8 * i));
    return bytes;
}

// The image's width and height (Xsiz, Ysiz).
QByteArray withSize(QByteArray bytes, quint32 width, quint32 height) {
    return withSizFields(std::move(bytes), 6, width, height);
}

// The tiles' width and height (XTsiz, YTsiz).
QByteArray withTiles(QByteArray bytes, quint32 width, quint32 height) {
    return withSizFields(std::move(bytes), 22, width, height);
}

TEST_F(Jp2Codec, HostileFilesAreRefusedCheaply) {
    const QImage photo = photoLike(kWidth, kHeight, 13);
    const QByteArray file = jp2Bytes({"RGB", 3, 8}, photo);
    const QByteArray stream = jp2Bytes({"grey", 1, 8, false, true}, photo);
    ASSERT_TRUE(openBytes(file).image);
    ASSERT_TRUE(openBytes(stream).image);
    expectRefusedCheaply("60000 x 60000 colour in a .jp2", withSize(file, 60000, 60000));
    expectRefusedCheaply("20000 x 20000 grey in a tiny codestream", withSize(stream, 20000, 20000));
    expectRefusedCheaply(".jp2 cut in the middle", file.left(file.size() / 2));
    expectRefusedCheaply("codestream cut in the middle", stream.left(stream.size() / 2));
    expectRefusedCheaply("header boxes only", file.left(60));
    // OpenJPEG sets up every tile and component while reading the header: a
    // file far too small to hold them that claims 65,025 tiles (under the
    // library's own cap of 65,535) kept it busy for seconds.
    expectRefusedCheaply("65,025 tiles in a tiny grey codestream",
                         withTiles(withSize(stream, 255, 255), 1, 1));
    expectRefusedCheaply("65,025 tiles in a tiny colour .jp2",
                         withTiles(withSize(file, 255, 255), 1, 1));
}

// A stream without a length (no descriptor to ask, as fmemopen's) cannot be
// checked against the header; OpenJPEG, told a length of 0, aborts the whole
// program once it reads on. The reader refuses such a stream instead.
TEST_F(Jp2Codec, StreamOfUnknownLengthIsRefused) {
    for (const bool codestream : {false, true}) {
        QByteArray bytes =
            jp2Bytes({"grey", 1, 8, false, codestream}, photoLike(kWidth, kHeight, 15));
        ASSERT_FALSE(bytes.isEmpty());
        std::FILE* stream = fmemopen(bytes.data(), std::size_t(bytes.size()), "rb");
        ASSERT_NE(stream, nullptr);
        const DibOwner dib(detail::DecodeJp2(stream));
        std::fclose(stream);
        EXPECT_FALSE(dib) << (codestream ? "codestream" : ".jp2");
    }
}

TEST_F(Jp2Codec, WrittenFileIsLosslessWithResolutionBoxes) {
    const QImage photo = photoLike(203, 151, 14);
    const QString file = path("foto.jp2");
    ASSERT_TRUE(save(photo, file, 12, 600));
    const QByteArray bytes = readAll(file);
    ASSERT_TRUE(bytes.startsWith(QByteArray("\0\0\0\x0CjP  ", 8)));
    const OpenOutcome outcome = openPath(file);
    ASSERT_TRUE(outcome.image);
    EXPECT_EQ(firstDifference(photo.convertToFormat(QImage::Format_RGB888), outcome.pixels), "");

    // Capture and display resolution: 3000 / 127 * 10^3 = 23622.05 per metre = 600 dpi.
    const QByteArray fields("\x0B\xB8\x00\x7F\x0B\xB8\x00\x7F\x03\x03", 10);
    const qsizetype jp2h = bytes.indexOf("jp2h");
    const qsizetype jp2c = bytes.indexOf("jp2c");
    const qsizetype resc = bytes.indexOf("resc");
    const qsizetype resd = bytes.indexOf("resd");
    ASSERT_GT(resc, jp2h);
    ASSERT_GT(resd, jp2h);
    EXPECT_LT(resd, jp2c);
    EXPECT_EQ(bytes.mid(resc + 4, 10), fields);
    EXPECT_EQ(bytes.mid(resd + 4, 10), fields);

    // OpenJPEG's opj_dump shows the size but knows no resolution boxes;
    // ExifTool reads them, in grid points per millimetre for exponent 3:
    // 23.62205 per mm is 600 dpi.
    QString why;
    const QString boxes = runTool("exiftool",
                                  {"-s", "-n", "-CaptureXResolution", "-CaptureYResolution",
                                   "-DisplayXResolution", "-DisplayYResolution", file},
                                  &why);
    if (boxes.isEmpty()) {
        ADD_FAILURE() << "exiftool: " << why.toStdString();
    } else {
        EXPECT_EQ(boxes.count(QRegularExpression(R"(Resolution\s*:\s*23\.62205\b)")), 4)
            << boxes.toStdString();
    }
    const QString dump = runTool("opj_dump", {"-i", file}, &why);
    if (dump.isEmpty())
        GTEST_SKIP() << why.toStdString();
    EXPECT_TRUE(dump.contains(QRegularExpression(R"(x1=203, y1=151)"))) << dump.toStdString();
    EXPECT_TRUE(dump.contains(QStringLiteral("numcomps=3"))) << dump.toStdString();
}

// OpenJPEG's own whole-image decode of a file of three 8-bit components, as
// RGB; nothing when OpenJPEG refuses the file.
std::optional<QImage> wholeImageDecode(const QString& file, bool codestream) {
    opj_codec_t* codec = opj_create_decompress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    opj_stream_t* stream =
        opj_stream_create_default_file_stream(file.toUtf8().constData(), OPJ_TRUE);
    opj_image_t* image = nullptr;
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    std::optional<QImage> decoded;
    if (stream != nullptr && opj_setup_decoder(codec, &parameters) &&
        opj_read_header(stream, codec, &image) && opj_decode(codec, stream, image) &&
        opj_end_decompress(codec, stream) && image->numcomps == 3) {
        const int width = int(image->x1 - image->x0), height = int(image->y1 - image->y0);
        QImage rgb(width, height, QImage::Format_RGB888);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int at = y * width + x;
                rgb.setPixel(x, y,
                             qRgb(image->comps[0].data[at], image->comps[1].data[at],
                                  image->comps[2].data[at]));
            }
        decoded = rgb;
    }
    if (image != nullptr)
        opj_image_destroy(image);
    if (stream != nullptr)
        opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    return decoded;
}

// A cut or garbled tiled file opens exactly as OpenJPEG's whole-image decode
// gives it: refused where that fails, else the same pixels, with tiles the
// data never reached left black.
TEST_F(Jp2Codec, DamagedTiledFilesReadAsTheWholeImageDecodeReadsThem) {
    const QImage photo = photoLike(kWidth, kHeight, 16);
    int partial = 0;
    for (const bool codestream : {false, true}) {
        const QByteArray intact = jp2Bytes({"RGB in tiles", 3, 8, false, codestream, 16}, photo);
        ASSERT_FALSE(intact.isEmpty());
        const qsizetype size = intact.size();
        QByteArray garbled = intact;
        for (qsizetype i = size * 6 / 10; i < size * 6 / 10 + 8; ++i)
            garbled[i] = char(garbled[i] ^ 0x5A);
        const std::vector<std::pair<const char*, QByteArray>> damaged = {
            {"cut at 45 %", intact.left(size * 45 / 100)},
            {"cut at 70 %", intact.left(size * 70 / 100)},
            {"cut at 90 %", intact.left(size * 90 / 100)},
            {"end of codestream marker missing", intact.left(size - 2)},
            {"eight bytes garbled at 60 %", garbled},
        };
        for (const auto& [what, bytes] : damaged) {
            SCOPED_TRACE(std::string(codestream ? "codestream, " : ".jp2, ") + what);
            const QString file = path(codestream ? "kaputt.j2k" : "kaputt.jp2");
            ASSERT_TRUE(writeBytes(file, bytes));
            const std::optional<QImage> reference = wholeImageDecode(file, codestream);
            const OpenOutcome outcome = openPath(file);
            EXPECT_EQ(outcome.liveChange, 0);
            ASSERT_EQ(outcome.image, reference.has_value());
            if (reference) {
                EXPECT_EQ(firstDifference(*reference, outcome.pixels), "");
                partial += firstDifference(expectedFor({"RGB", 3, 8}, photo), outcome.pixels) != "";
            }
        }
    }
    EXPECT_GT(partial, 0) << "no damaged file gave a partial image to compare";
}

// Files declaring sYCC, in one tile (the whole-image decode, where OpenJPEG
// names the colour space) and in tiles (decoded tile by tile, where only the
// file's own colour box says it), full and sub-sampled: RGB as OpenJPEG's
// own decoder converts them.
TEST_F(Jp2Codec, SyccFilesReadAsOpenJpegsDecoderShowsThem) {
    const QImage photo = photoLike(kWidth, kHeight, 22);
    const std::vector<Jp2Recipe> recipes = {
        {"sYCC", 3, 8, false, false, 0, true},
        {"sYCC in tiles", 3, 8, false, false, 16, true},
        {"sYCC sub-sampled 2 x 2", 3, 8, true, false, 0, true},
        {"sYCC sub-sampled 2 x 2, in tiles", 3, 8, true, false, 16, true},
    };
    for (const Jp2Recipe& recipe : recipes) {
        SCOPED_TRACE(recipe.what);
        const QString file = path("farbe.jp2");
        ASSERT_TRUE(writeBytes(file, jp2Bytes(recipe, photo)));
        const OpenOutcome outcome = openPath(file);
        ASSERT_TRUE(outcome.image);
        EXPECT_NE(firstDifference(expectedFor(recipe, photo), outcome.pixels), "") << "read as RGB";
        QString why;
        const QString decoded = path("farbe.ppm");
        if (runTool("opj_decompress", {"-i", file, "-o", decoded}, &why).isNull())
            FAIL() << why.toStdString();
        EXPECT_EQ(
            firstDifference(QImage(decoded).convertToFormat(QImage::Format_RGB888), outcome.pixels),
            "");
    }
}

// Larger images are written in tiles of 384 x 384 (here three across and
// three down, the last ones 332 wide and 32 high) and read tile by tile: no
// request as large as one of OpenJPEG's whole-image planes (4 bytes a
// pixel), none larger than the record. OpenJPEG's tools read the tiles and
// the resolution boxes are in place.
TEST_F(Jp2Codec, LargeImagesAreWrittenInTilesAndReadTileByTile) {
    const QImage photo = photoLike(1100, 800, 17);
    const QString file = path("gross.jp2");
    ASSERT_TRUE(save(photo, file, 12, 300));
    const OpenOutcome outcome = openPath(file);
    ASSERT_TRUE(outcome.image);
    EXPECT_EQ(firstDifference(photo.convertToFormat(QImage::Format_RGB888), outcome.pixels), "");
    if (AllocationProbe::watchesRequests()) {
        EXPECT_LE(outcome.largestRequest, std::size_t{1100 * 3 * 800});
    }

    // 300 dpi: 1500 / 127 * 10^3 grid points per metre, capture and display.
    const QByteArray bytes = readAll(file);
    const QByteArray fields("\x05\xDC\x00\x7F\x05\xDC\x00\x7F\x03\x03", 10);
    EXPECT_EQ(bytes.mid(bytes.indexOf("resc") + 4, 10), fields);
    EXPECT_EQ(bytes.mid(bytes.indexOf("resd") + 4, 10), fields);

    // OpenJPEG's own command-line decoder reads every pixel back (Debian's
    // GraphicsMagick has no JPEG 2000 reader).
    QString why;
    const QString decoded = path("gross.ppm");
    if (runTool("opj_decompress", {"-i", file, "-o", decoded}, &why).isNull())
        ADD_FAILURE() << why.toStdString();
    else
        EXPECT_EQ(firstDifference(photo.convertToFormat(QImage::Format_RGB888),
                                  QImage(decoded).convertToFormat(QImage::Format_RGB888)),
                  "");
    const QString dump = runTool("opj_dump", {"-i", file}, &why);
    if (dump.isEmpty())
        GTEST_SKIP() << why.toStdString();
    EXPECT_TRUE(dump.contains(QRegularExpression(R"(tdx=384, tdy=384)"))) << dump.toStdString();
    EXPECT_TRUE(dump.contains(QRegularExpression(R"(tw=3, th=3)"))) << dump.toStdString();
}

} // namespace
} // namespace pix::test
