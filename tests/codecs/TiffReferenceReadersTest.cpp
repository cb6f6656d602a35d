// TIFF layouts read against Debian's independent readers: libtiff's own
// tiff2rgba for what goes through libtiff's RGBA reader (the old-style JPEG
// sample, 8-bit RGB with an extra sample and the horizontal predictor), and
// GraphicsMagick for 16-bit CMYK, contiguous and in separate planes.
#include "tests/codecs/CodecTestSupport.h"
#include "tests/codecs/FormatTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <tiffio.h>
#include <vector>

namespace pix::test {
namespace {

// Tiles are 32 wide here, so the third column starts at 64 and holds only 19 columns of picture.
constexpr int kWidth = 83;   // not a multiple of the tile width
// With tiles 48 high there are four rows of them, the last holding 150 - 144 = 6 picture rows;
// strips of 7 leave a last strip of 3.
constexpr int kHeight = 150; // taller than a strip and two tiles

// Closing is tied to scope: the writers below return with the file closed, so the readers that
// open it next find it complete. unique_ptr does not call this for a null handle.
struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffFile = std::unique_ptr<TIFF, TiffCloser>;

// Largest difference of any sample; 256 when the sizes differ.
int maxSampleDifference(const QImage& a, const QImage& b) {
    // 256 is more than two 8-bit samples can differ by, so a wrong size fails whatever tolerance a
    // test allows.
    if (a.size() != b.size())
        return 256;
    // Both pictures are brought to three bytes a pixel first; the loop then stops at width * 3 and
    // leaves out the padding at the end of the lines. Two null pictures would compare as equal,
    // which is why the tests look at the reference for null beforehand.
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int i = 0; i < x.width() * 3; ++i)
            worst = std::max(worst,
                             std::abs(int(x.constScanLine(row)[i]) - int(y.constScanLine(row)[i])));
    return worst;
}

// The picture tiff2rgba makes of the file, composited on white (its samples
// carry associated alpha); null with the reason in `why` when it cannot run.
QImage tiff2rgbaPicture(const QString& file, const QString& work, QString* why) {
    const QString out = work + QStringLiteral("/tiff2rgba-out.tif");
    // An output left by an earlier run would otherwise be taken for this one if the tool failed.
    QFile::remove(out);
    // Success is judged by whether the output opens, not by the call itself. Writing without
    // compression keeps the file readable line by line.
    runTool(QStringLiteral("tiff2rgba"), {QStringLiteral("-c"), QStringLiteral("none"), file, out},
            why);
    const TiffFile tif(TIFFOpen(out.toUtf8().constData(), "r"));
    // A reason already given by runTool is kept, and the general message is used only when there
    // is none.
    if (tif == nullptr) {
        if (why->isEmpty())
            *why = QStringLiteral("tiff2rgba wrote nothing");
        return {};
    }
    std::uint32_t width = 0, height = 0;
    std::uint16_t samples = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    // The defaulted read gives a value even if the file lacks the tag; the count is then the step
    // from pixel to pixel.
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    QImage picture(int(width), int(height), QImage::Format_RGB888);
    std::vector<std::uint8_t> line(std::size_t(TIFFScanlineSize(tif.get())));
    for (std::uint32_t y = 0; y < height; ++y) {
        // An unreadable line gives a null picture, so the caller skips the comparison rather than
        // comparing half a picture.
        if (TIFFReadScanline(tif.get(), line.data(), y, 0) < 0) {
            *why = QStringLiteral("tiff2rgba's file cannot be read back");
            return {};
        }
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* p = line.data() + std::size_t{x} * samples;
            // Premultiplied colour over white needs only the uncovered part added: red 100 at
            // alpha 128 becomes 100 + 127 = 227. With three samples nothing is added. The sum is
            // capped at 255 in case rounding has left a colour above its alpha.
            const int clear = samples == 4 ? 255 - p[3] : 0;
            picture.setPixel(int(x), int(y),
                             qRgb(std::min(255, p[0] + clear), std::min(255, p[1] + clear),
                                  std::min(255, p[2] + clear)));
        }
    }
    return picture;
}

class TiffReferenceReaders : public FormatFileTest {};

