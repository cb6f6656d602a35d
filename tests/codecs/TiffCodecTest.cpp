// TIFF through libtiff: files made here by libtiff's own writer in every
// layout and compression the Debian build offers, read back pixel for pixel
// (JPEG within a tolerance); hostile headers refused cheaply; images written
// by SaveDib read back by OpenDib and by GraphicsMagick with their resolution.
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"
#include "tests/codecs/CodecTestSupport.h"
#include "tests/codecs/FormatTestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <tiffio.h>
#include <vector>

namespace pix::test {
namespace {

// The kind decides the photometric tag, the samples per pixel, the stored values and the expected
// colours. A new kind needs a branch in writePage, samplesPerPixel, samplesOf and, unless it shows
// the photo itself, expectedFor.
enum class Kind { Rgb, Rgba, Grey, GreyInverted, Palette, Cmyk };

// The tests fill this by position, so a new field belongs at the end, with a default; putting it
// in the middle would shift the values of existing recipes.
struct TiffRecipe {
    const char* what;
    Kind kind = Kind::Rgb;
    int bits = 8;
    int compression = COMPRESSION_NONE;
    bool tiled = false;
    bool planes = false; // PLANARCONFIG_SEPARATE
    int orientation = ORIENTATION_TOPLEFT;
    // Pages after the first hold a different picture, so reading the wrong page shows up as a
    // pixel difference.
    int pages = 1;
    int tolerance = 0; // mean sample difference allowed (lossy codecs)
};

// Neither side is a multiple of 8 or 16. Rows below 8 bits end in a partly used byte, and the
// right and bottom tiles are partly padding (37 = 2 x 16 + 5, 23 = 16 + 7).
constexpr int kWidth = 37;
constexpr int kHeight = 23;

// Number of distinct levels in the test pattern: 2 for 1 bit, 16 for 4 bits. It stops at 256, so
// 16-bit files use 256 evenly spaced values that come back as exact 8-bit ones.
int levelsOf(int bits) {
    return 1 << std::min(bits, 8);
}

// The writer, the expected picture and the indexed test all take their palettes from here. 53 is
// odd, so the red values of the indices 0 to 255 all differ, and a wrong index cannot pass for the
// right one. Index 1 gives (70, 106, 229).
QRgb paletteColour(int index) {
    return qRgb((index * 53 + 17) % 256, (index * 101 + 5) % 256, (index * 29 + 200) % 256);
}

// The picture every recipe encodes, as the reader should show it.
QImage expectedFor(const TiffRecipe& recipe, const QImage& photo) {
    QImage image(kWidth, kHeight, QImage::Format_RGB888);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int levels = levelsOf(recipe.bits);
            // samplesOf uses the same pattern; the two formulas must change together.
            const int level = (x * 3 + y * 5) % levels;
            // Spreads the levels over 0 to 255: at 2 bits, level 1 of 0..3 becomes 85. There are
            // at least two levels, so the divisor is not zero.
            const int grey = level * 255 / (levels - 1);
            // RGB, CMYK and the opaque RGBA pixels keep the photo's colour.
            QRgb colour = photo.pixel(x, y);
            if (recipe.kind == Kind::Grey)
                colour = qRgb(grey, grey, grey);
            else if (recipe.kind == Kind::GreyInverted)
                colour = qRgb(255 - grey, 255 - grey, 255 - grey);
            else if (recipe.kind == Kind::Palette)
                colour = paletteColour(level);
            else if (recipe.kind == Kind::Rgba && (x + y) % 4 == 0)
                colour = qRgb(255, 255, 255); // fully transparent: white
            image.setPixel(x, y, colour);
        }
    return image;
}

// Samples of pixel (x, y), `count` of them, at the recipe's depth.
std::vector<unsigned> samplesOf(const TiffRecipe& recipe, const QImage& photo, int x, int y) {
    const QRgb c = photo.pixel(x, y);
    // 257 copies an 8-bit value into both bytes of a 16-bit one, so 255 becomes 65535 and the high
    // byte is the original value.
    const unsigned scale = recipe.bits == 16 ? 257u : 1u;
    const int level = (x * 3 + y * 5) % levelsOf(recipe.bits);
    switch (recipe.kind) {
    case Kind::Rgb:
        return {qRed(c) * scale, qGreen(c) * scale, qBlue(c) * scale};
    case Kind::Rgba: {
        // Clear pixels are stored as black with alpha 0 while white is expected, so a reader that
        // ignores alpha fails on every fourth pixel of a row.
        const bool clear = (x + y) % 4 == 0;
        return {clear ? 0u : qRed(c) * scale, clear ? 0u : qGreen(c) * scale,
                clear ? 0u : qBlue(c) * scale, clear ? 0u : 255u * scale};
    }
    case Kind::Grey:
    case Kind::GreyInverted:
        // Both grey kinds store the same number; the inversion lies in the photometric tag alone.
        // At 16 bits the level, 0 to 255, is widened like the colour samples.
        return {recipe.bits == 16 ? unsigned(level * 255 / 255) * 257u : unsigned(level)};
    case Kind::Palette:
        return {unsigned(level)};
    case Kind::Cmyk:
        // Each ink is the complement of its colour and black is 0, so taking the ink from 255
        // gives the photo back exactly.
        return {(255u - qRed(c)) * scale, (255u - qGreen(c)) * scale, (255u - qBlue(c)) * scale, 0};
    }
    return {};
}

int samplesPerPixel(Kind kind) {
    return kind == Kind::Rgb ? 3 : kind == Kind::Rgba || kind == Kind::Cmyk ? 4 : 1;
}

// Packs samples MSB first (1..8 bits) or as native 16-bit words.
void putSample(std::vector<std::uint8_t>& buffer, std::size_t index, int bits, unsigned value) {
    // The index counts samples, not bytes. For 16 bits the value is copied in native byte order,
    // the order libtiff expects from its caller.
    if (bits == 16) {
        const auto v = std::uint16_t(value);
        std::memcpy(buffer.data() + index * 2, &v, 2);
    } else if (bits == 8) {
        buffer[index] = std::uint8_t(value);
    } else {
        // At 2 bits, sample 5 starts at bit 10: byte 1, shifted left by 8 - 2 - 2 = 4. Depths of
        // 1, 2 and 4 divide 8, so a sample stays within one byte. The value is ORed in, so the
        // buffer must start zeroed.
        const std::size_t bit = index * std::size_t(bits);
        buffer[bit / 8] |= std::uint8_t(value << (8 - bits - bit % 8));
    }
}

// Writes one page into an open file and closes its directory, so the next call starts a new page.
// The layout tags go first because libtiff works out its tile and scanline sizes from them.
void writePage(TIFF* tif, const TiffRecipe& recipe, const QImage& photo) {
    const int spp = samplesPerPixel(recipe.kind);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, recipe.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, spp);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG,
                 recipe.planes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    // Must come before the JPEG and WebP settings below: libtiff knows a codec's own tags only
    // once that codec is chosen.
    TIFFSetField(tif, TIFFTAG_COMPRESSION, recipe.compression);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, recipe.orientation);
    const int photometric = recipe.kind == Kind::Grey           ? PHOTOMETRIC_MINISBLACK
                            : recipe.kind == Kind::GreyInverted ? PHOTOMETRIC_MINISWHITE
                            : recipe.kind == Kind::Palette      ? PHOTOMETRIC_PALETTE
                            : recipe.kind == Kind::Cmyk         ? PHOTOMETRIC_SEPARATED
                                                                : PHOTOMETRIC_RGB;
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
    // Replaces the RGB photometric set just above. The colour mode lets the strips still be handed
    // over as RGB; the codec converts them to YCbCr itself.
    if (recipe.compression == COMPRESSION_JPEG && recipe.kind == Kind::Rgb) {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 95);
    }
    // WebP in TIFF is lossy unless told otherwise, and this recipe is compared exactly.
    if (recipe.compression == COMPRESSION_WEBP)
        TIFFSetField(tif, TIFFTAG_WEBP_LOSSLESS, 1);
    if (recipe.kind == Kind::Rgba) {
        // Declares the fourth sample as alpha with the colours not multiplied by it, which is how
        // samplesOf gives them.
        const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    if (recipe.kind == Kind::Palette) {
        // libtiff takes the length of the three arrays from the bits per sample already set, so
        // they need 2^bits entries: 16 for 4 bits.
        const std::size_t entries = std::size_t{1} << recipe.bits;
        std::vector<std::uint16_t> r(entries), g(entries), b(entries);
        for (std::size_t i = 0; i < r.size(); ++i) {
            const QRgb c = paletteColour(int(i));
            r[i] = std::uint16_t(qRed(c) * 257);
            g[i] = std::uint16_t(qGreen(c) * 257);
            b[i] = std::uint16_t(qBlue(c) * 257);
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    }
    // The picture's row y as stored (bottom-up files store it turned).
    auto sourceRow = [&](int row) {
        // With 23 rows, stored row 0 of a bottom-up file is picture row 22.
        return recipe.orientation == ORIENTATION_BOTLEFT ? kHeight - 1 - row : row;
    };
    // Separate planes mean one pass per sample with one value per pixel; otherwise it is one pass
    // with all values together. One of plane and k is therefore always 0 below, and plane + k
    // picks the right sample in both layouts.
    const int planeCount = recipe.planes ? spp : 1;
    const int perPlane = recipe.planes ? 1 : spp;
    if (recipe.tiled) {
        constexpr int tile = 16;
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, tile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, tile);
        for (int plane = 0; plane < planeCount; ++plane)
            for (int ty = 0; ty < kHeight; ty += tile)
                for (int tx = 0; tx < kWidth; tx += tile) {
                    // A tile has its full size even at the edge of the picture, and the zeros are
                    // its padding.
                    std::vector<std::uint8_t> buffer(std::size_t(TIFFTileSize(tif)), 0);
                    for (int y = 0; y < tile; ++y)
                        for (int x = 0; x < tile; ++x) {
                            // The third tile column covers x from 32 to 47, but the picture ends
                            // at 36.
                            if (tx + x >= kWidth || ty + y >= kHeight)
                                continue;
                            const auto s = samplesOf(recipe, photo, tx + x, sourceRow(ty + y));
                            for (int k = 0; k < perPlane; ++k)
                                putSample(buffer, std::size_t((y * tile + x) * perPlane + k),
                                          recipe.bits, s[std::size_t(plane + k)]);
                        }
                    // Takes the pixel position of the tile's corner, not a tile number; libtiff
                    // finds the tile from it and the plane.
                    TIFFWriteTile(tif, buffer.data(), std::uint32_t(tx), std::uint32_t(ty), 0,
                                  std::uint16_t(plane));
                }
    } else {
        // Whole strips: JPEG's subsampled YCbCr cannot be written by scanline.
        constexpr int rowsPerStrip = 16;
        // 23 rows give strips of 16 and 7. JPEG with chroma halved both ways works in blocks of 16
        // rows, so a height that is no multiple of 16 would not do for that recipe.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
        // Bytes of one row, rounded up: 37 pixels of 1 bit take 5. With separate planes it is the
        // row of a single plane.
        const auto lineBytes = std::size_t(TIFFScanlineSize(tif));
        for (int plane = 0; plane < planeCount; ++plane)
            for (int top = 0; top < kHeight; top += rowsPerStrip) {
                const int rows = std::min(rowsPerStrip, kHeight - top);
                std::vector<std::uint8_t> strip(lineBytes * std::size_t(rows), 0);
                for (int y = 0; y < rows; ++y) {
                    // Rows are packed one at a time, so that each starts on a byte boundary.
                    // Packing the strip as one run of samples would let a row begin inside the
                    // last byte of the one before.
                    std::vector<std::uint8_t> line(lineBytes, 0);
                    for (int x = 0; x < kWidth; ++x) {
                        const auto s = samplesOf(recipe, photo, x, sourceRow(top + y));
                        for (int k = 0; k < perPlane; ++k)
                            putSample(line, std::size_t(x * perPlane + k), recipe.bits,
                                      s[std::size_t(plane + k)]);
                    }
                    std::copy(line.begin(), line.end(),
                              strip.begin() + std::ptrdiff_t(lineBytes) * y);
                }
                // The strips of a plane follow those of the plane before it. With two strips per
                // plane, the first strip of plane 1 is number 2.
                TIFFWriteEncodedStrip(
                    tif, TIFFComputeStrip(tif, std::uint32_t(top), std::uint16_t(plane)),
                    strip.data(), tmsize_t(strip.size()));
            }
    }
    TIFFWriteDirectory(tif);
}

