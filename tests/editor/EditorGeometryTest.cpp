// The editor's pixel geometry: millimetres to pixels, the placement rule, the
// frame fitted into the view and the template's bands and labels.
#include "editor/core/EditorState.h"
#include "editor/core/FrameFit.h"
#include "editor/core/MmToPixels.h"
#include "editor/core/Placement.h"
#include "editor/core/TemplateGeometry.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <ostream>

namespace pix {

// gtest finds this and the comparison below by argument-dependent lookup, so they stand in pix
// itself and not in the unnamed namespace.
void PrintTo(const InclusiveRect& r, std::ostream* os) {
    *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}
bool operator==(const InclusiveRect& a, const InclusiveRect& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

namespace {

struct MmCase {
    double mm;
    int dpi;
    int pixels;
};

TEST(MmToPixels, TruncatesAtTwentyFivePointThreeNineNineNineFiveMillimetresPerInch) {
    // 35 mm at 300 dpi is 35 x 300 / 25.39995 = 413.4, cut to 413; -35 gives -413, as the cut goes
    // toward zero and not down to -414. At 3003 dpi the divisor decides: 105105 / 25.39995 is just
    // over 4138, while 105105 / 25.4 is just under it.
    const MmCase cases[] = {
        {35, 300, 413},
        {45, 300, 531},
        {35, 600, 826},
        {45, 600, 1062},
        {35, 96, 132},
        {45, 96, 170},
        {35, 4800, 6614},
        {45, 4800, 8503},
        {35, 3003, 4138}, // 4137 with 25.4 mm
                          // per inch
        {210, 1, 8},
        {1, 1, 0},
        {0, 300, 0},
        {-35, 300, -413},
        {35, 0, 0},
    };
    for (const MmCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mm << " mm at " << c.dpi << " dpi");
        EXPECT_EQ(MmToPixels(c.mm, c.dpi), c.pixels);
    }
}

// The divisor a little below 25.4 puts the result slightly above the whole number: 1000 mm gives
// 10000.02. Truncation therefore loses no pixel, and the excess stays far below one over the whole
// range.
TEST(MmToPixels, GivesTenPixelsAMillimetreAt254Dpi) {
    for (int mm = 0; mm <= 1000; ++mm)
        ASSERT_EQ(MmToPixels(mm, 254), 10 * mm) << mm << " mm";
}

TEST(MmToPixels, SaturatesInsteadOfOverflowing) {
    // The product is about 8.5 x 10^16 pixels, and converting such a double to int without a limit
    // would be undefined.
    EXPECT_EQ(MmToPixels(1e9, INT_MAX), INT_MAX);
    EXPECT_EQ(MmToPixels(-1e9, INT_MAX), INT_MIN);
}

// Offsets and width are in millimetres; the other fields of the state keep their defaults.
EditorState Placed(double offsetX, double offsetY, double widthMm) {
    EditorState s;
    s.ImageOffsetX = offsetX;
    s.ImageOffsetY = offsetY;
    s.ImageWidthMm = widthMm;
    return s;
}

// fx, fy and fw are the frame's left, top and width in pixels. fw / breitEd is the scale in pixels
// per millimetre, 342 / 35 = 9.77 in most cases, and it applies to the state's offsets and width.
struct PlacementCase {
    const char* name;
    int fx, fy, fw, breitEd;
    EditorState state;
    int imageWidth, imageHeight;
    ImagePlacement expected;
};

TEST(PlaceImage, FollowsTheTruncationOrder) {
    // The height comes from the width in pixels and the image's proportions: 342 x 45 / 35 =
    // 439.7, cut to 439, one row short of the 440 high frame. Offsets are cut before the frame is
    // added: -0.05 mm is -0.49 pixels, cut to 0, so Y stays 20, whereas cutting 19.51 would give
    // 19. With breitEd 0 there is no scale, and the result is the frame's corner with size 0,
    // offsets ignored.
    const PlacementCase cases[] = {
        {"start state fills the frame but its last row",
         116,
         5,
         342,
         35,
         Placed(0, 0, 35),
         35,
         45,
         {116, 5, 342, 439}},
        {"zoom 200 about the centre truncates toward zero",
         116,
         5,
         342,
         35,
         Placed(-17.5, -22.5, 70),
         35,
         45,
         {116 - 171, 5 - 219, 684, 879}},
        {"offsets are truncated before the frame is added",
         10,
         20,
         342,
         35,
         Placed(0.05, -0.05, 35),
         100,
         50,
         {10, 20, 342, 171}},
        {"photo bitmap at 300 dpi, frame at the origin",
         0,
         0,
         413,
         35,
         Placed(3.5, 4.5, 17.5),
         640,
         480,
         {41, 53, 206, 154}},
        {"the height product exceeds 32 bits",
         0,
         0,
         6614,
         35,
         Placed(0, 0, 350),
         6000,
         40000,
         {0, 0, 66140, 440933}},
        {"an absurd width saturates",
         0,
         0,
         342,
         35,
         Placed(0, 0, 1e15),
         35,
         45,
         {0, 0, INT_MAX, INT_MAX}},
        {"an absurd offset saturates",
         100,
         100,
         342,
         35,
         Placed(-1e15, 1e15, 35),
         35,
         45,
         {INT_MIN, INT_MAX, 342, 439}},
        {"a width of 0 places nothing", 116, 5, 342, 0, Placed(1, 1, 35), 35, 45, {116, 5, 0, 0}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ImagePlacement p =
            PlaceImage(c.fx, c.fy, c.fw, c.breitEd, c.state, c.imageWidth, c.imageHeight);
        // Compared field by field, so that a failure names the value that is off.
        EXPECT_EQ(p.XDest, c.expected.XDest);
        EXPECT_EQ(p.YDest, c.expected.YDest);
        EXPECT_EQ(p.DestWidth, c.expected.DestWidth);
        EXPECT_EQ(p.DestHeight, c.expected.DestHeight);
    }
}

struct WidePlacementCase {
    const char* name;
    int fx, fy, fw, breitEd;
    EditorState state;
    int imageWidth, imageHeight;
    // Expected values in 64 bits, since several of them don't fit the int fields of
    // ImagePlacement.
    std::int64_t XDest, YDest, DestWidth, DestHeight;
};

// States beyond the int range (zoom or width typed before the edit clamps
// it) are placed exactly in 64 bits.
TEST(PlaceImageWide, PlacesBeyondTheIntRangeExactly) {
    // At 10^15 mm the offset is 9771428571428571.4 pixels. That is above 2^53, where doubles are
    // two apart, so the nearest one is the ...572 expected here. Changing the order of the
    // floating-point steps can move such a result.
    const WidePlacementCase cases[] = {
        {"the ordinary start state as PlaceImage has it", 116, 5, 342, 35, Placed(0, 0, 35), 35, 45,
         116, 5, 342, 439},
        // Zoom 100 -> INT_MAX % about the frame's centre (35 x 45 mm).
        {"INT_MAX % of a 6000 x 4000 photo", 116, 5, 342, 35,
         Placed(-375809620.725, -483183798.07500005, 751619276.45), 6000, 4000, -3672196749LL,
         -4721395964LL, 7344394072LL, 4896262714LL},
        {"an offset of 10^15 mm", 100, 100, 342, 35, Placed(-1e15, 1e15, 35), 35, 45,
         100 - 9771428571428572LL, 100 + 9771428571428572LL, 342, 439},
        // DestWidth x image height passes 64 bits.
        {"the height product passes 64 bits", 0, 0, 6614, 35, Placed(0, 0, 1e13), 6000, 40000, 0, 0,
         1889714285714285LL, 12598095238095233LL},
        {"beyond 2^62 saturates", 0, 0, 342, 35, Placed(-1e300, 1e300, 1e300), 35, 45,
         -(std::int64_t{1} << 62), std::int64_t{1} << 62, std::int64_t{1} << 62,
         std::int64_t{1} << 62},
    };
    for (const WidePlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        const WideImagePlacement p =
            PlaceImageWide(c.fx, c.fy, c.fw, c.breitEd, c.state, c.imageWidth, c.imageHeight);
        EXPECT_EQ(p.XDest, c.XDest);
        EXPECT_EQ(p.YDest, c.YDest);
        EXPECT_EQ(p.DestWidth, c.DestWidth);
        EXPECT_EQ(p.DestHeight, c.DestHeight);
    }
}

struct FitCase {
    const char* name;
    int vw, vh, breitEd, hochEd;
    FrameRect expected;
};

TEST(FitFrame, CentresTheLargestFrameWithThePhotosProportions) {
    // Five pixels are kept free on every side: 575 x 450 leaves 565 x 440, and 440 x 35 / 45 =
    // 342.2 gives the width 342. Left is (575 - 342) / 2 = 116, and Right is Left + FW, so it lies
    // one past the last column. A 5 x 5 view gives negative sizes, which are passed on and not
    // raised to 0. A typed 0 gives a frame without size at the view's centre.
    const FitCase cases[] = {
        {"designed view, 35 x 45", 575, 450, 35, 45, {342, 440, 116, 5, 458, 445}},
        {"tall view keeps the full width", 800, 1200, 35, 45, {790, 1015, 5, 92, 795, 1107}},
        {"50 x 60 photo", 575, 450, 50, 60, {366, 440, 104, 5, 470, 445}},
        {"landscape photo in the designed view", 575, 450, 100, 50, {565, 282, 5, 84, 570, 366}},
        {"view of exactly the margins", 10, 10, 35, 45, {0, 0, 5, 5, 5, 5}},
        {"view smaller than the margins", 5, 5, 35, 45, {-5, -6, 5, 5, 0, -1}},
        {"width 0 typed", 575, 450, 0, 45, {0, 0, 287, 225, 287, 225}},
        {"height 0 typed", 575, 450, 35, 0, {0, 0, 287, 225, 287, 225}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameRect f = FitFrame(c.vw, c.vh, c.breitEd, c.hochEd);
        EXPECT_EQ(f.FW, c.expected.FW);
        EXPECT_EQ(f.FH, c.expected.FH);
        EXPECT_EQ(f.Left, c.expected.Left);
        EXPECT_EQ(f.Top, c.expected.Top);
        EXPECT_EQ(f.Right, c.expected.Right);
        EXPECT_EQ(f.Bottom, c.expected.Bottom);
        // A frame counts as empty when either size is zero or negative, so callers need no
        // separate test for a view that is too small.
        EXPECT_EQ(f.empty(), c.expected.FW <= 0 || c.expected.FH <= 0);
    }
}

TEST(Template, BandsInTheDesignedView) {
    const FrameRect frame = FitFrame(575, 450, 35, 45);
    // Positions are millimetres from the frame's top, scaled by 342 / 35 and truncated, then added
    // to the frame. The chin line is 5 + 377 = 382, and the outer face band starts at 5 - 12 = -7,
    // above the frame and the view, without being clipped. The nose column lies 150 pixels in from
    // both sides: 116 + 150 = 266 and 458 - 150 = 308.
    const auto bands = TemplateBands(frame, 35);
    EXPECT_EQ(bands[0], (InclusiveRect{116, -7, 458, 119})) << "face height, outer";
    EXPECT_EQ(bands[1], (InclusiveRect{116, 31, 458, 70})) << "face height, inner";
    EXPECT_EQ(bands[2], (InclusiveRect{116, 382, 458, 384})) << "chin line";
    EXPECT_EQ(bands[3], (InclusiveRect{116, 134, 458, 230})) << "eye zone";
    EXPECT_EQ(bands[4], (InclusiveRect{266, 134, 308, 445})) << "nose column";
}

TEST(Template, LabelsInDrawingOrder) {
    const FrameRect frame = FitFrame(575, 450, 35, 45);
    // Height of a text line in pixels. Labels written above a line start this much higher, 382 -
    // 17 for the chin line; those written below start on the line itself.
    const int th = 17;
    const auto labels = TemplateLabels(frame, 35, th);
    struct Expected {
        const char* text;
        int x, y;
    };
    // Has to keep the order of TemplateLabels and hold at least as many entries, since the loop
    // indexes both by the same number.
    const Expected expected[] = {
        {"Kinnlinie", 121, 382 - th},
        {"Augenbereich minimal", 121, 230 - th},
        {"Augenbereich maximal", 121, 134},
        {"Optimale Gesichtshöhe: maximal", 121, 31 - th},
        {"Optimale Gesichtshöhe: minimal", 121, 70},
        {"<= Nasenspitze in dem Bereich", 285, 268},
    };
    for (std::size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        // Compares the characters; EXPECT_EQ on two char pointers would compare addresses.
        EXPECT_STREQ(labels[i].Text, expected[i].text);
        EXPECT_EQ(labels[i].X, expected[i].x);
        EXPECT_EQ(labels[i].Y, expected[i].y);
    }
}

TEST(Template, ConstantsAreAbsoluteMillimetres) {
    // 50 x 60 photo: the chin line still lies 38.6 mm below the frame's top
    // and the nose column is 50 - 2 x 15.38 = 19.24 mm wide.
    const FrameRect frame = FitFrame(575, 450, 50, 60);
    // 366 / 50 = 7.32 pixels per millimetre, which puts the chin line int(282.55) = 282 pixels
    // below the top.
    const double pxPerMm = double(frame.FW) / 50.0;
    const auto bands = TemplateBands(frame, 50);
    EXPECT_EQ(bands[2].Top - frame.Top, int(38.6 * pxPerMm));
    const int noseWidth = bands[4].Right - bands[4].Left;
    // Both insets are truncated, so the column can be up to two pixels wider than computed: 366 -
    // 2 x 112 = 142 pixels are 19.40 mm, within the 0.27 mm allowed.
    EXPECT_NEAR(noseWidth / pxPerMm, 19.24, 2.0 / pxPerMm);
    EXPECT_EQ(bands[4].Bottom, frame.Bottom);
}

TEST(Template, MillimetresTruncateTowardZero) {
    // -1.3 mm is -12.7 pixels and has to give -12; rounding down would give -13 and move the outer
    // face band up by a row. A width of 0 gives 0 instead of a division by zero.
    EXPECT_EQ(TemplateMm(342, -1.3, 35), -12);
    EXPECT_EQ(TemplateMm(342, 11.7, 35), 114);
    EXPECT_EQ(TemplateMm(342, 38.6, 0), 0);
}

} // namespace
} // namespace pix
