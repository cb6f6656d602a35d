// Y'CbCr rows into B,G,R: reference colours of each matrix and range, the
// chroma sample each pixel reads in 4:2:0, 10-bit words, monochrome, alpha
// on white and the identity matrix. Expected values are the standards' own
// code points (BT.709 and BT.2020 white, black and primaries; BT.601 full
// range as JPEG uses it).
#include "platform/pelmora/YcbcrRows.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pix::test {
namespace {

using detail::MatrixForCoefficients;
using detail::PlanesAreConsistent;
using detail::SamplePlane;
using detail::YcbcrMatrix;
using detail::YcbcrPlanes;
using detail::YcbcrRows;

using Bgr = std::array<int, 3>;

// Sets the stride in bytes, not samples: two 10-bit samples held in 16-bit words give a stride of
// 4. No sample is copied here, so the vector has to stay alive as long as the plane is used.
template <class Sample>
SamplePlane planeOver(const std::vector<Sample>& samples, int width, int height, int bits) {
    return {reinterpret_cast<const std::uint8_t*>(samples.data()),
            std::ptrdiff_t(width * sizeof(Sample)), width, height, bits};
}

// Uses EXPECT_TRUE because a gtest ASSERT can't stand in a function that returns a value. After a
// refusal the test therefore carries on with whatever the matrix holds, and the streamed
// coefficients tell which code failed.
YcbcrMatrix matrixFor(int coefficients, bool fullRange) {
    YcbcrMatrix matrix;
    EXPECT_TRUE(MatrixForCoefficients(coefficients, fullRange, matrix)) << coefficients;
    return matrix;
}

// One 4:4:4 pixel.
template <class Sample>
Bgr convertOne(Sample y, Sample cb, Sample cr, int bits, const YcbcrMatrix& matrix) {
    // Named vectors keep the samples alive until the row is converted. The chroma shifts are left
    // at their defaults, as chroma has the same 1 x 1 size as luma.
    const std::vector<Sample> luma{y}, blue{cb}, red{cr};
    YcbcrPlanes planes;
    planes.luma = planeOver(luma, 1, 1, bits);
    planes.cb = planeOver(blue, 1, 1, bits);
    planes.cr = planeOver(red, 1, 1, bits);
    EXPECT_TRUE(PlanesAreConsistent(planes));
    std::uint8_t out[3] = {};
    YcbcrRows(planes, matrix).convertRow(0, out);
    return {out[0], out[1], out[2]};
}

// The first channel further off than the tolerance ends the comparison, and the text then gives
// all three channels of both colours. A difference equal to the tolerance still passes.
std::string differs(const Bgr& got, const Bgr& expected, int tolerance) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(got[c] - expected[c]) > tolerance)
            return "B,G,R " + std::to_string(got[0]) + "," + std::to_string(got[1]) + "," +
                   std::to_string(got[2]) + " instead of " + std::to_string(expected[0]) + "," +
                   std::to_string(expected[1]) + "," + std::to_string(expected[2]);
    return "";
}

// One colour as code values at the stated depth. The expected colour is 8-bit in B,G,R order for
// 10-bit input too, so pure red reads {0, 0, 255}.
struct ColourCase {
    const char* what;
    int coefficients;
    bool fullRange;
    int bits;
    int y, cb, cr;
    Bgr expected;
    // Primaries get 1 because their code values are themselves rounded. BT.709 limited red has
    // luma 16 + 219 x 0.2126 = 62.56, stored as 63, and green then comes back as about 0.6 instead
    // of 0. Neutral colours have to match exactly.
    int tolerance;
};