// All pages share the recipe; only the picture differs. Returns false when the file cannot be
// opened for writing.
bool writeTiffFile(const QString& file, const TiffRecipe& recipe, const QImage& photo) {
    TIFF* tif = TIFFOpen(file.toUtf8().constData(), "w");
    if (tif == nullptr)
        return false;
    for (int page = 0; page < recipe.pages; ++page)
        writePage(tif, recipe, page == 0 ? photo : photoLike(kWidth, kHeight, 99));
    TIFFClose(tif);
    return true;
}

class TiffCodec : public FormatFileTest {};

TEST_F(TiffCodec, LayoutsAndCompressionsReadBack) {
    const QImage photo = photoLike(kWidth, kHeight, 3);
    // The photo is compared exactly except for JPEG, whose last value allows a mean difference
    // below 6.
    std::vector<TiffRecipe> recipes = {
        {"RGB, strips", Kind::Rgb, 8},
        {"RGB, tiles", Kind::Rgb, 8, COMPRESSION_NONE, true},
        {"RGB, separate planes", Kind::Rgb, 8, COMPRESSION_NONE, false, true},
        {"RGB, tiles in separate planes", Kind::Rgb, 8, COMPRESSION_ADOBE_DEFLATE, true, true},
        {"RGB, 16 bits", Kind::Rgb, 16},
        {"RGB with alpha", Kind::Rgba, 8},
        {"RGB, bottom-up rows", Kind::Rgb, 8, COMPRESSION_NONE, false, false, ORIENTATION_BOTLEFT},
        {"CMYK", Kind::Cmyk, 8},
        {"first of two pages", Kind::Rgb, 8, COMPRESSION_LZW, false, false, ORIENTATION_TOPLEFT, 2},
        {"YCbCr in JPEG", Kind::Rgb, 8, COMPRESSION_JPEG, false, false, ORIENTATION_TOPLEFT, 1, 6},
    };
    for (const int bits : {1, 2, 4, 8, 16}) {
        recipes.push_back({"grey", Kind::Grey, bits});
        recipes.push_back({"grey, white is zero", Kind::GreyInverted, bits, COMPRESSION_LZW});
        recipes.push_back({"grey, tiles", Kind::Grey, bits, COMPRESSION_NONE, true});
        // A colour map is written up to 8 bits; the pattern has no more than 256 levels to index
        // with.
        if (bits <= 8)
            recipes.push_back({"palette", Kind::Palette, bits, COMPRESSION_PACKBITS});
    }
    // Every lossless codec libtiff was built with, on colour and on grey.
    for (const int codec : {COMPRESSION_LZW, COMPRESSION_ADOBE_DEFLATE, COMPRESSION_PACKBITS,
                            COMPRESSION_LZMA, COMPRESSION_ZSTD, COMPRESSION_WEBP}) {
        // Which codecs exist depends on how libtiff was built. An absent one is passed over, not
        // counted as a failure.
        if (TIFFIsCODECConfigured(std::uint16_t(codec)) == 0)
            continue;
        recipes.push_back({TIFFFindCODEC(std::uint16_t(codec))->name, Kind::Rgb, 8, codec});
        // libtiff's WebP codec takes three or four samples per pixel, so it cannot hold grey.
        if (codec != COMPRESSION_WEBP)
            recipes.push_back({TIFFFindCODEC(std::uint16_t(codec))->name, Kind::Grey, 8, codec});
    }
    // The fax codings store one bit per pixel, with 0 as white by convention.
    for (const int codec : {COMPRESSION_CCITTRLE, COMPRESSION_CCITTFAX3, COMPRESSION_CCITTFAX4})
        recipes.push_back({"bilevel fax coding", Kind::GreyInverted, 1, codec});

    // Numbers the files, since several recipes share a description.
    int index = 0;
    for (const TiffRecipe& recipe : recipes) {
        SCOPED_TRACE(std::string(recipe.what) + ", " + std::to_string(recipe.bits) + " bits");
        const QString file = path(QStringLiteral("lage%1.tif").arg(index++));
        ASSERT_TRUE(writeTiffFile(file, recipe, photo));
        const OpenOutcome outcome = openPath(file);
        ASSERT_TRUE(outcome.image);
        EXPECT_EQ(outcome.liveChange, 0);
        const QImage expected = expectedFor(recipe, photo);
        if (recipe.tolerance == 0)
            EXPECT_EQ(firstDifference(expected, outcome.pixels), "");
        else
            EXPECT_LT(meanAbsDifference(expected, outcome.pixels), recipe.tolerance);
    }
}

