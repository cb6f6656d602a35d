// The passport photo bitmap: its size by the millimetre rule, its content by
// the placement rule, and a clear German error when it cannot be made.
#include "editor/core/PassBit.h"

#include "EditorTestSupport.h"
#include "editor/core/EditorPicture.h"
#include "editor/core/Placement.h"
#include "platform/gdi/FakeDevices.h"

#include <gtest/gtest.h>

namespace pix {
namespace {

using test::MakeDib24;
using test::PixelsOf;

QRgb White(int, int) {
    return qRgb(255, 255, 255);
}
// Every pixel tells where it came from.
QRgb Coded(int x, int y) {
    return qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256);
}

class PassBit : public testing::Test {
protected:
    PassBit() : image_(MakeDib24(35, 45, White)) { picture_.CurrentDib = image_.get(); }

    void Use(DibOwner image) {
        image_ = std::move(image);
        picture_.CurrentDib = image_.get();
    }

    // What the photo must show: white, with the image placed by the rule and
    // scaled by nearest neighbour (column i of the destination takes source
    // column width * i div DestWidth), cut at the bitmap's edges.
    QImage Expected(int width, int height, int imageWidth, int imageHeight,
                    const std::function<QRgb(int, int)>& colour) const {
        QImage expected(width, height, QImage::Format_RGB32);
        expected.fill(qRgb(255, 255, 255));
        const ImagePlacement at =
            PlaceImage(0, 0, width, picture_.BreitEd, picture_.State, imageWidth, imageHeight);
        for (int y = std::max(0, at.YDest); y < std::min(height, at.YDest + at.DestHeight); ++y)
            for (int x = std::max(0, at.XDest); x < std::min(width, at.XDest + at.DestWidth); ++x) {
                const int sx = int(std::int64_t(imageWidth) * (x - at.XDest) / at.DestWidth);
                const int sy = int(std::int64_t(imageHeight) * (y - at.YDest) / at.DestHeight);
                expected.setPixel(x, y, colour(sx, sy));
            }
        return expected;
    }

