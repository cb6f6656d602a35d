// The sheet drawn through the device layer: the sheet bitmap's copies, the
// preview part equal to the same part of the whole sheet, a white sheet where
// no copy fits, and the failures that leave nothing allocated.
#include "output/core/SheetRender.h"

#include "editor/core/EditorPicture.h"
#include "editor/core/PassBit.h"
#include "platform/gdi/FakeDevices.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"
#include "tests/output/SavedFile.h"

#include <QImage>
#include <QRect>
#include <gtest/gtest.h>
#include <vector>

namespace pix {
namespace {

// Renders a known photo onto sheets and checks the resulting bitmaps pixel by pixel, often at 254
// dpi, where 1 mm is exactly 10 pixels. The fixture's photo encodes each pixel's own position in
// its colour, so a copy that is shifted, scaled or flipped shows as a wrong colour. Whole sheets
// serve as the reference that previews, option overloads and cut marks are held against. The
// failure tests take live object counts before a call that must throw and compare them afterwards.
constexpr QRgb White = 0xFFFFFFFF;

// A picture whose photo pixel (x, y) is unique within 35 x 45 mm at 254 dpi:
// the image is 350 x 500 pixels drawn one to one (ImageWidthMm 35).
class SheetRender : public testing::Test {
protected:
    SheetRender() {
        // Row 0 of the record is the bottom line, so 499 - y stores line y as counted from the
        // top. y stays below 512 and x starts at bit 12, so the two never share a bit: pixel (349,
        // 449) becomes 0x15D1C1.
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 350; ++x)
                setpixel(image_.get(), x, 499 - y, std::uint32_t(x) << 12 | std::uint32_t(y));
        // Only a plain pointer is handed over; image_ keeps the ownership.
        picture_.CurrentDib = image_.get();
    }
    static QRgb PhotoPixel(int x, int y) {
        return 0xFF000000u | std::uint32_t(x) << 12 | std::uint32_t(y);
    }