// A side x side Deflate file of 8-bit samples in one strip holding only its
// first row (libtiff pads nothing): a header far larger than its data.
bool writeTinyBomb(const QString& file, std::uint32_t side, std::uint16_t samples,
                   std::uint16_t photometric) {
    TIFF* tif = TIFFOpen(file.toUtf8().constData(), "w");
    if (tif == nullptr)
        return false;
    // The size tags promise side x side pixels, and nothing checks them against the data that
    // follows.
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, side);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, side);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    // One strip for the whole image needs one offset and one byte count, which keeps the file tiny
    // whatever the side.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, side);
    // A row of equal bytes deflates to very little: 30000 x 3 = 90000 bytes shrink to a few
    // hundred at most.
    std::vector<std::uint8_t> row(std::size_t{side} * samples, 255);
    // Row 0 is all that is written. Closing the file then flushes the strip and adds the
    // directory.
    TIFFWriteScanline(tif, row.data(), 0, 0);
    TIFFClose(tif);
    return true;
}

TEST_F(TiffCodec, HostileFilesAreRefusedCheaply) {
    const QString file = path("gut.tif");
    ASSERT_TRUE(writeTiffFile(file, {"deflate", Kind::Rgb, 8, COMPRESSION_ADOBE_DEFLATE},
                              photoLike(kWidth, kHeight, 4)));
    const QByteArray intact = readAll(file);
    // The uncut file has to open first, or the refusals below would prove nothing.
    ASSERT_TRUE(openBytes(intact).image);
    // libtiff writes the directory behind the pixel data, so after the cut the header points past
    // the end of the file.
    expectRefusedCheaply("cut in the middle", intact.left(intact.size() / 2));
    // Eight bytes hold the byte order, the magic number and the offset of a directory that is no
    // longer there.
    expectRefusedCheaply("header only", intact.left(8));

    // 30000 x 30000 RGB (2.7 GB) in a file of a few hundred bytes.
    const QString bomb = path("bombe.tif");
    // 2,700,000,000 bytes also exceed a signed 32-bit integer, so a size computed in one would
    // wrap.
    ASSERT_TRUE(writeTinyBomb(bomb, 30000, 3, PHOTOMETRIC_RGB));
    expectRefusedCheaply("30000 x 30000 in a tiny file", readAll(bomb));
    // 12000 x 12000 grey (144 MB, inside the pixel limit) in a tiny file.
    const QString greyBomb = path("bombe2.tif");
    ASSERT_TRUE(writeTinyBomb(greyBomb, 12000, 1, PHOTOMETRIC_MINISBLACK));
    expectRefusedCheaply("12000 x 12000 grey in a tiny file", readAll(greyBomb));
}