    DibOwner image_;
    EditorPicture picture_;
};

TEST_F(PassBit, SizeFollowsTheMillimetreRule) {
    struct Case {
        int dpi, width, height;
    };
    for (const Case c :
         {Case{300, 413, 531}, Case{600, 826, 1062}, Case{96, 132, 170}, Case{4800, 6614, 8503}}) {
        SCOPED_TRACE(c.dpi);
        const UniqueBitmap photo = GetPassBit(picture_, c.dpi);
        ASSERT_TRUE(photo);
        BITMAP info;
        ASSERT_NE(GetObject(photo.get(), sizeof info, &info), 0);
        EXPECT_EQ(info.bmWidth, c.width);
        EXPECT_EQ(info.bmHeight, c.height);
    }
}

TEST_F(PassBit, StartImageGivesAnAllWhitePhoto) {
    const QImage photo = PixelsOf(GetPassBit(picture_, 300).get());
    QImage white(413, 531, QImage::Format_RGB32);
    white.fill(qRgb(255, 255, 255));
    EXPECT_EQ(photo, white);
}

TEST_F(PassBit, AtZoom100TheImageSpansTheWidthFromTheTop) {
    // A wide image covers the top of the photo only; below it stays white.
    Use(MakeDib24(100, 50, Coded));
    const QImage photo = PixelsOf(GetPassBit(picture_, 300).get());
    EXPECT_EQ(photo, Expected(413, 531, 100, 50, Coded));
    EXPECT_EQ(photo.pixel(0, 0), Coded(0, 0));
    EXPECT_EQ(photo.pixel(412, 0), Coded(99, 0));
    EXPECT_EQ(photo.pixel(0, 205), Coded(0, 49));
    EXPECT_EQ(photo.pixel(0, 206), qRgb(255, 255, 255));
}

TEST_F(PassBit, PlacedImageIsCutAtTheEdges) {
    struct Case {
        const char* name;
        double offsetX, offsetY, widthMm;
    };
    Use(MakeDib24(300, 200, Coded));
    for (const Case c : {Case{"zoomed 400 % about the centre", -52.5, -67.5, 140.0},
                         Case{"shifted right and down", 12.3, 20.1, 35.0},
                         Case{"shrunk, up and left", -3.7, -1.1, 10.0}}) {
        SCOPED_TRACE(c.name);
        picture_.State.ImageOffsetX = c.offsetX;
        picture_.State.ImageOffsetY = c.offsetY;
        picture_.State.ImageWidthMm = c.widthMm;
        EXPECT_EQ(PixelsOf(GetPassBit(picture_, 150).get()), Expected(206, 265, 300, 200, Coded));
    }
}

TEST_F(PassBit, ImageDraggedOutLeavesThePhotoWhite) {
    Use(MakeDib24(70, 90, [](int, int) { return qRgb(0, 0, 0); }));
    QImage white(132, 170, QImage::Format_RGB32);
    white.fill(qRgb(255, 255, 255));
    for (auto [x, y] : {std::pair{36.0, 0.0}, {-36.0, 0.0}, {0.0, -46.0}, {0.0, 46.0}}) {
        picture_.State.ImageOffsetX = x;
        picture_.State.ImageOffsetY = y;
        EXPECT_EQ(PixelsOf(GetPassBit(picture_, 96).get()), white) << x << ", " << y;
    }
}

TEST_F(PassBit, TwoCallsGiveIndependentBitmaps) {
    Use(MakeDib24(35, 45, Coded));
    UniqueBitmap first = GetPassBit(picture_, 96);
    const UniqueBitmap second = GetPassBit(picture_, 96);
    ASSERT_NE(first.get(), second.get());
    const QImage expected = PixelsOf(second.get());
    {
        // Drawing into the first and freeing it leaves the second alone.
        const UniqueDC dc(CreateCompatibleDC(nullptr));
        const SelectedBitmap selected(dc.get(), first.get());
        SetPixel(dc.get(), 0, 0, RGB(1, 2, 3));
    }
    first.reset();
    EXPECT_EQ(PixelsOf(second.get()), expected);
    EXPECT_EQ(PixelsOf(GetPassBit(picture_, 96).get()), expected);
}

TEST_F(PassBit, BitmapThatCannotBeMadeThrowsAGermanMessage) {
    FakeDeviceOptions options;
    options.failCompatibleBitmap = true;
    FakeDevice device(options);
    try {
        (void)GetPassBit(picture_, 300, device.dc());
        FAIL() << "no exception";
    } catch (const PassBitError& e) {
        EXPECT_STREQ(
            e.what(),
            "Das Passbild (413 × 531 Pixel) konnte nicht erzeugt werden: zu wenig Speicher.");
    }
}

TEST_F(PassBit, LargestPhotoAtLargestResolutionIsRefusedWithAGermanMessage) {
    // 210 x 297 mm at 4800 dpi would take some 8.9 GB.
    picture_.BreitEd = 210;
    picture_.HochEd = 297;
    try {
        (void)GetPassBit(picture_, 4800);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(
            e.what(),
            "Das Passbild (39685 × 56126 Pixel) konnte nicht erzeugt werden: zu wenig Speicher.");
    }
}

TEST_F(PassBit, SizeOfNoPixelsThrowsAGermanMessage) {
    EXPECT_THROW((void)GetPassBit(picture_, 0), std::runtime_error);
    try {
        (void)GetPassBit(picture_, 0);
    } catch (const PassBitError& e) {
        EXPECT_STREQ(e.what(),
                     "Das Passbild (0 × 0 Pixel) konnte nicht erzeugt werden: ungültige Größe.");
    }
}

TEST_F(PassBit, PhotoWithoutImageIsWhite) {
    picture_.CurrentDib = TDib{};
    QImage white(132, 170, QImage::Format_RGB32);
    white.fill(qRgb(255, 255, 255));
    EXPECT_EQ(PixelsOf(GetPassBit(picture_, 96).get()), white);
}

} // namespace
} // namespace pix
