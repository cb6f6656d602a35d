// The reduced JPEG read: the scale libjpeg decodes at, the cut region read
// pixel for pixel as the same scale read whole, files that cannot be cut
// read whole, and damage below the region still a failure.
#include "platform/pelmora/ReducedJpeg.h"

#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"
#include "tests/codecs/ExifTestSupport.h"
#include "tests/codecs/JpegTestFiles.h"

#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace pix {
namespace {

// 1003 x 707: not a multiple of the 16-pixel blocks, with detail everywhere.
QImage Picture() {
    QImage image(1003, 707, QImage::Format_RGB32);
    // The fixed seed gives the same picture on each call, so a test that writes the file again
    // changes only the encoding.
    std::mt19937 noise(3);
    // The gradients reach 199 at most and the grain adds up to 40, so a channel ends at 239 and
    // never passes 255.
    std::uniform_int_distribution<int> grain(0, 40);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y,
                           qRgb((x / 4) % 200 + grain(noise), (y / 3) % 200 + grain(noise),
                                ((x + y) / 5) % 200 + grain(noise)));
    return image;
}

// Each test starts with its own temporary folder holding a fresh plain JPEG of the picture; a test
// that needs another file overwrites path_ before it calls Read.
class ReducedJpeg : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("picture.jpg"));
        ASSERT_TRUE(test::writeBytes(path_, test::jpegBytes(Picture(), {})));
    }
    // The reduction carries data both ways: its Plan chooses scale and cut during the read, and
    // the fields hold what was really used afterwards.
    DibOwner Read(JpegReduction& reduction) const {
        return DibOwner(OpenDibReduced(path_.toUtf8().constData(), reduction));
    }
    static JpegReduction Scaled(int eighths) {
        JpegReduction r;
        // The plan writes to the object it is handed, not to r, because r is gone or moved by the
        // time the read calls it. The number is captured by value for the same reason.
        r.Plan = [eighths](JpegReduction& self, std::int32_t, std::int32_t, int) {
            self.ScaleEighths = eighths;
        };
        return r;
    }
    QTemporaryDir dir_;
    QString path_;
};

int WidthOf(const TDib& dib) {
    return dib.Info->bmiHeader.biWidth;
}
int HeightOf(const TDib& dib) {
    return std::abs(dib.Info->bmiHeader.biHeight);
}
// Counts y from the top although memory holds the bottom row first: with 707 rows, y = 0 is stored
// row 706 and y = 706 is stored row 0.
const std::uint8_t* RowFromTop(const TDib& dib, int y) {
    return static_cast<const std::uint8_t*>(dib.Bits) +
           std::size_t(HeightOf(dib) - 1 - y) * std::size_t(dib.LineBytes);
}

TEST_F(ReducedJpeg, FullScaleIsWhatOpenDibReads) {
    JpegReduction whole = Scaled(8);
    const DibOwner reduced = Read(whole);
    const DibOwner opened(OpenDib(path_.toUtf8().constData(), 0, nullptr));
    ASSERT_TRUE(reduced);
    ASSERT_TRUE(opened);
    ASSERT_EQ(WidthOf(reduced.get()), 1003);
    ASSERT_EQ(HeightOf(reduced.get()), 707);
    EXPECT_FALSE(whole.Cut);
    // Compares whole stored lines, padding bytes included, so both reads must agree on these too.
    EXPECT_EQ(std::memcmp(reduced.get().Bits, opened.get().Bits,
                          std::size_t(opened.get().LineBytes) * 707),
              0);
}

TEST_F(ReducedJpeg, EachScaleGivesLibjpegsSize) {
    for (int n = 1; n <= 8; ++n) {
        JpegReduction r = Scaled(n);
        const DibOwner dib = Read(r);
        ASSERT_TRUE(dib) << n;
        // The size is rounded up: at 3/8 the width is (3009 + 7) / 8 = 377 and the height (2121 +
        // 7) / 8 = 266.
        EXPECT_EQ(WidthOf(dib.get()), (1003 * n + 7) / 8) << n;
        EXPECT_EQ(HeightOf(dib.get()), (707 * n + 7) / 8) << n;
        EXPECT_EQ(r.ScaledWidth, WidthOf(dib.get()));
        EXPECT_EQ(r.ScaledHeight, HeightOf(dib.get()));
    }
}