    // Must stay declared before picture_: members are destroyed in reverse order, so the picture
    // is gone before the record it points to.
    DibOwner image_{newdib(350, 500, 24, nullptr, 0)};
    EditorPicture picture_;
};

TEST_F(SheetRender, EveryCopyIsTheWholePhotoOneToOne) {
    const UniqueBitmap sheet = GetPassBitBlatt(picture_, SheetMm{}, 254);
    const QImage pixels = test::PixelsOfBitmap(sheet.get());
    ASSERT_EQ(pixels.size(), QSize(1500, 1000));
    // Three columns at x 20, 390, 760 and two rows at y 20, 490.
    for (const int x0 : {20, 390, 760})
        for (const int y0 : {20, 490}) {
            SCOPED_TRACE(testing::Message() << x0 << ", " << y0);
            // The four corners and one inner pixel: the corners catch a copy that is off by one or
            // scaled, the inner one a wrong middle.
            for (const auto& [x, y] : {std::pair{0, 0}, {349, 0}, {0, 449}, {349, 449}, {123, 321}})
                EXPECT_EQ(pixels.pixel(x0 + x, y0 + y), PhotoPixel(x, y));
            // One pixel outside the copy to the left, to the right and below must still be the
            // sheet's white.
            EXPECT_EQ(pixels.pixel(x0 - 1, y0), White);
            EXPECT_EQ(pixels.pixel(x0 + 350, y0 + 449), White);
            EXPECT_EQ(pixels.pixel(x0, y0 + 450), White);
        }
    // A fourth column would span 1130 to 1480, and 1480 is already the right margin line (1500 -
    // 20), so it is left out.
    EXPECT_EQ(pixels.pixel(1130, 20), White) << "no fourth column";
}

TEST_F(SheetRender, PreviewPartEqualsThatPartOfTheWholeSheetAlsoWithOverlappingCopies) {
    // Across, the step from copy to copy shrinks from 370 pixels to 50 and then to about 1, so
    // later copies cover nearly all of the earlier ones and the drawing order decides what is
    // seen.
    for (const double gap : {2.0, -30.0, -34.9}) {
        SCOPED_TRACE(gap);
        const SheetMm sheet{150, 100, 2, gap};
        const QImage whole = test::PixelsOfBitmap(GetPassBitBlatt(picture_, sheet, 254).get());
        const QRect part(333, 217, 400, 300);
        // The box excludes its right and bottom edge while QRect::right() is the last column
        // inside, hence the + 1: the box is 333, 217 to 733, 517.
        const UniqueBitmap preview = RenderSheetPreview(
            picture_, sheet, 254, {part.left(), part.top(), part.right() + 1, part.bottom() + 1});
        EXPECT_EQ(test::PixelsOfBitmap(preview.get()), whole.copy(part));
    }
}

TEST_F(SheetRender, NoCopyFitsOrNoPhotoPixelsGivesAWhiteSheet) {
    struct Case {
        SheetMm Sheet;
        int Dpi;
        QSize Size;
    };
    // A sheet smaller than one photo; and at 1 dpi a 35 mm photo is 1 pixel,
    // a 20 mm gap 0.
    for (const Case& c :
         {Case{{30, 40, 2, 2}, 254, {300, 400}}, Case{{1000, 1000, 2, 2}, 1, {39, 39}}}) {
        const QImage pixels = test::PixelsOfBitmap(GetPassBitBlatt(picture_, c.Sheet, c.Dpi).get());
        ASSERT_EQ(pixels.size(), c.Size);
        // Only the 300 x 400 sheet is too small for the 350 x 450 photo and stays white. At 1 dpi
        // copies do fit, so there just the size is checked.
        if (c.Dpi == 254) {
            QImage white(c.Size, QImage::Format_RGB32);
            white.fill(White);
            EXPECT_EQ(pixels, white);
        }
    }
}

TEST_F(SheetRender, TooLargeASheetThrowsBeforeAllocatingAnything) {
    const long before = LiveGdiObjectCount();
    const long dibs = LiveDibCount();
    EXPECT_THROW((void)GetPassBitBlatt(picture_, {1000, 1000, 2, 2}, 4800), SheetBitmapError);
    EXPECT_THROW((void)GetPassBitBlatt(picture_, {1e300, 100, 2, 2}, 600), SheetBitmapError);
    EXPECT_EQ(LiveGdiObjectCount(), before);
    EXPECT_EQ(LiveDibCount(), dibs);
    // 588 dpi gives 23149 x 23149 pixels, at four bytes each 2,143,504,804 bytes and just below
    // 2^31; 589 dpi would give 2,150,733,376. The second argument caps the result, and 0 means
    // that no resolution fits.
    EXPECT_EQ(LargestSheetDpi({1000, 1000, 2, 2}, 4800), 588);
    EXPECT_EQ(LargestSheetDpi({150, 100, 2, 2}, 4800), 4800);
    EXPECT_EQ(LargestSheetDpi({1e300, 100, 2, 2}, 4800), 0);
}

TEST_F(SheetRender, DefaultOptionsGiveThePlainSheetPixelForPixel) {
    for (const int dpi : {96, 254}) {
        SCOPED_TRACE(dpi);
        const QImage plainSheet =
            test::PixelsOfBitmap(GetPassBitBlatt(picture_, SheetMm{}, dpi).get());
        EXPECT_EQ(
            test::PixelsOfBitmap(GetPassBitBlatt(picture_, SheetMm{}, SheetOptions{}, dpi).get()),
            plainSheet);
    }
}

TEST_F(SheetRender, CutMarksAreBlackOnTheSheetAndLeaveEveryPhotoPixelAsItWas) {
    const SheetOptions marked{true, false};
    const QImage plain = test::PixelsOfBitmap(GetPassBitBlatt(picture_, SheetMm{}, 254).get());
    const QImage withMarks =
        test::PixelsOfBitmap(GetPassBitBlatt(picture_, SheetMm{}, marked, 254).get());
    ASSERT_EQ(withMarks.size(), plain.size());
    const SheetPlacement placement = SheetPlacementAt(picture_, SheetMm{}, marked, 254);
    std::vector<QRect> photos;
    ForEachCopy(placement, {0, 0, 1500, 1000}, [&](std::int64_t x, std::int64_t y) {
        photos.emplace_back(int(x), int(y), 350, 450);
    });
    ASSERT_EQ(photos.size(), 6u);
    int black = 0, changed = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            // Counting differences from the plain sheet needs no knowledge of where the marks lie.
            if (withMarks.pixel(x, y) == plain.pixel(x, y))
                continue;
            ++changed;
            black += withMarks.pixel(x, y) == 0xFF000000u ? 1 : 0;
            for (const QRect& photo : photos)
                ASSERT_FALSE(photo.contains(x, y)) << "a mark over the photo at " << x << ", " << y;
        }
    // Without this, a sheet with no marks at all would pass the comparison of black and changed.
    EXPECT_GT(changed, 0);
    EXPECT_EQ(black, changed) << "marks are black, nothing else changes";
    // The first column's left edge (x 20) above the first row (y 20): the
    // mark ends 0.5 mm (5 pixels) above the photo.
    EXPECT_EQ(withMarks.pixel(20, 14), 0xFF000000u);
    EXPECT_EQ(withMarks.pixel(20, 15), White);
}

TEST_F(SheetRender, BestUseTurnsTheSheetBitmapAndThePreviewFollows) {
    const SheetMm postcard{100, 150, 2, 2};
    const SheetOptions best{true, true};
    const QImage whole = test::PixelsOfBitmap(GetPassBitBlatt(picture_, postcard, best, 600).get());
    EXPECT_EQ(whole.size(), QSize(3543, 2362)) << "turned: 150 x 100 mm at 600 dpi";
    const QRect part(900, 1000, 700, 400);
    const UniqueBitmap preview =
        RenderSheetPreview(picture_, postcard, best, 600,
                           {part.left(), part.top(), part.right() + 1, part.bottom() + 1});
    EXPECT_EQ(test::PixelsOfBitmap(preview.get()), whole.copy(part));
}

// Fake: a device whose blits fail, which no real memory raster does.
TEST_F(SheetRender, FailingBlitsOnAFakeDeviceThrowAndFreeEverything) {
    FakeDevice device;
    device.options().failStretchBlt = true;
    // Counted after the fake device exists, so whatever it holds is in both counts.
    const long before = LiveGdiObjectCount();
    EXPECT_THROW((void)GetPassBitBlatt(picture_, SheetMm{}, 96, device.dc()), SheetBitmapError);
    EXPECT_EQ(LiveGdiObjectCount(), before);
    // Switched off again so that the second call can fail only at creating the bitmap.
    device.options().failStretchBlt = false;
    device.options().failCompatibleBitmap = true;
    EXPECT_THROW((void)GetPassBitBlatt(picture_, SheetMm{}, 96, device.dc()), std::runtime_error);
    EXPECT_EQ(LiveGdiObjectCount(), before);
}

} // namespace
} // namespace pix
