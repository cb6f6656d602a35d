// Broken and hostile JPEG and PNG files, each made here from a real encoded
// image: every one gives no image, leaks no record and allocates nothing large
// before it is refused. Intact files of the same kinds still open.
#include "tests/codecs/CodecTestSupport.h"
#include "tests/codecs/FormatTestSupport.h"
#include "tests/codecs/HostileFiles.h"
#include "tests/codecs/JpegTestFiles.h"

#include <gtest/gtest.h>
#include <vector>

namespace pix::test {
namespace {

// JPEG subtracts 128 from each sample, so every block of this image has only zero coefficients and
// compresses to very little, whatever its size.
QImage flatGrey(int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(qRgb(128, 128, 128));
    return image;
}

// Grey, progressive: the DC scan, then each AC coefficient on its own, in
// `refinements` + 1 passes of successive approximation.
QByteArray coefficientByCoefficient(const QImage& image, int refinements) {
    // Writes 1 + 63 * (refinements + 1) scans: 64 without refinement, 190 with two.
    JpegFileRecipe recipe;
    recipe.kind = JpegKind::Grey;
    recipe.scans.push_back({-1, 0, 0, 0, 0});
    for (int k = 1; k < 64; ++k) {
        recipe.scans.push_back({0, k, k, 0, refinements});
        // With two refinements the first pass leaves out the low 2 bits; the next passes go from 2
        // to 1 and from 1 to 0, each adding one bit.
        for (int bit = refinements; bit > 0; --bit)
            recipe.scans.push_back({0, k, k, bit, bit - 1});
    }
    return jpegBytes(image, recipe);
}

// Grey, progressive without successive approximation: DC, then AC 1..63.
QByteArray dcThenAc(const QImage& image) {
    JpegFileRecipe recipe;
    recipe.kind = JpegKind::Grey;
    recipe.scans = {{-1, 0, 0, 0, 0}, {0, 1, 63, 0, 0}};
    return jpegBytes(image, recipe);
}

// Overwrites in place, so the length stays the same as long as the patch ends within the data. The
// array is taken by value, which leaves the caller's intact file unchanged for further cases.
QByteArray patched(QByteArray bytes, qsizetype at, const QByteArray& with) {
    bytes.replace(at, with.size(), with);
    return bytes;
}

// Unlike patched, this moves everything behind `at` further back and loses no byte.
QByteArray inserted(QByteArray bytes, qsizetype at, const QByteArray& what) {
    bytes.insert(at, what);
    return bytes;
}

struct FileCase {
    const char* what;
    QByteArray bytes;
};

class HostileFiles : public FormatFileTest {
protected:
    // This overload hides the base class's function of the same name, so the call inside must be
    // qualified.
    void expectRefusedCheaply(const std::vector<FileCase>& cases) {
        for (const FileCase& c : cases)
            FormatFileTest::expectRefusedCheaply(c.what, c.bytes);
    }