TEST(YcbcrRows, ReferenceColoursOfEachMatrixAndRange) {
    // Full-range BT.601 red expects 254, not 255: red chroma stops at 255, so 76 + 1.402 x (255 -
    // 128) gives 254.05. The 10-bit limited white, black and neutral chroma are four times the
    // 8-bit codes: 940 = 4 x 235, 64 = 4 x 16, 512 = 4 x 128.
    const std::vector<ColourCase> cases = {
        {"BT.709 limited white", 1, false, 8, 235, 128, 128, {255, 255, 255}, 0},
        {"BT.709 limited black", 1, false, 8, 16, 128, 128, {0, 0, 0}, 0},
        {"BT.709 limited red", 1, false, 8, 63, 102, 240, {0, 0, 255}, 1},
        {"BT.709 limited green", 1, false, 8, 173, 42, 26, {0, 255, 0}, 1},
        {"BT.709 limited blue", 1, false, 8, 32, 240, 118, {255, 0, 0}, 1},
        {"BT.601 limited red", 6, false, 8, 81, 90, 240, {0, 0, 255}, 1},
        {"BT.601 full red", 6, true, 8, 76, 85, 255, {0, 0, 254}, 1},
        {"BT.601 full mid grey", 6, true, 8, 128, 128, 128, {128, 128, 128}, 0},
        {"unspecified reads as BT.601", 2, true, 8, 76, 85, 255, {0, 0, 254}, 1},
        {"BT.2020 10-bit limited white", 9, false, 10, 940, 512, 512, {255, 255, 255}, 0},
        {"BT.2020 10-bit limited black", 9, false, 10, 64, 512, 512, {0, 0, 0}, 0},
        {"BT.2020 10-bit limited red", 9, false, 10, 294, 387, 960, {0, 0, 255}, 1},
        {"BT.601 10-bit full grey", 6, true, 10, 1023, 512, 512, {255, 255, 255}, 0},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.what);
        const YcbcrMatrix matrix = matrixFor(c.coefficients, c.fullRange);
        // The word size has to follow the depth: a 10-bit 940 cast to eight bits would wrap to
        // 172.
        const Bgr got = c.bits > 8
                            ? convertOne<std::uint16_t>(std::uint16_t(c.y), std::uint16_t(c.cb),
                                                        std::uint16_t(c.cr), c.bits, matrix)
                            : convertOne<std::uint8_t>(std::uint8_t(c.y), std::uint8_t(c.cb),
                                                       std::uint8_t(c.cr), c.bits, matrix);
        EXPECT_EQ(differs(got, c.expected, c.tolerance), "");
    }
}

TEST(YcbcrRows, MatricesNotConvertedAreSaidSo) {
    YcbcrMatrix matrix;
    // Just the return value counts here; the shared matrix is not looked at after a refusal.
    for (const int coefficients : {3, 8, 11, 12, 13, 14, 15})
        EXPECT_FALSE(MatrixForCoefficients(coefficients, true, matrix)) << coefficients;
}

// 5 x 3 pixels over 3 x 2 chroma samples: each pixel reads the sample at
// half its column and row. Chroma (1, 0) is pure red, (2, 1) pure blue, the
// rest neutral; luma is the red's and the blue's where they are read.
TEST(YcbcrRows, FourTwoZeroPixelsReadTheSampleAtHalfTheirPosition) {
    // Both sizes are odd, so the chroma size rounds up: (5 + 1) / 2 = 3 columns and (3 + 1) / 2 =
    // 2 rows. The last column and the last row of pixels have a chroma sample with no second pixel
    // to share it.
    const int width = 5, height = 3;
    std::vector<std::uint8_t> luma(width * height, 128);
    std::vector<std::uint8_t> cb(3 * 2, 128), cr(3 * 2, 128);
    // Chroma rows are three samples long, so index 1 is column 1 of row 0 and index 3 + 2 is
    // column 2 of row 1.
    cb[1] = 85, cr[1] = 255;          // (1, 0): red at BT.601 full range
    cb[3 + 2] = 255, cr[3 + 2] = 107; // (2, 1): blue
    // The pixels whose halved position is (1, 0) are columns 2 and 3 of rows 0 and 1.
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x)
            luma[std::size_t(y * width + x)] = 76;
    // One pixel alone reads chroma (2, 1), because column 5 and row 3 lie outside the picture. Its
    // blue is 29 + 1.772 x 127 = 254.04, within the tolerance of 1 around 255.
    luma[2 * width + 4] = 29;
    YcbcrPlanes planes;
    planes.luma = planeOver(luma, width, height, 8);
    planes.cb = planeOver(cb, 3, 2, 8);
    planes.cr = planeOver(cr, 3, 2, 8);
    planes.chromaShiftX = planes.chromaShiftY = 1;
    ASSERT_TRUE(PlanesAreConsistent(planes));
    const YcbcrRows rows(planes, matrixFor(6, true));
    for (int y = 0; y < height; ++y) {
        // A new zeroed buffer for each row: a pixel that convertRow leaves out stays black, which
        // matches none of the three expected colours.
        std::vector<std::uint8_t> out(std::size_t(width) * 3);
        rows.convertRow(y, out.data());
        for (int x = 0; x < width; ++x) {
            SCOPED_TRACE("pixel " + std::to_string(x) + ", " + std::to_string(y));
            const Bgr got{out[std::size_t(x) * 3], out[std::size_t(x) * 3 + 1],
                          out[std::size_t(x) * 3 + 2]};
            // Same halving as above, written out as pixel positions so that the expectation does
            // not depend on the code under test.
            const bool red = y < 2 && (x == 2 || x == 3);
            const bool blue = y == 2 && x == 4;
            const Bgr expected = red ? Bgr{0, 0, 254} : blue ? Bgr{255, 0, 0} : Bgr{128, 128, 128};
            EXPECT_EQ(differs(got, expected, 1), "");
        }
    }
}