// The sample beside the corpus: old-style JPEG (compression 6), 4:2:0, in
// one tile larger than the picture.
TEST_F(TiffReferenceReaders, OldStyleJpegSampleMatchesTiff2rgba) {
    const QString sample =
        QDir::cleanPath(QStringLiteral(PIXAMUND_CORPUS_DIR) +
                        QStringLiteral("/../samples/tiff-old-jpeg/zackthecat.tif"));
    // The sample is not made by the test, so its absence skips the test instead of failing it.
    if (!QFileInfo::exists(sample))
        GTEST_SKIP() << "sample " << sample.toStdString() << " not found; skipped";
    const OpenOutcome outcome = openPath(sample);
    ASSERT_TRUE(outcome.image);
    EXPECT_EQ(outcome.liveChange, 0);
    EXPECT_EQ(outcome.pixels.size(), QSize(234, 213));
    QString why;
    // The reference comes after the checks on the reader itself, so these still count on a machine
    // without the tool.
    const QImage reference = tiff2rgbaPicture(sample, dir_.path(), &why);
    if (reference.isNull())
        GTEST_SKIP() << why.toStdString();
    // One level is left for rounding between the two ways of getting to RGB.
    EXPECT_LE(maxSampleDifference(reference, outcome.pixels), 1);
}

// ---- 8-bit RGB with an extra sample, horizontal predictor ------------------

struct ExtraSampleLayout {
    // One way of storing the same four samples. For tiled layouts rowsPerStrip is not used and is
    // free to be 0.
    std::string what;
    std::uint16_t extraType;
    bool tiled;
    bool planes;
    std::uint32_t rowsPerStrip; // strips only
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
};

// GoogleTest finds this by argument type and prints the layout's words in a failure instead of its
// raw bytes.
void PrintTo(const ExtraSampleLayout& layout, std::ostream* out) {
    *out << layout.what;
}

// Alpha steps by 7 along a row and 3 down a column and wraps at 256, so x = 40, y = 10 gives 310 %
// 256 = 54. Misplaced rows, columns or tiles therefore show up in the comparison.
std::uint8_t alphaAt(int x, int y) {
    return std::uint8_t((x * 7 + y * 3) % 256);
}