TEST_F(TiffCodec, WrittenFileIsExactWithItsResolution) {
    const QImage photo = photoLike(301, 207, 8);
    const QString file = path("foto.tif");
    ASSERT_TRUE(save(photo, file, 11, 600));
    const QByteArray bytes = readAll(file);
    // Either byte order is a valid TIFF.
    EXPECT_TRUE(bytes.startsWith("II*") || bytes.startsWith("MM"));
    {
        const DibOwner dib(OpenDib(file.toUtf8().constData(), 0, nullptr));
        ASSERT_TRUE(dib.hasImage());
        EXPECT_EQ(
            firstDifference(photo.convertToFormat(QImage::Format_RGB888), dibToRgb(dib.get())), "");
        EXPECT_EQ(dib.get().Info->bmiHeader.biXPelsPerMeter, 23622); // 600 / 0.0254
    }
    // Compressed with Deflate and the horizontal predictor.
    TIFF* tif = TIFFOpen(file.toUtf8().constData(), "r");
    ASSERT_NE(tif, nullptr);
    // A missing tag leaves the zero in place, and zero matches neither expected value.
    std::uint16_t compression = 0, predictor = 0;
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tif, TIFFTAG_PREDICTOR, &predictor);
    TIFFClose(tif);
    EXPECT_EQ(compression, COMPRESSION_ADOBE_DEFLATE);
    EXPECT_EQ(predictor, PREDICTOR_HORIZONTAL);
    // The raw pixels alone would take 186,921 bytes.
    EXPECT_LT(bytes.size(), 301 * 207 * 3);

    QString why;
    const QString identify = runTool("gm", {"identify", "-verbose", file}, &why);
    // Without GraphicsMagick the rest is skipped; failures from the checks above still count.
    if (identify.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // The word boundary keeps a height such as 2070 from matching.
    EXPECT_TRUE(identify.contains(QRegularExpression(R"(Geometry: 301x207\b)")))
        << identify.toStdString();
    EXPECT_TRUE(identify.contains(QRegularExpression(R"(Resolution: 600x600 pixels/inch)")))
        << identify.toStdString();
}