    // EXPECT rather than ASSERT lets the remaining cases run after one fails; the trace names the
    // one that did.
    void expectOpens(const std::vector<FileCase>& cases) {
        for (const FileCase& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_TRUE(openBytes(c.bytes).image);
        }
    }
};

TEST_F(HostileFiles, CorruptJpegDataIsRefusedEvenWithAnEndMarker) {
    const QByteArray baseline = jpegBytes(photoLike(256, 192, 7), {});
    const JpegScanSpan scan = jpegScans(baseline).at(0);
    // Damage in the middle leaves valid data before it, so a decoder has already produced rows
    // when it meets the fault.
    const qsizetype middle = (scan.start + scan.end) / 2;
    expectOpens({{"intact", baseline}});
    expectRefusedCheaply({
        {"scan data cut, end marker kept", baseline.left(middle) + QByteArray("\xFF\xD9", 2)},
        {"stray restart marker in the scan", inserted(baseline, middle, QByteArray("\xFF\xD3", 2))},
        {"bytes overwritten in the scan", patched(baseline, middle, QByteArray(24, '\x00'))},
        {"scan data cut, no end marker", baseline.left(middle)},
    });
}

TEST_F(HostileFiles, IncompleteProgressiveJpegIsRefused) {
    JpegFileRecipe recipe;
    recipe.progressive = true;
    const QByteArray progressive = jpegBytes(photoLike(160, 120, 8), recipe);
    // The scan numbers below are counted from 0 and rely on these ten scans: cutting after 4 keeps
    // five, and cutting after 8 loses only the last.
    ASSERT_EQ(jpegScans(progressive).size(), 10u);
    // Dropping the final two bytes removes just the end marker. All scans are still complete, so
    // this file must open, unlike the ones below that lack scan data.
    expectOpens({{"intact", progressive},
                 {"only the end marker missing", progressive.left(progressive.size() - 2)}});
    expectRefusedCheaply({
        {"cut after the fifth scan", cutAfterScan(progressive, 4, false)},
        {"cut after the fifth scan, end marker added", cutAfterScan(progressive, 4, true)},
        {"cut after the ninth scan, end marker added", cutAfterScan(progressive, 8, true)},
        {"cut inside the last scan, end marker added",
         progressive.left(jpegScans(progressive).back().end - 30) + QByteArray("\xFF\xD9", 2)},
    });
}

TEST_F(HostileFiles, RepeatedJpegScansAreRefused) {
    JpegFileRecipe recipe;
    recipe.progressive = true;
    const QByteArray standard = jpegBytes(photoLike(128, 96, 9), recipe);
    // This file has only scan 0 for DC and scan 1 for AC 1 to 63, so neither has a refinement that
    // could make a second pass legitimate.
    const QByteArray plain = dcThenAc(photoLike(256, 256, 11));
    expectOpens({{"DC then AC", plain}});
    expectRefusedCheaply({
        {"first AC scan repeated", withRepeatedScan(standard, 1, 40)},
        {"last refinement repeated", withRepeatedScan(standard, 9, 40)},
        {"AC scan without successive approximation repeated", withRepeatedScan(plain, 1, 40)},
        {"DC scan repeated once", withRepeatedScan(plain, 0, 1)},
    });
}

// What counts is blocks times scans against the bytes stored. 2048 x 2048 grey has 65536 blocks,
// so 64 scans mean about 4.2 million block visits. The 64 x 64 image has 64 blocks: 64 scans make
// 4096 visits and must open, while 190 scans make 12160 and must be refused.
TEST_F(HostileFiles, JpegScanWorkIsBoundedByTheFileSize) {
    JpegFileRecipe standard;
    standard.progressive = true;
    standard.kind = JpegKind::Grey;
    // A flat image costs little to store; its scans still pass over every block.
    expectOpens(
        {{"flat, usual scans", jpegBytes(flatGrey(2048, 2048), standard)},
         {"small, one pass per coefficient", coefficientByCoefficient(flatGrey(64, 64), 0)}});
    expectRefusedCheaply({
        {"flat, one pass per coefficient", coefficientByCoefficient(flatGrey(2048, 2048), 0)},
        {"small, three passes per coefficient", coefficientByCoefficient(flatGrey(64, 64), 2)},
    });
}

TEST_F(HostileFiles, JpegFrameLargerThanItsDataIsRefusedBeforeAllocating) {
    JpegFileRecipe progressive;
    progressive.progressive = true;
    // Both files are encoded at 64 x 48, or 3072 pixels, and then made to claim 256 million; their
    // scan data stays as it was.
    const QByteArray small = jpegBytes(photoLike(64, 48, 10), {});
    const QByteArray smallProgressive = jpegBytes(photoLike(64, 48, 10), progressive);
    expectRefusedCheaply({
        {"baseline, 16000 x 16000", withFrameSize(small, 16000, 16000)},
        {"progressive, 16000 x 16000", withFrameSize(smallProgressive, 16000, 16000)},
    });
}

TEST_F(HostileFiles, PngHeaderItsDataCannotFillIsRefusedBeforeAllocating) {
    const QByteArray fourGreyRows("\0\0\0\0\0\0\0\0", 8); // filter byte and one byte per row
    // The header claims 2^28 rows of two bytes each, about 537 million bytes once inflated, while
    // the data holds only 8.
    const QByteArray tall = pngFile(1, 268435456, 1, 0, fourGreyRows);
    // Pins how small the file is, so that the size claimed in its header stays out of all
    // proportion to it.
    EXPECT_EQ(tall.size(), 68);
    // The same eight bytes fill four rows exactly, so the claimed height alone separates this file
    // from the refused one.
    expectOpens({{"the same rows, honestly sized", pngFile(1, 4, 1, 0, fourGreyRows)}});
    // One colour row of 16000 pixels is a filter byte plus 3 * 16000 bytes, hence 48001; the
    // header calls for 16000 such rows.
    expectRefusedCheaply({
        {"1 x 268435456, one bit grey", tall},
        {"16000 x 16000 colour, one row of data",
         pngFile(16000, 16000, 8, 2, QByteArray(48001, '\0'))},
        {"65535 x 4096 colour, no rows", pngFile(65535, 4096, 8, 2, {})},
    });
}

} // namespace
} // namespace pix::test