// Writes the photo with a fourth sample, alpha varying over the picture
// (stored premultiplied when the extra sample is associated alpha).
bool writeExtraSampleFile(const QString& file, const ExtraSampleLayout& layout,
                          const QImage& photo) {
    const TiffFile tif(TIFFOpen(file.toUtf8().constData(), "w"));
    if (tif == nullptr)
        return false;
    TIFF* t = tif.get();
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG,
                 layout.planes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    // The predictor tag belongs to the codec, so libtiff knows it only once the compression has
    // been set.
    TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(t, TIFFTAG_ORIENTATION, layout.orientation);
    const std::uint16_t extra[] = {layout.extraType};
    // Three colours and one extra make up the four samples declared above; the type says how a
    // reader should take the fourth.
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
    // Gives sample s of a pixel as the file stores it. For associated alpha the colour is
    // multiplied and rounded to nearest: 201 at alpha 128 is (25728 + 127) / 255 = 101.
    auto sample = [&](int x, int y, int s) {
        const QRgb c = photo.pixel(x, y);
        const int a = alphaAt(x, y);
        if (s == 3)
            return std::uint8_t(a);
        const int v = s == 0 ? qRed(c) : s == 1 ? qGreen(c) : qBlue(c);
        return std::uint8_t(layout.extraType == EXTRASAMPLE_ASSOCALPHA ? (v * a + 127) / 255 : v);
    };
    // Separate planes take four passes with one sample a pixel, contiguous data one pass with
    // four. So either plane or k is 0 throughout, and plane + k below names the right sample in
    // both.
    const int planeCount = layout.planes ? 4 : 1;
    const int perPixel = layout.planes ? 1 : 4;
    // A strip is handled as a block as wide as the picture, so the loop over left runs once for
    // strips and three times for tiles. TIFF wants tile sides in multiples of 16, which 32 and 48
    // are.
    const std::uint32_t blockWidth = layout.tiled ? 32 : kWidth;
    const std::uint32_t blockHeight = layout.tiled ? 48 : layout.rowsPerStrip;
    if (layout.tiled) {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, blockWidth);
        TIFFSetField(t, TIFFTAG_TILELENGTH, blockHeight);
    } else {
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, blockHeight);
    }
    for (int plane = 0; plane < planeCount; ++plane)
        for (std::uint32_t top = 0; top < std::uint32_t(kHeight); top += blockHeight)
            for (std::uint32_t left = 0; left < std::uint32_t(kWidth); left += blockWidth) {
                // Tiles are written at full height even past the picture's end, while the last
                // strip is shortened to the rows that remain: at 7 rows a strip it starts at 147
                // and has 3.
                const std::uint32_t rows =
                    layout.tiled ? blockHeight : std::min(blockHeight, kHeight - top);
                std::vector<std::uint8_t> block(std::size_t{blockWidth} * rows * perPixel, 0);
                for (std::uint32_t y = 0; y < rows; ++y)
                    for (std::uint32_t x = 0; x < blockWidth; ++x) {
                        // Positions outside the picture have no photo pixel to read and keep the
                        // zeros the block was filled with.
                        if (left + x >= std::uint32_t(kWidth) || top + y >= std::uint32_t(kHeight))
                            continue;
                        for (int k = 0; k < perPixel; ++k)
                            block[(std::size_t{y} * blockWidth + x) * perPixel + k] =
                                sample(int(left + x), int(top + y), plane + k);
                    }
                const auto bytes = tmsize_t(block.size());
                const tmsize_t written =
                    layout.tiled
                        ? TIFFWriteEncodedTile(
                              t, TIFFComputeTile(t, left, top, 0, std::uint16_t(plane)),
                              block.data(), bytes)
                        : TIFFWriteEncodedStrip(t, TIFFComputeStrip(t, top, std::uint16_t(plane)),
                                                block.data(), bytes);
                // libtiff returns the bytes taken or -1, so this catches both a failure and a
                // short write.
                if (written != bytes)
                    return false;
            }
    // The tags and block offsets go into the file here, after the last block; the handle then
    // closes as the function returns.
    return TIFFWriteDirectory(t) == 1;
}

// Joins the file helpers of the base fixture with a layout parameter, so one test body serves both
// groups of layouts below.
class ExtraSampleWithPredictor : public TiffReferenceReaders,
                                 public ::testing::WithParamInterface<ExtraSampleLayout> {};

TEST_P(ExtraSampleWithPredictor, MatchesTiff2rgba) {
    const ExtraSampleLayout& layout = GetParam();
    const QString file = path(QStringLiteral("extra.tif"));
    ASSERT_TRUE(writeExtraSampleFile(file, layout, photoLike(kWidth, kHeight, 12)));
    const OpenOutcome outcome = openPath(file);
    ASSERT_TRUE(outcome.image);
    QString why;
    const QImage reference = tiff2rgbaPicture(file, dir_.path(), &why);
    // Without a reference there is nothing to compare, but by now the reader has at least had to
    // open the file.
    if (reference.isNull())
        GTEST_SKIP() << why.toStdString();
    EXPECT_LE(maxSampleDifference(reference, outcome.pixels), 1);
}

// The strip heights cover the whole picture in one strip, many short strips and a short last
// strip; the planes and tiles are then tried separately and together.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ExtraSampleWithPredictor,
    ::testing::Values(
        ExtraSampleLayout{"unspecified, one strip", EXTRASAMPLE_UNSPECIFIED, false, false, kHeight},
        ExtraSampleLayout{"unspecified, strips of 7", EXTRASAMPLE_UNSPECIFIED, false, false, 7},
        ExtraSampleLayout{"associated alpha, strips of 100", EXTRASAMPLE_ASSOCALPHA, false, false,
                          100},
        ExtraSampleLayout{"unassociated alpha, strips of 100", EXTRASAMPLE_UNASSALPHA, false, false,
                          100},
        ExtraSampleLayout{"unassociated alpha, tiles", EXTRASAMPLE_UNASSALPHA, true, false, 0},
        ExtraSampleLayout{"unspecified, separate planes", EXTRASAMPLE_UNSPECIFIED, false, true, 64},
        ExtraSampleLayout{"associated alpha, tiles in planes", EXTRASAMPLE_ASSOCALPHA, true, true,
                          0}),
    [](const ::testing::TestParamInfo<ExtraSampleLayout>& param) {
        // GoogleTest allows only letters, digits and underscores in these names, while the
        // descriptions have spaces and commas.
        return testNameFor(QString::fromStdString(param.param.what));
    });

