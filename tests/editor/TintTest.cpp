// The translucent tint: the per-pixel mix, which pixels an area covers, and
// that the canvas's clip region keeps the tint inside it.
#include "editor/core/Tint.h"

#include "EditorTestSupport.h"
#include "editor/core/RowTint.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/FakeDevices.h"
#include "platform/gdi/MessageBoxRecorder.h"
#include "platform/pelmora/Pelmora2.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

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

// One channel: 0.65 x own + 0.35 x tint in floating point, truncated. Where
// the exact sum is a whole number the floating-point one may fall just short
// of it, and truncation then gives one less.
TEST(TintMix, OneChannelTruncatedInFloatingPoint) {
    struct Case {
        int own, tint, expected;
    };
    const Case cases[] = {
        {255, 0, 165},   {0, 255, 89},  {128, 0, 83}, {128, 255, 172},
        {165, 0, 107},   {37, 140, 73}, {0, 0, 0},    {255, 255, 255},
        {100, 100, 100}, {20, 0, 13},   {0, 180, 62}, // exactly 63, just short of it in floating
                                                      // point
        {1, 61, 21},                                  // exactly 22, likewise
    };
    for (const Case& c : cases)
        EXPECT_EQ(TintChannel(BYTE(c.own), BYTE(c.tint)), c.expected)
            << c.own << " under " << c.tint;
}

TEST(TintMix, EveryPairIsTheExactMixTruncatedOrJustBelowAWholeOne) {
    for (int own = 0; own < 256; ++own)
        for (int tint = 0; tint < 256; ++tint) {
            const int hundredfold = own * 65 + tint * 35; // exact, in integers
            const int mixed = TintChannel(BYTE(own), BYTE(tint));
            const bool truncated = mixed == hundredfold / 100;
            const bool justBelowWhole = hundredfold % 100 == 0 && mixed == hundredfold / 100 - 1;
            ASSERT_TRUE(truncated || justBelowWhole) << own << " under " << tint << ": " << mixed;
            ASSERT_LE(mixed, std::max(own, tint));
        }
}

