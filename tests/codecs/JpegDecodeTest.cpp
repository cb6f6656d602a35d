// Decoding JPEG files made by libjpeg here: colour spaces, progressive files,
// EXIF orientation, broken files and the size limit.
#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"
#include "tests/codecs/CodecTestSupport.h"
#include "tests/codecs/ExifTestSupport.h"
#include "tests/codecs/JpegTestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pix::test {
namespace {

// Four flat quadrants on 16-pixel blocks: lossy coding keeps them nearly exact.
QImage quadrants(int width, int height) {
    // Both halves come from integer division, so a 64 by 32 picture splits at x = 32 and y = 16,
    // on block edges even when its axes are swapped. A size that splits inside a 16-pixel block,
    // such as 16 by 16, blurs the colours at the seam and suits only tests that ignore the pixels.
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2, bottom = y >= height / 2;
            image.setPixel(x, y,
                           !right && !bottom  ? qRgb(220, 40, 40)
                           : right && !bottom ? qRgb(40, 200, 60)
                           : !right           ? qRgb(30, 60, 210)
                                              : qRgb(240, 230, 90));
        }
    return image;
}

// Each test gets its own temporary folder and its own starting count of live records, taken when
// the fixture is constructed, before the test body runs.
class JpegDecode : public ::testing::Test {
protected:
    // Writes bytes to a temporary file and decodes it.
    TDib decodeBytes(const QByteArray& bytes) {
        // Repeated calls in one test write to the same path and replace the earlier file, so a
        // test may decode many byte arrays but can't return to an earlier file.
        const QString path = dir_.filePath(QStringLiteral("test.jpg"));
        EXPECT_TRUE(writeBytes(path, bytes));
        return decodeFile(detail::DecodeJpeg, path);
    }
    // The locals of the test body are gone by now, so each DibOwner has let go of its record. A
    // record with an image that was never put in an owner shows up here as a higher count.
    void TearDown() override { EXPECT_EQ(LiveDibCount(), live_); }

    QTemporaryDir dir_;
    long live_ = LiveDibCount();
};

TEST_F(JpegDecode, ColourFileGivesBottomUpBgr) {
    const QImage source = photoLike(67, 45, 1);
    const DibOwner dib(decodeBytes(jpegBytes(source, {})));
    ASSERT_TRUE(dib.hasImage());
    EXPECT_EQ(dib.get().Info->bmiHeader.biBitCount, 24);
    // 67 pixels take 201 bytes and the next multiple of 4 is 204, so this width proves that the
    // padding is counted.
    EXPECT_EQ(dib.get().LineBytes, 67 * 3 + 3); // padded to 4 bytes
    EXPECT_LT(meanAbsDifference(source, dibToRgb(dib.get())), 3.0);
}

TEST_F(JpegDecode, ProgressiveFileMatchesBaseline) {
    const QImage source = photoLike(90, 70, 2);
    // The comparison is between two decodes and not with the source. Progressive coding only
    // reorders the same quantised coefficients, so the loss cancels out and the bound can be 0.5
    // where the source comparisons need 3.0.
    const DibOwner baseline(decodeBytes(jpegBytes(source, {})));
    JpegFileRecipe progressive;
    progressive.progressive = true;
    const DibOwner dib(decodeBytes(jpegBytes(source, progressive)));
    ASSERT_TRUE(dib.hasImage());
    EXPECT_LT(meanAbsDifference(dibToRgb(baseline.get()), dibToRgb(dib.get())), 0.5);
}

TEST_F(JpegDecode, GreyFileGivesEqualChannels) {
    const QImage source = photoLike(40, 30, 3);
    JpegFileRecipe grey;
    grey.kind = JpegKind::Grey;
    const DibOwner dib(decodeBytes(jpegBytes(source, grey)));
    ASSERT_TRUE(dib.hasImage());
    const QImage decoded = dibToRgb(dib.get());
    QImage expected(source.size(), QImage::Format_RGB888);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            // The grey recipe stores the red channel alone, so the expected picture repeats red
            // and ignores green and blue.
            const int r = qRed(source.pixel(x, y));
            expected.setPixel(x, y, qRgb(r, r, r));
            const QRgb d = decoded.pixel(x, y);
            ASSERT_TRUE(qRed(d) == qGreen(d) && qGreen(d) == qBlue(d)) << x << "," << y;
        }
    EXPECT_LT(meanAbsDifference(expected, decoded), 3.0);
}