// Every orientation, in strips and in tiles: libtiff turns and mirrors each
// strip or tile, the reader places it.
std::vector<ExtraSampleLayout> orientedLayouts() {
    std::vector<ExtraSampleLayout> layouts;
    // The range runs from 2 to 8, as orientation 1 is the default used in the layouts above: seven
    // orientations, each as strips and as tiles, make 14 cases.
    for (std::uint16_t orientation = ORIENTATION_TOPRIGHT; orientation <= ORIENTATION_LEFTBOT;
         ++orientation)
        for (const bool tiled : {false, true})
            layouts.push_back(
                {"orientation " + std::to_string(orientation) + (tiled ? ", tiles" : ", strips"),
                 EXTRASAMPLE_UNASSALPHA, tiled, false, 7, orientation});
    return layouts;
}

INSTANTIATE_TEST_SUITE_P(Oriented, ExtraSampleWithPredictor, ::testing::ValuesIn(orientedLayouts()),
                         [](const ::testing::TestParamInfo<ExtraSampleLayout>& param) {
                             return testNameFor(QString::fromStdString(param.param.what));
                         });

// ---- 16-bit CMYK ---------------------------------------------------------------

struct CmykLayout {
    // Here the compression varies too; the strip height is fixed in the writer, so it is not part
    // of the layout.
    const char* what;
    bool tiled;
    bool planes;
    int compression;
};

void PrintTo(const CmykLayout& layout, std::ostream* out) {
    *out << layout.what;
}

// The photo as 16-bit ink with black taking part of the grey: every sample
// of C, M, Y and K varies.
std::vector<std::uint16_t> inkAt(const QImage& photo, int x, int y) {
    // For the pixel (200, 150, 100) the inks are 55, 105 and 155 and black is 55 / 2 = 27. Cyan is
    // then 28 * 65535 / 228, rounded to 8048, and black 27 * 257 = 6939.
    const QRgb c = photo.pixel(x, y);
    const int ink[3] = {255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c)};
    // Half the smallest ink is at most 127, so the divisor 255 - black stays at 128 or more, and
    // no ink falls below zero when black is taken out.
    const int black = std::min({ink[0], ink[1], ink[2]}) / 2;
    std::vector<std::uint16_t> cmyk;
    for (const int v : ink) // (1 - c')(1 - k) = 1 - v: c' = (v - k) / (1 - k)
        cmyk.push_back(std::uint16_t(std::lround((v - black) * 65535.0 / (255 - black))));
    // 257 maps 0 to 255 exactly onto 0 to 65535, since 255 * 257 = 65535.
    cmyk.push_back(std::uint16_t(black * 257));
    return cmyk;
}