TEST_F(TiffCodec, IndexedImagesAreWrittenAsPalettes) {
    for (const int bits : {1, 4, 8}) {
        SCOPED_TRACE(bits);
        std::vector<QRgb> table;
        // A full table for the depth: 2, 16 or 256 colours.
        for (int i = 0; i < (1 << bits); ++i)
            table.push_back(paletteColour(i));
        // 29 pixels do not fill their last byte at 1 or 4 bits, and at 8 bits a DIB row is padded
        // to 32 bytes, so mistakes in row length show.
        const DibOwner source(indexedDib(29, 13, bits, table));
        const QString file = path(QStringLiteral("index%1.tif").arg(bits));
        SaveOptions options;
        options.filterIndex = 11;
        options.dotsPerInch = 300;
        std::string message;
        ASSERT_TRUE(SaveDib(source.get(), file.toUtf8().constData(), options, &message)) << message;
        const DibOwner back(OpenDib(file.toUtf8().constData(), 0, nullptr));
        ASSERT_TRUE(back.hasImage());
        // Pixels widened to 24 bits would still have the right colours; this check is what catches
        // them.
        EXPECT_EQ(back.get().Info->bmiHeader.biBitCount, bits);
        // Compares colours, not indices, so a palette in another order would pass.
        EXPECT_EQ(firstDifference(dibToRgb(source.get()), dibToRgb(back.get())), "");
    }
}

} // namespace
} // namespace pix::test