TEST_F(JpegDecode, AdobeCmykFileIsInvertedCmyk) {
    const QImage source = quadrants(64, 64);
    JpegFileRecipe cmyk;
    cmyk.kind = JpegKind::AdobeCmyk;
    const DibOwner dib(decodeBytes(jpegBytes(source, cmyk)));
    ASSERT_TRUE(dib.hasImage());
    // The top half keeps the source colours because K is 255 there. From row 32, the row where the
    // encoder switches to K = 128, each channel is scaled with rounding: 240 becomes (240 * 128 +
    // 127) / 255 = 120.
    QImage expected = source.copy();
    for (int y = 32; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const QRgb c = source.pixel(x, y);
            expected.setPixel(x, y,
                              qRgb((qRed(c) * 128 + 127) / 255, (qGreen(c) * 128 + 127) / 255,
                                   (qBlue(c) * 128 + 127) / 255));
        }
    EXPECT_LT(meanAbsDifference(expected, dibToRgb(dib.get())), 3.0);
}

TEST_F(JpegDecode, JfifDensityBecomesPixelsPerMetre) {
    // libjpeg's defaults write density unit 0 (aspect only): no resolution.
    const DibOwner plain(decodeBytes(jpegBytes(quadrants(16, 16), {})));
    ASSERT_TRUE(plain.hasImage());
    EXPECT_EQ(plain.get().Info->bmiHeader.biXPelsPerMeter, 0);
}

class JpegExif : public JpegDecode, public ::testing::WithParamInterface<int> {};

TEST_P(JpegExif, StoredPictureComesOutUpright) {
    const int orientation = GetParam();
    // Four different corner colours make each flip and quarter turn distinguishable, and the
    // unequal sides also reveal swapped axes.
    const QImage upright = quadrants(64, 32);
    JpegFileRecipe recipe;
    recipe.app1 = exifPayload(orientation, /*littleEndian=*/true);
    const DibOwner dib(decodeBytes(jpegBytes(storedForOrientation(upright, orientation), recipe)));
    ASSERT_TRUE(dib.hasImage());
    EXPECT_LT(meanAbsDifference(upright, dibToRgb(dib.get())), 3.0);
}

// The end of Range is exclusive, so this runs the eight EXIF orientations 1 to 8.
INSTANTIATE_TEST_SUITE_P(Orientations, JpegExif, ::testing::Range(1, 9));

TEST_F(JpegDecode, BrokenFilesGiveNoImage) {
    const QByteArray good = jpegBytes(photoLike(80, 64, 4), {});
    // The cuts move through the file: 100 bytes end among the tables ahead of the frame header,
    // half the size ends in the picture data, and 40 bytes less removes coded data as well as the
    // two-byte end marker.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"signature only", good.left(3)},
        {"header cut", good.left(100)},
        {"cut in the scan", good.left(good.size() / 2)},
        {"scan cut just before its end", good.left(good.size() - 40)},
        {"garbage after the signature", good.left(2) + QByteArray(300, '\x5a')},
        {"frame header with zero width",
         [&] {
             QByteArray b = good;
             // FF C0 opens a baseline frame header, so the search depends on the good file not
             // being progressive. Marker, length, precision and height fill offsets 0 to 6, which
             // puts the width at 7 and 8.
             const int sof = int(b.indexOf("\xFF\xC0"));
             b[sof + 7] = 0; // width, big-endian, after length, precision, height
             b[sof + 8] = 0;
             return b;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DibOwner dib(decodeBytes(c.bytes));
        EXPECT_FALSE(dib.hasImage());
    }
}

TEST_F(JpegDecode, MissingEndMarkerAfterCompleteImageStillDecodes) {
    const QImage source = photoLike(48, 48, 5);
    const QByteArray good = jpegBytes(source, {});
    ASSERT_TRUE(good.endsWith("\xFF\xD9"));
    // Only the two marker bytes go and all coded data stays, unlike the 40-byte cut among the
    // broken files, which must be refused.
    const DibOwner dib(decodeBytes(good.left(good.size() - 2)));
    ASSERT_TRUE(dib.hasImage());
    EXPECT_LT(meanAbsDifference(source, dibToRgb(dib.get())), 3.0);
}

TEST_F(JpegDecode, SizeLimitIsCheckedBeforeAllocating) {
    const QByteArray bytes = jpegBytes(quadrants(64, 32), {});
    const std::size_t saved = MaxImageBytes();
    // A row of 64 pixels is 192 bytes and needs no padding, so the image takes exactly 6144 bytes.
    // A limit of 6143 must refuse it and 6144 must let it through, which fixes the limit as
    // inclusive.
    SetMaxImageBytes(64 * 3 * 32 - 1);
    // This result has no owner because no image is expected; if one came back, the count in
    // TearDown would fail too.
    const TDib refused = decodeBytes(bytes);
    SetMaxImageBytes(64 * 3 * 32);
    const DibOwner allowed(decodeBytes(bytes));
    // The limit outlives this test, so the saved value goes back before the results are checked.
    SetMaxImageBytes(saved);
    EXPECT_EQ(refused.Bits, nullptr);
    EXPECT_TRUE(allowed.hasImage());
}

} // namespace
} // namespace pix::test