TEST(YcbcrRows, MonochromeAlphaAndIdentity) {
    {
        SCOPED_TRACE("monochrome, 8-bit alpha: clear, opaque, half");
        // Cb and Cr stay unset, which is what makes the planes monochrome. Blending on white gives
        // luma x a + 255 x (1 - a): black at alpha 0 turns 255, at 128 it turns 255 - 128 = 127,
        // and the opaque 200 is unchanged.
        const std::vector<std::uint8_t> luma{0, 0, 0, 200}, alpha{0, 255, 128, 255};
        YcbcrPlanes planes;
        planes.luma = planeOver(luma, 4, 1, 8);
        planes.alpha = planeOver(alpha, 4, 1, 8);
        ASSERT_TRUE(PlanesAreConsistent(planes));
        std::uint8_t out[12] = {};
        YcbcrRows(planes, matrixFor(6, true)).convertRow(0, out);
        const std::uint8_t expected[12] = {255, 255, 255, 0, 0, 0, 127, 127, 127, 200, 200, 200};
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(out[i], expected[i]) << "byte " << i;
    }
    {
        SCOPED_TRACE("limited-range monochrome, 10-bit alpha at half");
        // Opaque alpha is 1023 at this depth, so the first pixel stays black. The second is white
        // at half alpha over white and has to remain 255, neither darkened nor wrapped.
        const std::vector<std::uint16_t> luma{64, 940}, alpha{1023, 512};
        YcbcrPlanes planes;
        planes.luma = planeOver(luma, 2, 1, 10);
        planes.alpha = planeOver(alpha, 2, 1, 10);
        ASSERT_TRUE(PlanesAreConsistent(planes));
        std::uint8_t out[6] = {};
        YcbcrRows(planes, matrixFor(1, false)).convertRow(0, out);
        const std::uint8_t expected[6] = {0, 0, 0, 255, 255, 255};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(out[i], expected[i]) << "byte " << i;
    }
    {
        SCOPED_TRACE("identity: green in luma, blue in Cb, red in Cr");
        // The arguments come as luma, Cb, Cr and leave as B, G, R, so 10, 20, 30 turns into 20,
        // 10, 30. Samples are merely reordered, hence the tolerance of 0.
        EXPECT_EQ(differs(convertOne<std::uint8_t>(10, 20, 30, 8, matrixFor(0, true)),
                          Bgr{20, 10, 30}, 0),
                  "");
    }
}

TEST(YcbcrRows, InconsistentPlanesAreRefused) {
    const std::vector<std::uint8_t> luma(16, 0), chroma(16, 0);
    YcbcrPlanes good;
    good.luma = planeOver(luma, 4, 4, 8);
    good.cb = planeOver(chroma, 2, 2, 8);
    good.cr = planeOver(chroma, 2, 2, 8);
    good.chromaShiftX = good.chromaShiftY = 1;
    // The base has to pass first; otherwise the refusals below could not be put down to the one
    // field each copy changes.
    ASSERT_TRUE(PlanesAreConsistent(good));
    YcbcrPlanes wrongChroma = good;
    // Four luma columns with a shift of 1 need two chroma columns, not three.
    wrongChroma.cb.width = 3;
    YcbcrPlanes onlyCb = good;
    // Cb and Cr come as a pair or not at all; both missing is the monochrome case accepted above.
    onlyCb.cr = {};
    YcbcrPlanes shortStride = good;
    // Four 8-bit samples need at least 4 bytes a row.
    shortStride.luma.stride = 3;
    YcbcrPlanes mixedDepth = good;
    mixedDepth.cr.bits = 10;
    YcbcrPlanes wideAlpha = good;
    // Alpha has to be the size of the luma, and this plane is one row taller. It describes 20
    // bytes over a vector of 16, so it may be handed to the check but not converted.
    wideAlpha.alpha = planeOver(luma, 4, 5, 8);
    for (const YcbcrPlanes& planes : {wrongChroma, onlyCb, shortStride, mixedDepth, wideAlpha})
        EXPECT_FALSE(PlanesAreConsistent(planes));
}

} // namespace
} // namespace pix::test