TEST_F(ReducedJpeg, CutRegionIsTheSamePixelsAsTheWholeScaledRead) {
    for (int n : {3, 8}) {
        JpegReduction whole = Scaled(n);
        const DibOwner all = Read(whole);
        ASSERT_TRUE(all);
        // The cut is given in scaled pixels. At 3/8 it asks for left 13, top 37, width 154 and
        // height 124; at 8/8 for 37, 101, 411 and 333.
        JpegReduction cut;
        cut.Plan = [n](JpegReduction& r, std::int32_t, std::int32_t, int) {
            r.ScaleEighths = n;
            r.Cut = true;
            r.Left = 37 * n / 8;
            r.Top = 101 * n / 8;
            r.Width = 411 * n / 8;
            r.Height = 333 * n / 8;
        };
        const DibOwner part = Read(cut);
        ASSERT_TRUE(part);
        ASSERT_TRUE(cut.Cut);
        // libjpeg widens the cut to whole blocks, never narrows it.
        EXPECT_LE(cut.Left, 37 * n / 8);
        // The right edge is checked as a sum, since Left may have moved outwards and Width grown
        // with it.
        EXPECT_GE(cut.Left + cut.Width, 37 * n / 8 + 411 * n / 8);
        EXPECT_EQ(cut.Top, 101 * n / 8);
        ASSERT_EQ(WidthOf(part.get()), cut.Width);
        ASSERT_EQ(HeightOf(part.get()), cut.Height);
        // Without this a read that ignored the cut's width could still pass the pixel comparison.
        EXPECT_LT(cut.Width, WidthOf(all.get()));
        // Inside, the same pixels; on the cut's first and last rows and
        // columns libjpeg's smooth chroma upsampling lacks the neighbours
        // outside and may differ by a few levels.
        int edgeDifference = 0;
        for (int y = 0; y < cut.Height; ++y) {
            const std::uint8_t* a = RowFromTop(part.get(), y);
            // Uses the Left and Top found after the read, not those asked for, at three bytes a
            // pixel.
            const std::uint8_t* b = RowFromTop(all.get(), cut.Top + y) + 3 * cut.Left;
            for (int x = 0; x < 3 * cut.Width; ++x) {
                const int d = std::abs(int(a[x]) - int(b[x]));
                const bool edge =
                    y == 0 || y == cut.Height - 1 || x < 3 || x >= 3 * (cut.Width - 1);
                if (edge)
                    edgeDifference = std::max(edgeDifference, d);
                else
                    ASSERT_EQ(d, 0) << "scale " << n << "/8 at " << x / 3 << ", " << y;
            }
        }
        EXPECT_LE(edgeDifference, 8) << "scale " << n << "/8";
    }
}

// Orientation 6 is a quarter turn, so the plan's cut is dropped and Cut comes back false; the
// scale of 4/8 is still applied.
TEST_F(ReducedJpeg, TurnedFileIsReadWholeAndUpright) {
    test::JpegFileRecipe recipe;
    recipe.app1 = test::exifPayload(6, true);
    ASSERT_TRUE(test::writeBytes(path_, test::jpegBytes(Picture(), recipe)));
    std::int32_t seenOrientation = 0;
    JpegReduction cut;
    cut.Plan = [&](JpegReduction& r, std::int32_t, std::int32_t, int orientation) {
        seenOrientation = orientation;
        r.ScaleEighths = 4;
        r.Cut = true;
        r.Left = r.Top = 10;
        r.Width = r.Height = 50;
    };
    const DibOwner dib = Read(cut);
    ASSERT_TRUE(dib);
    EXPECT_EQ(seenOrientation, 6);
    EXPECT_FALSE(cut.Cut);
    // Width comes from the stored height: (2828 + 7) / 8 = 354, and height from the stored width:
    // (4012 + 7) / 8 = 502.
    EXPECT_EQ(WidthOf(dib.get()), (707 * 4 + 7) / 8); // turned a quarter
    EXPECT_EQ(HeightOf(dib.get()), (1003 * 4 + 7) / 8);
    EXPECT_EQ(cut.ScaledWidth, WidthOf(dib.get()));
}

TEST_F(ReducedJpeg, DamageBelowTheCutStillFails) {
    QByteArray bytes = test::jpegBytes(Picture(), {});
    bytes.truncate(bytes.size() * 3 / 4);
    ASSERT_TRUE(test::writeBytes(path_, bytes));
    JpegReduction cut;
    cut.Plan = [](JpegReduction& r, std::int32_t, std::int32_t, int) {
        r.ScaleEighths = 2;
        r.Cut = true;
        r.Left = 0;
        r.Top = 0;
        // Twenty rows at 2/8 cover about 80 of the 707 full rows, far above the quarter of the
        // bytes cut off the end.
        r.Width = 100;
        r.Height = 20;
    };
    EXPECT_FALSE(Read(cut));
}

TEST_F(ReducedJpeg, OtherFormatsAreReadWhole) {
    const QString png = dir_.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(Picture().save(png));
    JpegReduction r = Scaled(2);
    const DibOwner dib(OpenDibReduced(png.toUtf8().constData(), r));
    ASSERT_TRUE(dib);
    EXPECT_EQ(WidthOf(dib.get()), 1003);
    // The plan asks for 2/8, but a PNG comes back at full size and the fields are set to say so.
    EXPECT_EQ(r.ScaleEighths, 8);
    EXPECT_EQ(r.Width, 1003);
    EXPECT_EQ(r.Height, 707);
    JpegReduction none;
    EXPECT_FALSE(DibOwner(
        OpenDibReduced(dir_.filePath(QStringLiteral("missing.jpg")).toUtf8().constData(), none)));
}

} // namespace
} // namespace pix
