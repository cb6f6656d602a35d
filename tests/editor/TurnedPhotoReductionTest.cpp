// The turned photo where it reduces the image, at several scales: patterns
// finer than a photo pixel come out as their average (no moire), and a
// marked spot lands where the turn takes it, so the reduced copy's geometry
// matches the image's.
#include "EditorTestSupport.h"
#include "editor/core/EditorPicture.h"
#include "editor/core/PassBit.h"
#include "imaging/Pelmora.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>
#include <ostream>

namespace pix {
namespace {

using test::MakeDib24;
using test::PixelsOf;

// 35 x 45 mm at 96 dpi: 132 x 170 pixels; a square image fills the width,
// its centre at (66, 66).
constexpr int Dpi = 96;
constexpr int PhotoSide = 132;
constexpr double Degrees = 7.0;

struct Reduction {
    int Side;  // of the square image
    int Block; // the patterns' black and white runs, in source pixels
    const char* Shows;
};

void PrintTo(const Reduction& r, std::ostream* os) {
    *os << r.Side << " pixels square (" << r.Shows << ")";
}

// 132 / side photo pixels per source pixel. Where a photo pixel spans about
// one black and one white run, it must come out mid-grey (a warp sampling
// the image instead shows stripes of black and white).
const Reduction RunPairPerPhotoPixel[] = {
    {260, 1, "reduced 1.97 times"},
    {526, 2, "reduced 3.98 times"},
    {1030, 4, "reduced 7.8 times"},
    {2100, 8, "reduced 15.9 times"},
};
const Reduction OtherScales[] = {
    {270, 2, "reduced 2.05 times"},
    {400, 2, "reduced 3.03 times"},
    {528, 4, "reduced 4 times"},
};

EditorPicture TurnedPicture(const DibOwner& image) {
    EditorPicture picture;
    picture.CurrentDib = image.get();
    picture.State.RotationDegrees = Degrees;
    return picture;
}

class TurnedPhotoPattern : public testing::TestWithParam<Reduction> {};
class TurnedPhotoSpot : public testing::TestWithParam<Reduction> {};

// Squares, columns and rows alternating black and white in runs of Block.
TEST_P(TurnedPhotoPattern, FinePatternsComeOutAsTheirAverage) {
    const int side = GetParam().Side, block = GetParam().Block;
    const auto blackOrWhite = [](int i) {
        return i % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    };
    const struct {
        const char* Name;
        std::function<QRgb(int x, int y)> Colour;
    } patterns[] = {
        {"checkerboard",
         [&](int x, int y) {
             return blackOrWhite(x / block + y / block);
         }},
        {"columns",
         [&](int x, int) {
             return blackOrWhite(x / block);
         }},
        {"rows",
         [&](int, int y) {
             return blackOrWhite(y / block);
         }},
    };
    for (const auto& pattern : patterns) {
        SCOPED_TRACE(pattern.Name);
        const DibOwner image = MakeDib24(side, side, pattern.Colour);
        const QImage pixels = PixelsOf(GetPassBit(TurnedPicture(image), Dpi).get());
        ASSERT_EQ(pixels.width(), PhotoSide);
        int darkest = 255, lightest = 0;
        for (int y = 40; y < 90; ++y)
            for (int x = 40; x < 90; ++x) {
                darkest = std::min(darkest, qGray(pixels.pixel(x, y)));
                lightest = std::max(lightest, qGray(pixels.pixel(x, y)));
            }
        EXPECT_GE(darkest, 117);
        EXPECT_LE(lightest, 138);
    }
}

TEST_P(TurnedPhotoSpot, SpotLandsWhereTheTurnTakesIt) {
    const int side = GetParam().Side;
    // A black square of a tenth of the side, centred at (0.75, 0.5) of it.
    const double spotX = 0.75 * side, spotY = 0.5 * side, half = side / 20.0;
    const DibOwner image = MakeDib24(side, side, [&](int x, int y) {
        const bool in = std::abs(x + 0.5 - spotX) < half && std::abs(y + 0.5 - spotY) < half;
        return in ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    });
    const QImage pixels = PixelsOf(GetPassBit(TurnedPicture(image), Dpi).get());
    ASSERT_EQ(pixels.width(), PhotoSide);
    const double scale = double(PhotoSide) / side, r = Degrees * std::numbers::pi / 180.0;
    const double dx = (spotX - side / 2.0) * scale, dy = (spotY - side / 2.0) * scale;
    const double ex = 66 + dx * std::cos(r) + dy * std::sin(r);
    const double ey = 66 - dx * std::sin(r) + dy * std::cos(r);
    double sx = 0, sy = 0, n = 0;
    for (int y = int(ey) - 14; y <= int(ey) + 14; ++y)
        for (int x = int(ex) - 14; x <= int(ex) + 14; ++x) {
            const double darkness = 255.0 - qGray(pixels.pixel(x, y));
            sx += darkness * (x + 0.5);
            sy += darkness * (y + 0.5);
            n += darkness;
        }
    ASSERT_GT(n, 0.0);
    // Within a sixth of a photo pixel.
    EXPECT_NEAR(sx / n, ex, 0.17);
    EXPECT_NEAR(sy / n, ey, 0.17);
}

INSTANTIATE_TEST_SUITE_P(RunPairPerPhotoPixel, TurnedPhotoPattern,
                         testing::ValuesIn(RunPairPerPhotoPixel));
INSTANTIATE_TEST_SUITE_P(RunPairPerPhotoPixel, TurnedPhotoSpot,
                         testing::ValuesIn(RunPairPerPhotoPixel));
INSTANTIATE_TEST_SUITE_P(OtherScales, TurnedPhotoSpot, testing::ValuesIn(OtherScales));

} // namespace
} // namespace pix