bool writeCmyk16File(const QString& file, const CmykLayout& layout, const QImage& photo) {
    const TiffFile tif(TIFFOpen(file.toUtf8().constData(), "w"));
    if (tif == nullptr)
        return false;
    TIFF* t = tif.get();
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
    // The separated photometric alone does not name the inks; this tag says they are C, M, Y and
    // K, in the order inkAt returns them.
    TIFFSetField(t, TIFFTAG_INKSET, INKSET_CMYK);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG,
                 layout.planes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, layout.compression);
    const int planeCount = layout.planes ? 4 : 1;
    const int perPixel = layout.planes ? 1 : 4;
    const std::uint32_t blockWidth = layout.tiled ? 32 : kWidth;
    // Strips of 20 leave a last one of 10 rows, because 150 = 7 * 20 + 10.
    const std::uint32_t blockHeight = layout.tiled ? 48 : 20;
    if (layout.tiled) {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, blockWidth);
        TIFFSetField(t, TIFFTAG_TILELENGTH, blockHeight);
    } else {
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, blockHeight);
    }
    for (int plane = 0; plane < planeCount; ++plane)
        for (std::uint32_t top = 0; top < std::uint32_t(kHeight); top += blockHeight)
            for (std::uint32_t left = 0; left < std::uint32_t(kWidth); left += blockWidth) {
                const std::uint32_t rows =
                    layout.tiled ? blockHeight : std::min(blockHeight, kHeight - top);
                // The samples are in the host's byte order, which is also the order libtiff gives
                // a file opened with plain "w".
                std::vector<std::uint16_t> block(std::size_t{blockWidth} * rows * perPixel, 0);
                for (std::uint32_t y = 0; y < rows; ++y)
                    for (std::uint32_t x = 0; x < blockWidth; ++x) {
                        if (left + x >= std::uint32_t(kWidth) || top + y >= std::uint32_t(kHeight))
                            continue;
                        // All four inks are worked out even when one plane is being written; the
                        // loop below then picks the one that belongs to the plane.
                        const auto ink = inkAt(photo, int(left + x), int(top + y));
                        for (int k = 0; k < perPixel; ++k)
                            block[(std::size_t{y} * blockWidth + x) * perPixel + k] =
                                ink[std::size_t(plane + k)];
                    }
                // libtiff counts bytes, not samples, and each sample has two.
                const auto bytes = tmsize_t(block.size() * 2);
                const tmsize_t written =
                    layout.tiled
                        ? TIFFWriteEncodedTile(
                              t, TIFFComputeTile(t, left, top, 0, std::uint16_t(plane)),
                              block.data(), bytes)
                        : TIFFWriteEncodedStrip(t, TIFFComputeStrip(t, top, std::uint16_t(plane)),
                                                block.data(), bytes);
                if (written != bytes)
                    return false;
            }
    return TIFFWriteDirectory(t) == 1;
}

class Cmyk16 : public TiffReferenceReaders, public ::testing::WithParamInterface<CmykLayout> {};

// Checks the reader twice: against the photo the ink was made from, which needs no outside tool,
// and then against GraphicsMagick's conversion of the same file.
TEST_P(Cmyk16, MatchesGraphicsMagick) {
    const CmykLayout& layout = GetParam();
    const QImage photo = photoLike(kWidth, kHeight, 13);
    const QString file = path(QStringLiteral("cmyk16.tif"));
    ASSERT_TRUE(writeCmyk16File(file, layout, photo));
    const OpenOutcome outcome = openPath(file);
    ASSERT_TRUE(outcome.image);
    EXPECT_EQ(outcome.liveChange, 0);
    // The ink was chosen to give the photo back.
    EXPECT_LE(maxSampleDifference(photo, outcome.pixels), 1);

    QString why;
    const QString ppm = path(QStringLiteral("cmyk16.ppm"));
    // The PPM carries 8-bit RGB without alpha, so Qt can load it and it compares directly with the
    // reader's pixels.
    runTool(QStringLiteral("gm"),
            {QStringLiteral("convert"), file, QStringLiteral("-colorspace"), QStringLiteral("RGB"),
             QStringLiteral("-depth"), QStringLiteral("8"), ppm},
            &why);
    // If the tool did not run there is no file to load, the picture is null and only the
    // comparison with GraphicsMagick is skipped.
    const QImage reference(ppm);
    if (reference.isNull())
        GTEST_SKIP() << why.toStdString();
    EXPECT_LE(maxSampleDifference(reference, outcome.pixels), 1);
}

// The four layouts pair strips and tiles with contiguous and separate samples, so each path
// through the writer's loops is taken once.
INSTANTIATE_TEST_SUITE_P(
    Layouts, Cmyk16,
    ::testing::Values(CmykLayout{"contiguous strips", false, false, COMPRESSION_NONE},
                      CmykLayout{"contiguous tiles, LZW", true, false, COMPRESSION_LZW},
                      CmykLayout{"separate planes, Deflate", false, true,
                                 COMPRESSION_ADOBE_DEFLATE},
                      CmykLayout{"tiles in separate planes", true, true, COMPRESSION_NONE}),
    [](const ::testing::TestParamInfo<CmykLayout>& param) {
        return testNameFor(QString::fromLatin1(param.param.what));
    });

} // namespace
} // namespace pix::test