// The row mixer against TintChannel: every own value of every channel under
// every tint value, in rows of every length and alignment (the several-pixel
// forms and the pixel-by-pixel tail), touching nothing past the row.
TEST(RowTint, EveryChannelValueUnderEveryTintGivesTintChannel) {
    const auto expected = [](std::uint32_t own, COLORREF tint) {
        return 0xFF000000u | (std::uint32_t(TintChannel(BYTE(own >> 16), GetRValue(tint))) << 16) |
               (std::uint32_t(TintChannel(BYTE(own >> 8), GetGValue(tint))) << 8) |
               TintChannel(BYTE(own), GetBValue(tint));
    };
    // Each channel runs through all 256 values along the row (7 and 13 are
    // odd, so those channels are permutations too); alpha is junk.
    const auto pixel = [](int x) {
        return (std::uint32_t(x * 31 & 255) << 24) | (std::uint32_t(x) << 16) |
               (std::uint32_t((x * 7 + 3) & 255) << 8) | std::uint32_t((x * 13 + 5) & 255);
    };
    for (int t = 0; t < 256; ++t) {
        const COLORREF tint = RGB(BYTE(t), BYTE((t + 85) & 255), BYTE((t * 3 + 170) & 255));
        const RowTint mixer(tint);
        const int offset = t % 4;
        std::vector<std::uint32_t> row(256 + 8);
        for (int x = 0; x < 256; ++x)
            row[std::size_t(offset + x)] = pixel(x);
        mixer.Mix(row.data() + offset, 256);
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(row[std::size_t(offset + x)], expected(pixel(x), tint))
                << "tint " << std::hex << tint << ", own " << pixel(x);
    }

    std::mt19937 random(2203);
    for (int length = 0; length <= 40; ++length)
        for (int offset = 0; offset < 4; ++offset) {
            SCOPED_TRACE(testing::Message() << "length " << length << ", offset " << offset);
            const COLORREF tint = random() & 0xFFFFFFu;
            std::vector<std::uint32_t> row(std::size_t(length) + 12);
            for (std::uint32_t& p : row)
                p = std::uint32_t(random());
            const std::vector<std::uint32_t> before = row;
            RowTint(tint).Mix(row.data() + offset, length);
            for (std::size_t i = 0; i < row.size(); ++i) {
                const bool inside = i >= std::size_t(offset) && i < std::size_t(offset + length);
                ASSERT_EQ(row[i], inside ? expected(before[i], tint) : before[i]) << "at " << i;
            }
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

// A memory DC made for a fake device: its transfers are recorded, so the tint
// takes its general way there (copy, read, mix, draw back through DrawDib)
// while a plain memory DC's raster is mixed in place.
class FakeMemoryCanvas final {
public:
    FakeMemoryCanvas(const FakeDevice& device, int width, int height)
        : bitmap_(CreateCompatibleBitmap(device.dc(), width, height)),
          dc_(CreateCompatibleDC(device.dc())), selected_(dc_.get(), bitmap_.get()) {}

    HDC dc() const { return dc_.get(); }
    QImage pixels() const { return test::PixelsOf(bitmap_.get()); }

private:
    UniqueBitmap bitmap_;
    UniqueDC dc_;
    SelectedBitmap selected_;
};

// The mix of one pixel by TintColor, whose channel values the tables above pin down.
QRgb RuleMix(QRgb own, COLORREF tint) {
    const COLORREF mixed =
        TintColor(RGB(BYTE(qRed(own)), BYTE(qGreen(own)), BYTE(qBlue(own))), tint);
    return qRgb(GetRValue(mixed), GetGValue(mixed), GetBValue(mixed));
}

TEST(TintInPlace, SamePixelsAsTheGeneralWayAndTheRule) {
    std::mt19937 random(612);
    const auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const FakeDevice device;
    for (int round = 0; round < 300; ++round) {
        const int w = between(1, 64);
        const int h = between(1, 48);
        // Noise, or a few flat colours (with the extremes 0 and 255).
        const bool noise = round % 2 == 0;
        std::vector<QRgb> background(std::size_t(w) * std::size_t(h));
        for (QRgb& c : background)
            c = noise ? qRgb(between(0, 255), between(0, 255), between(0, 255))
                      : qRgb(between(0, 1) * 255, between(0, 1) * 255, between(0, 4) * 63);
        // Corners anywhere around the canvas, in either order.
        const InclusiveRect rect{between(-10, w + 10), between(-10, h + 10), between(-10, w + 10),
                                 between(-10, h + 10)};
        const bool clipped = round % 4 != 0;
        const RECT clip{between(-5, w + 5), between(-5, h + 5), between(-5, w + 5),
                        between(-5, h + 5)};
        const COLORREF colour =
            RGB(BYTE(between(0, 255)), BYTE(between(0, 255)), BYTE(between(0, 255)));
        testing::Message trace;
        trace << "round " << round << ": canvas " << w << " x " << h << ", rect (" << rect.Left
              << ", " << rect.Top << ", " << rect.Right << ", " << rect.Bottom << "), clip ";
        if (clipped)
            trace << "(" << clip.left << ", " << clip.top << ", " << clip.right << ", "
                  << clip.bottom << ")";
        else
            trace << "none";
        trace << ", colour " << std::hex << colour;
        SCOPED_TRACE(trace);

        MemoryCanvas inPlace(w, h);
        FakeMemoryCanvas general(device, w, h);
        for (HDC dc : {inPlace.dc(), general.dc()}) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const QRgb c = background[std::size_t(y) * std::size_t(w) + std::size_t(x)];
                    SetPixel(dc, x, y, RGB(BYTE(qRed(c)), BYTE(qGreen(c)), BYTE(qBlue(c))));
                }
            const UniqueRegion region(CreateRectRgn(clip.left, clip.top, clip.right, clip.bottom));
            if (clipped)
                SelectClipRgn(dc, region.get());
            Canvas canvas(dc);
            HighLightRectYellow2(canvas, rect, colour);
            SelectClipRgn(dc, nullptr);
        }

        const auto inside = [&](int x, int y) {
            const bool inRect =
                x >= std::min(rect.Left, rect.Right) && x <= std::max(rect.Left, rect.Right) &&
                y >= std::min(rect.Top, rect.Bottom) && y <= std::max(rect.Top, rect.Bottom);
            const bool inClip =
                !clipped ||
                (x >= std::min(clip.left, clip.right) && x < std::max(clip.left, clip.right) &&
                 y >= std::min(clip.top, clip.bottom) && y < std::max(clip.top, clip.bottom));
            return inRect && inClip;
        };
        const QImage fast = inPlace.pixels();
        const QImage slow = general.pixels();
        bool any = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb was = background[std::size_t(y) * std::size_t(w) + std::size_t(x)];
                const QRgb expected = inside(x, y) ? RuleMix(was, colour) : was;
                any = any || inside(x, y);
                ASSERT_EQ(fast.pixel(x, y), expected) << "in place, at (" << x << ", " << y << ")";
                ASSERT_EQ(slow.pixel(x, y), expected) << "general, at (" << x << ", " << y << ")";
            }
        EXPECT_EQ(GetStretchBltMode(inPlace.dc()), GetStretchBltMode(general.dc()));
        // The comparison means something only if the general way ran.
        if (any) {
            ASSERT_GT(device.count(DeviceCallKind::StretchBlt), 0);
        }
    }
}

// The display has no pixels to read and a null canvas no device: the tint
// gives up on them without a message and without leaving anything behind.
TEST(Tint, CanvasWithoutPixelsIsLeftAloneQuietly) {
    const MessageBoxRecorder boxes;
    const long objects = LiveGdiObjectCount();
    const long records = LiveDibCount();
    {
        const WindowDC display(GetDesktopWindow());
        Canvas canvas(display.get());
        HighLightRectYellow2(canvas, InclusiveRect{0, 0, 9, 9}, Blue);
        Canvas none(nullptr);
        HighLightRectYellow2(none, InclusiveRect{0, 0, 9, 9}, Blue);
    }
    EXPECT_TRUE(boxes.requests().empty());
    EXPECT_EQ(LiveGdiObjectCount(), objects);
    EXPECT_EQ(LiveDibCount(), records);
}

} // namespace
} // namespace pix
