// The translucent tint: the per-pixel mix, which pixels an area covers, and
// that the canvas's clip region keeps the tint inside it.
#include "editor/core/Tint.h"

#include "EditorTestSupport.h"
#include "platform/gdi/Canvas.h"

#include <gtest/gtest.h>

namespace pix {
namespace {

using test::MemoryCanvas;
using test::Rgb;
using test::RgbAt;

constexpr COLORREF Blue = RGB(0, 0, 255);

Rgb Tinted(Rgb c, COLORREF tint = Blue) {
    const COLORREF mixed = TintColor(RGB(BYTE(c.r), BYTE(c.g), BYTE(c.b)), tint);
    return {GetRValue(mixed), GetGValue(mixed), GetBValue(mixed)};
}

TEST(TintMix, SixtyFiveOwnThirtyFiveGivenTruncated) {
    struct Case {
        const char* name;
        Rgb own;
        COLORREF tint;
        Rgb expected;
    };
    const Case cases[] = {
        {"white under blue", {255, 255, 255}, Blue, {165, 165, 255}},
        {"black under blue", {0, 0, 0}, Blue, {0, 0, 89}},
        {"grey 128 under blue", {128, 128, 128}, Blue, {83, 83, 172}},
        {"white under blue twice", {165, 165, 255}, Blue, {107, 107, 255}},
        {"colour channels stay apart", {10, 200, 30}, RGB(255, 0, 100), {95, 130, 54}},
        {"a tint of the pixel's own colour changes nothing",
         {77, 77, 77},
         RGB(77, 77, 77),
         {77, 77, 77}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Tinted(c.own, c.tint), c.expected);
    }
}

TEST(TintMix, NeverExceeds255AndMatchesFloatingPoint) {
    for (int own = 0; own < 256; ++own)
        for (int tint = 0; tint < 256; tint += 5) {
            const int mixed = TintChannel(BYTE(own), BYTE(tint));
            ASSERT_EQ(mixed, int(double(own) * 0.65 + double(tint) * 0.35)) << own << " " << tint;
            ASSERT_LE(mixed, std::max(own, tint));
        }
}

// A canvas whose every pixel differs, so that any stray write shows.
class TintCanvas : public testing::Test {
protected:
    static QRgb Pattern(int x, int y) { return qRgb(x * 4 % 256, y * 4 % 256, (x + y) * 3 % 256); }

    TintCanvas() : canvas_(60, 50), gdi_(canvas_.dc()) {
        canvas_.paint(Pattern);
        before_ = canvas_.pixels();
    }

    // Every pixel is either untouched or tinted once, as inside() says.
    void ExpectTintedExactly(const std::function<bool(int, int)>& inside) const {
        const QImage after = canvas_.pixels();
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x) {
                const Rgb was = RgbAt(before_, x, y);
                const Rgb expected = inside(x, y) ? Tinted(was) : was;
                ASSERT_EQ(RgbAt(after, x, y), expected) << "at (" << x << ", " << y << ")";
            }
    }

    MemoryCanvas canvas_;
    Canvas gdi_;
    QImage before_;
};

TEST_F(TintCanvas, RectangleIncludesRightAndBottom) {
    HighLightRectYellow2(gdi_, InclusiveRect{10, 20, 11, 21}, Blue);
    ExpectTintedExactly([](int x, int y) { return x >= 10 && x <= 11 && y >= 20 && y <= 21; });
}

TEST_F(TintCanvas, RectangleFromTheOrigin) {
    HighLightRectYellow2(gdi_, InclusiveRect{0, 0, 49, 29}, Blue);
    ExpectTintedExactly([](int x, int y) { return x <= 49 && y <= 29; });
}

TEST_F(TintCanvas, SinglePixel) {
    HighLightRectYellow2(gdi_, InclusiveRect{59, 49, 59, 49}, Blue);
    ExpectTintedExactly([](int x, int y) { return x == 59 && y == 49; });
}

TEST_F(TintCanvas, OverlapsAreTintedOncePerCall) {
    HighLightRectYellow2(gdi_, InclusiveRect{0, 0, 59, 49}, RGB(255, 255, 255));
    HighLightRectYellow2(gdi_, InclusiveRect{0, 0, 59, 49}, RGB(255, 255, 255));
    const QImage after = canvas_.pixels();
    const Rgb was = RgbAt(before_, 7, 9);
    EXPECT_EQ(RgbAt(after, 7, 9), Tinted(Tinted(was, RGB(255, 255, 255)), RGB(255, 255, 255)));
}

TEST_F(TintCanvas, QuadrilateralTintsItsInsideAndOutlineOnly) {
    // A diamond: P1 top, P2 right, P3 left, P4 bottom; the outline runs
    // P1 -> P2 -> P4 -> P3.
    HighLightRectYellow(gdi_, 30, 5, 50, 25, 10, 25, 30, 45, Blue);
    const QImage after = canvas_.pixels();
    for (auto [x, y] : {std::pair{10, 5}, {50, 5}, {10, 45}, {50, 45}, {15, 10}, {45, 40}})
        EXPECT_EQ(RgbAt(after, x, y), RgbAt(before_, x, y))
            << "block corner (" << x << ", " << y << ")";
    for (auto [x, y] : {std::pair{30, 25}, {30, 5}, {50, 25}, {10, 25}, {30, 45}, {20, 15}})
        EXPECT_EQ(RgbAt(after, x, y), Tinted(RgbAt(before_, x, y)))
            << "inside (" << x << ", " << y << ")";
    // |x - 30| + |y - 25| <= 20 is the diamond; its pixel outline may wander
    // by one, but nothing further out is touched.
    ExpectTintedExactly([&](int x, int y) {
        const int d = std::abs(x - 30) + std::abs(y - 25);
        if (d <= 19)
            return true;
        if (d >= 22)
            return false;
        return RgbAt(after, x, y) != RgbAt(before_, x, y);
    });
}

TEST_F(TintCanvas, ClipRegionKeepsTheTintInside) {
    const UniqueRegion clip(CreateRectRgn(20, 10, 40, 30));
    SelectClipRgn(canvas_.dc(), clip.get());
    // Reaches beyond the clip and beyond the canvas on every side.
    HighLightRectYellow2(gdi_, InclusiveRect{-15, -8, 70, 35}, Blue);
    SelectClipRgn(canvas_.dc(), nullptr);
    ExpectTintedExactly([](int x, int y) { return x >= 20 && x < 40 && y >= 10 && y < 30; });
}

TEST_F(TintCanvas, AreaOutsideTheClipChangesNothing) {
    const UniqueRegion clip(CreateRectRgn(0, 0, 10, 10));
    SelectClipRgn(canvas_.dc(), clip.get());
    HighLightRectYellow2(gdi_, InclusiveRect{20, 20, 30, 30}, Blue);
    SelectClipRgn(canvas_.dc(), nullptr);
    ExpectTintedExactly([](int, int) { return false; });
}

TEST(Tint, CanvasWithoutPixelsIsLeftAloneQuietly) {
    const WindowDC display(GetDesktopWindow());
    Canvas canvas(display.get());
    HighLightRectYellow2(canvas, InclusiveRect{0, 0, 9, 9}, Blue);
    Canvas none(nullptr);
    HighLightRectYellow2(none, InclusiveRect{0, 0, 9, 9}, Blue);
    SUCCEED();
}

} // namespace
} // namespace pix
