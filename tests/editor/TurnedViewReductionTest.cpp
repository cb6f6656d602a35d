// The turned view where it reduces the image: drawn from a box-averaged copy
// of a power-of-two level, so fine detail averages instead of aliasing, a
// marked spot still lands where the turn takes it (within the copy's pixel,
// at most sqrt(2) view pixels, by the spot's centroid within one), and the
// copy is made once per image and level, not per repaint.
#include "EditorTestSupport.h"
#include "editor/core/EditorPicture.h"
#include "editor/core/EditorView.h"
#include "editor/core/ReducedImage.h"
#include "imaging/Pelmora.h"
#include "platform/pelmora/Pelmora2.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace pix {
namespace {

using test::MakeDib24;
using test::PixelsOf;

// View 575 x 450: frame (116, 5) .. (458, 445), 342 pixels wide; the square
// image fills its width, centre (287, 176).
constexpr int Side = 1200;                     // 342 / 1200 = 0.285: level 2
constexpr double Scale = 342.0 / Side;         // view pixels per source pixel
constexpr double SpotX = 900.0, SpotY = 600.0; // centre of the black spot
constexpr int SpotHalf = 18;

QRgb Checkerboard(int x, int y) {
    return (x + y) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
}

QRgb WhiteWithSpot(int x, int y) {
    const bool in = std::abs(x + 0.5 - SpotX) < SpotHalf && std::abs(y + 0.5 - SpotY) < SpotHalf;
    return in ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
}

// A record's pixels top row first.
QImage PixelsOfRecord(const TDib& dib) {
    const int width = DibWidth(dib), height = DibHeight(dib);
    QImage pixels(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.setPixel(x, y, 0xFF000000u | getpixel(dib, x, height - 1 - y));
    return pixels;
}

EditorPicture TurnedPicture(const DibOwner& image, double degrees) {
    EditorPicture picture;
    picture.CurrentDib = image.get();
    picture.SchabloneCheck = false;
    picture.State.RotationDegrees = degrees;
    return picture;
}

TEST(ReducedImage, LevelFollowsTheViewScale) {
    EXPECT_EQ(ReductionLevel(1.5, 100, 100), 0);
    EXPECT_EQ(ReductionLevel(0.75, 100, 100), 0); // 2 source pixels: 1.5 view pixels
    EXPECT_EQ(ReductionLevel(0.7, 100, 100), 1);
    EXPECT_EQ(ReductionLevel(Scale, Side, Side), 2);
    EXPECT_EQ(ReductionLevel(0.001, 6000, 4), 2); // the copy keeps a pixel
}

TEST(ReducedImage, EveryPixelAveragesItsBlock) {
    // 5 x 3 at level 1: blocks of 2 x 2, the last column and row of 1.
    const DibOwner image = MakeDib24(5, 3, [](int x, int y) { return qRgb(10 * x, 100 * y, 7); });
    const DibOwner copy = ReduceByPowerOfTwo(image.get(), 1);
    ASSERT_TRUE(copy);
    ASSERT_EQ(DibWidth(copy.get()), 3);
    ASSERT_EQ(DibHeight(copy.get()), 2);
    const QImage pixels = PixelsOfRecord(copy.get());
    EXPECT_EQ(pixels.pixel(0, 0), qRgb(5, 50, 7));
    EXPECT_EQ(pixels.pixel(2, 0), qRgb(40, 50, 7));
    EXPECT_EQ(pixels.pixel(1, 1), qRgb(25, 200, 7));
    EXPECT_EQ(pixels.pixel(2, 1), qRgb(40, 200, 7));
}

class ReducedTurnedView : public testing::TestWithParam<double> {};

TEST_P(ReducedTurnedView, FineDetailAveragesInsteadOfAliasing) {
    const DibOwner image = MakeDib24(Side, Side, Checkerboard);
    const RenderedView view = RenderEditorView(nullptr, 575, 450, TurnedPicture(image, GetParam()));
    ASSERT_TRUE(view.Bitmap);
    const QImage pixels = PixelsOf(view.Bitmap.get());
    // Well inside the turned image every pixel is about mid-grey.
    int lightest = 0, darkest = 255;
    for (int y = 100; y < 250; ++y)
        for (int x = 220; x < 350; ++x) {
            lightest = std::max(lightest, qGray(pixels.pixel(x, y)));
            darkest = std::min(darkest, qGray(pixels.pixel(x, y)));
        }
    EXPECT_GE(darkest, 120);
    EXPECT_LE(lightest, 135);
}

TEST_P(ReducedTurnedView, SpotLandsWhereTheTurnTakesIt) {
    const DibOwner image = MakeDib24(Side, Side, WhiteWithSpot);
    const RenderedView view = RenderEditorView(nullptr, 575, 450, TurnedPicture(image, GetParam()));
    ASSERT_TRUE(view.Bitmap);
    const QImage pixels = PixelsOf(view.Bitmap.get());
    const double r = GetParam() * std::numbers::pi / 180.0;
    const double dx = (SpotX - Side / 2.0) * Scale, dy = (SpotY - Side / 2.0) * Scale;
    const double ex = 287 + dx * std::cos(r) + dy * std::sin(r);
    const double ey = 176 - dx * std::sin(r) + dy * std::cos(r);
    double sx = 0, sy = 0, n = 0;
    for (int y = int(ey) - 20; y <= int(ey) + 20; ++y)
        for (int x = int(ex) - 20; x <= int(ex) + 20; ++x) {
            const double darkness = 255.0 - qGray(pixels.pixel(x, y));
            sx += darkness * (x + 0.5);
            sy += darkness * (y + 0.5);
            n += darkness;
        }
    ASSERT_GT(n, 0.0);
    EXPECT_NEAR(sx / n, ex, 1.0);
    EXPECT_NEAR(sy / n, ey, 1.0);
    // The spot's core is black, as in the image.
    EXPECT_EQ(qGray(pixels.pixel(int(ex), int(ey))), 0);
}

INSTANTIATE_TEST_SUITE_P(Angles, ReducedTurnedView, testing::Values(7.0, -7.0, 30.0, -45.0));

TEST(ReducedTurnedViewCache, CopyMadeOncePerImageAndLevel) {
    const DibOwner image = MakeDib24(Side, Side, WhiteWithSpot);
    EditorPicture picture = TurnedPicture(image, 7.0);
    ReducedImageCache cache;
    picture.TurnedViewCache = &cache;
    const QImage first = PixelsOf(RenderEditorView(nullptr, 575, 450, picture).Bitmap.get());
    EXPECT_EQ(cache.Builds(), 1);
    // A drag: the copy is reused, and the picture is that of a fresh copy.
    picture.State.ImageOffsetX = 0.5;
    const QImage dragged = PixelsOf(RenderEditorView(nullptr, 575, 450, picture).Bitmap.get());
    EXPECT_EQ(cache.Builds(), 1);
    EditorPicture uncached = picture;
    uncached.TurnedViewCache = nullptr;
    EXPECT_EQ(dragged, PixelsOf(RenderEditorView(nullptr, 575, 450, uncached).Bitmap.get()));
    EXPECT_NE(dragged, first);
    // The image replaced (even at the same address): a new copy.
    picture.ImageGeneration = 1;
    RenderEditorView(nullptr, 575, 450, picture);
    EXPECT_EQ(cache.Builds(), 2);
    // Another level (zoom 200: 0.57 view pixels per source pixel, level 1):
    // a new copy; at 0 degrees none is made.
    ApplyZoomChange(picture.State, picture.BreitEd, picture.HochEd, 200);
    RenderEditorView(nullptr, 575, 450, picture);
    EXPECT_EQ(cache.Builds(), 3);
    picture.State.RotationDegrees = 0.0;
    ApplyZoomChange(picture.State, picture.BreitEd, picture.HochEd, 100);
    RenderEditorView(nullptr, 575, 450, picture);
    EXPECT_EQ(cache.Builds(), 3);
}

} // namespace
} // namespace pix
