// The pupil search on eyes drawn here: a dark pupil off the lid contour's
// mean is found to a fraction of a pixel, at the picture's size and in
// pictures large enough to be searched on their reduced copy (a large eye,
// and one only 13 pixels wide there); the lashes on the
// lids do not pull it; an eye without a dark spot, or with two apart, is not
// trusted.
#include "editor/core/PupilCentre.h"

#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace pix {
namespace {

// An eye 40 pixels wide around (cx, cy), times scale, in a grey picture of
// size x size: its six contour points.
std::array<PointPx, 6> Contour(double cx, double cy, double scale) {
    const double w = 40.0 * scale, h = 14.0 * scale;
    return {PointPx{cx - w / 2, cy},         PointPx{cx - w / 6, cy - h / 2},
            PointPx{cx + w / 6, cy - h / 2}, PointPx{cx + w / 2, cy},
            PointPx{cx + w / 6, cy + h / 2}, PointPx{cx - w / 6, cy + h / 2}};
}

DibOwner GreyPicture(int size, const std::function<int(double x, double y)>& grey) {
    DibOwner dib(newdib(size, size, 24, nullptr, 0));
    const TDib& d = dib.get();
    for (int y = 0; y < size; ++y) {
        std::uint8_t* row = d.Bits + std::ptrdiff_t(d.LineBytes) * (size - 1 - y);
        for (int x = 0; x < size; ++x)
            std::memset(row + 3 * x, grey(x, y), 3);
    }
    return dib;
}

struct EyeCase {
    std::string Name;
    int Size;        // of the picture
    double Scale;    // of the eye
    bool Pupil;      // a dark disc drawn
    bool SecondSpot; // a second dark disc far from the first
    bool Lashes;     // dark lines along both lids
    bool Trusted;    // the search is expected to give a centre
};

void PrintTo(const EyeCase& c, std::ostream* os) {
    *os << c.Name;
}

class PupilSearch : public testing::TestWithParam<EyeCase> {};

TEST_P(PupilSearch, FindsTheDarkDiscOrSaysNothing) {
    const EyeCase& c = GetParam();
    const double cx = c.Size / 2.0, cy = c.Size / 2.0;
    // The pupil 4 pixels right of and 1.5 above the contour's mean (times scale).
    const PointPx pupil{cx + 4.0 * c.Scale, cy - 1.5 * c.Scale};
    const double radius = 3.5 * c.Scale, halfHeight = 7.0 * c.Scale;
    const DibOwner picture = GreyPicture(c.Size, [&](double x, double y) {
        const double px = x + 0.5, py = y + 0.5; // pixel centres, continuous
        if (c.Pupil && std::hypot(px - 0.5 - pupil.X, py - 0.5 - pupil.Y) <= radius)
            return 20;
        if (c.SecondSpot && std::hypot(px - 0.5 - (cx - 13.0 * c.Scale), py - 0.5 - cy) <= radius)
            return 20;
        // The lashes: the contour's top and bottom rows between the lid points.
        if (c.Lashes && std::abs(px - 0.5 - cx) <= 8.0 * c.Scale &&
            std::abs(std::abs(py - 0.5 - cy) - halfHeight) <= 1.0 * c.Scale)
            return 10;
        return 170;
    });
    ASSERT_TRUE(picture.hasImage());
    const ReducedGrey grey = ReduceToGrey(picture.get());
    const std::optional<PupilFinding> found = FindPupilCentre(grey, Contour(cx, cy, c.Scale));
    ASSERT_EQ(found.has_value(), c.Trusted);
    if (!found)
        return;
    // A tenth of a pixel at the picture's size; on the reduced copy, a tenth of
    // the copy's pixel.
    const double tolerance = 0.15 * grey.Factor();
    EXPECT_NEAR(found->Centre.X, pupil.X, tolerance);
    EXPECT_NEAR(found->Centre.Y, pupil.Y, tolerance);
    EXPECT_GE(found->Contrast, PupilMinimumContrast);
    EXPECT_LE(found->Spread, PupilMaximumSpread);
}

INSTANTIATE_TEST_SUITE_P(
    Eyes, PupilSearch,
    testing::Values(EyeCase{"Pupil", 200, 1.0, true, false, false, true},
                    EyeCase{"PupilWithLashes", 200, 1.0, true, false, true, true},
                    EyeCase{"PupilOnTheReducedCopy", 3000, 6.0, true, false, true, true},
                    // 13 pixels wide on the copy.
                    EyeCase{"SmallEyeOnTheReducedCopy", 3000, 1.0, true, false, false, true},
                    EyeCase{"ClosedEye", 200, 1.0, false, false, false, false},
                    EyeCase{"TwoSpotsApart", 200, 1.0, true, true, false, false}),
    [](const auto& param) { return param.param.Name; });

TEST(PupilSearch, ContourAtThePicturesEdgeOrDegenerateGivesNothing) {
    const DibOwner picture = GreyPicture(100, [](double, double) { return 128; });
    const ReducedGrey grey = ReduceToGrey(picture.get());
    EXPECT_FALSE(FindPupilCentre(grey, Contour(5.0, 50.0, 1.0)));
    EXPECT_FALSE(FindPupilCentre(grey, Contour(50.0, 50.0, 0.01)));
    EXPECT_FALSE(FindPupilCentre(ReducedGrey(), Contour(50.0, 50.0, 1.0)));
}

} // namespace
} // namespace pix
