// The passport photo bitmap: its size by the millimetre rule, its content by
// the placement rule, and a clear German error when it cannot be made.
#include "editor/core/PassBit.h"

#include "EditorTestSupport.h"
#include "editor/core/EditorPicture.h"
#include "editor/core/Placement.h"
#include "imaging/Pelmora.h"
#include "platform/gdi/FakeDevices.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>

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

    // The design's nearest-neighbour drawing: white, with the image placed by
    // the rule and scaled by nearest neighbour (column i of the destination
    // takes source column width * i div DestWidth), cut at the bitmap's edges.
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
    // One colour comes through the filter unchanged.
    Use(MakeDib24(100, 50, [](int, int) { return qRgb(90, 160, 30); }));
    const QImage photo = PixelsOf(GetPassBit(picture_, 300).get());
    EXPECT_EQ(photo.pixel(0, 0), qRgb(90, 160, 30));
    EXPECT_EQ(photo.pixel(412, 0), qRgb(90, 160, 30));
    EXPECT_EQ(photo.pixel(0, 205), qRgb(90, 160, 30));
    EXPECT_EQ(photo.pixel(412, 205), qRgb(90, 160, 30));
    EXPECT_EQ(photo.pixel(0, 206), qRgb(255, 255, 255));
}

// Blocks of two colours with sharp edges, 7 x 5 pixels each.
constexpr QRgb BlockA = qRgb(200, 40, 30);
constexpr QRgb BlockB = qRgb(30, 60, 210);
QRgb Blocks(int x, int y) {
    return (x / 7 + y / 5) % 2 == 0 ? BlockA : BlockB;
}

int DistanceSquared(QRgb a, QRgb b) {
    const int r = qRed(a) - qRed(b), g = qGreen(a) - qGreen(b), bl = qBlue(a) - qBlue(b);
    return r * r + g * g + bl * bl;
}

TEST_F(PassBit, PlacedImageIsCutAtTheEdgesWithItsEdgesWhereNearestNeighbourHasThem) {
    struct Case {
        const char* name;
        double offsetX, offsetY, widthMm;
    };
    Use(MakeDib24(300, 200, Blocks));
    for (const Case c : {Case{"zoomed 400 % about the centre", -52.5, -67.5, 140.0},
                         Case{"shifted right and down", 12.3, 20.1, 35.0},
                         Case{"shrunk, up and left", -3.7, -1.1, 10.0},
                         Case{"reduced, shifted left", -8.35, 2.9, 60.0}}) {
        SCOPED_TRACE(c.name);
        picture_.State.ImageOffsetX = c.offsetX;
        picture_.State.ImageOffsetY = c.offsetY;
        picture_.State.ImageWidthMm = c.widthMm;
        const QImage photo = PixelsOf(GetPassBit(picture_, 150).get());
        // The design's nearest-neighbour drawing: white outside the image,
        // and where each block edge falls.
        const QImage nearest = Expected(206, 265, 300, 200, Blocks);
        const ImagePlacement at = PlaceImage(0, 0, 206, 35, picture_.State, 300, 200);
        const QRect dest(at.XDest, at.YDest, at.DestWidth, at.DestHeight);
        int edgePixels = 0;
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x) {
                if (!dest.contains(x, y)) {
                    ASSERT_EQ(photo.pixel(x, y), qRgb(255, 255, 255)) << x << ", " << y;
                    continue;
                }
                const QRgb shown = nearest.pixel(x, y);
                const QRgb other = shown == BlockA ? BlockB : BlockA;
                const QRgb p = photo.pixel(x, y);
                if (DistanceSquared(p, shown) <= DistanceSquared(p, other))
                    continue;
                // Nearer the other colour: only next to an edge of nearest neighbour.
                bool nearEdge = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        nearEdge = nearEdge || (dest.contains(x + dx, y + dy) &&
                                                QRect(0, 0, 206, 265).contains(x + dx, y + dy) &&
                                                nearest.pixel(x + dx, y + dy) == other);
                ASSERT_TRUE(nearEdge) << x << ", " << y;
                ++edgePixels;
            }
        // Edges move by at most a pixel, and some do (the filter is no copy).
        EXPECT_GT(edgePixels, 0);
    }
}

TEST_F(PassBit, FinePatternIsAveragedNotPicked) {
    // A one-pixel checkerboard of black and white reduced 4.5 times: nearest
    // neighbour would show pure black or white; averaging gives mid grey.
    Use(MakeDib24(594, 765, [](int x, int y) {
        return (x + y) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }));
    const QImage photo = PixelsOf(GetPassBit(picture_, 96).get());
    for (int y = 0; y < 170; ++y)
        for (int x = 0; x < 132; ++x)
            ASSERT_NEAR(qGreen(photo.pixel(x, y)), 128, 12) << x << ", " << y;
}

TEST_F(PassBit, PaletteImagesRenderLikeTheSameColoursIn24Bits) {
    struct Case {
        int bitCount;
        QRgb (*colour)(int index);
    };
    const auto grey = [](int i) {
        return qRgb(i, i, i);
    };
    const auto pair = [](int i) {
        return i == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    };
    for (const Case c : {Case{8, grey}, Case{1, pair}}) {
        SCOPED_TRACE(c.bitCount);
        const int entries = 1 << c.bitCount;
        const auto index = [&](int x, int y) {
            return (x * 3 + y * 5 + x * y / 16) % entries;
        };
        BITMAPINFO colours;
        for (int i = 0; i < entries; ++i) {
            const QRgb rgb = c.colour(i);
            colours.bmiColors[i] = {BYTE(qBlue(rgb)), BYTE(qGreen(rgb)), BYTE(qRed(rgb)), 0};
        }
        DibOwner indexed(newdib(70, 90, c.bitCount, &colours, entries));
        ASSERT_TRUE(indexed);
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 70; ++x)
                setpixel(indexed.get(), x, 89 - y, std::uint32_t(index(x, y)));
        picture_.State.ImageOffsetX = 2.5;
        picture_.State.ImageWidthMm = 30.0;
        Use(MakeDib24(70, 90, [&](int x, int y) { return c.colour(index(x, y)); }));
        const QImage expected = PixelsOf(GetPassBit(picture_, 150).get());
        Use(std::move(indexed));
        EXPECT_EQ(PixelsOf(GetPassBit(picture_, 150).get()), expected);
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

#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderAddressSanitizer = true;
#else
constexpr bool UnderAddressSanitizer = false;
#endif

// Bytes of address space the process uses now.
std::size_t AddressSpaceInUse() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (statm != nullptr) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return std::size_t(pages) * 4096;
}

// Limits the address space to what is in use plus room for the 1653 x 2125
// bitmap (14 MB), renders the photo at 1200 dpi and exits 0 when it fails
// with the German out-of-memory message.
[[noreturn]] void RenderWithRoomForTheBitmapOnly(const EditorPicture& picture) {
    const std::size_t bitmapBytes = std::size_t(1653) * 2125 * 4;
    const rlim_t limit = AddressSpaceInUse() + bitmapBytes + (std::size_t(6) << 20);
    const rlimit cap{limit, limit};
    if (setrlimit(RLIMIT_AS, &cap) != 0)
        std::_Exit(3);
    // The bitmap alone fits, so what fails below is the resampling.
    if (UniqueBitmap(CreateCompatibleBitmap(WindowDC(GetDesktopWindow()).get(), 1653, 2125)) ==
        nullptr)
        std::_Exit(4);
    try {
        (void)GetPassBit(picture, 1200);
    } catch (const PassBitError& e) {
        std::_Exit(std::string(e.what()) == "Das Passbild (1653 × 2125 Pixel) konnte nicht "
                                            "erzeugt werden: zu wenig Speicher."
                       ? 0
                       : 2);
    }
    std::_Exit(1);
}

TEST_F(PassBit, MemoryRunningOutWhileResamplingGivesTheGermanMessage) {
    if (UnderAddressSanitizer)
        GTEST_SKIP() << "an address-space limit does not mix with the sanitizer's shadow memory";
    // In a child process whose address space leaves room for the bitmap but
    // not for the resampling's working memory beside it: the region of a
    // 32-bit image converted to 24 bits for the filter (22 MB).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Use(DibOwner(newdib(2400, 3000, 32, nullptr, 0)));
    ASSERT_TRUE(image_);
    EXPECT_EXIT(RenderWithRoomForTheBitmapOnly(picture_), testing::ExitedWithCode(0), "");
}

// The record's pixels as an image, top row first.
QImage PixelsOfRecord(const TDib& dib) {
    const int width = DibWidth(dib), height = DibHeight(dib);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, 0xFF000000u | getpixel(dib, x, height - 1 - y));
    return image;
}

// The record a file is written from is the photo of GetPassBit pixel for
// pixel, and both are what the device layer's DIB transfer of the resampled
// part gives (the route a device without a raster of its own takes).
TEST_F(PassBit, RecordForSavingIsThePhotoPixelForPixel) {
    struct Case {
        const char* name;
        double offsetX, offsetY, widthMm;
        int dpi;
    };
    Use(MakeDib24(300, 200, Blocks));
    FakeDevice transfersOnly;
    for (const Case c : {Case{"zoom 100, cut at the bottom", 0.0, 0.0, 35.0, 150},
                         Case{"zoomed 400 % about the centre", -52.5, -67.5, 140.0, 150},
                         Case{"reduced, shifted left and down", -8.35, 2.9, 60.0, 96},
                         Case{"shrunk inside the photo", 3.7, 11.1, 10.0, 200},
                         Case{"dragged out", 36.0, 0.0, 35.0, 96}}) {
        SCOPED_TRACE(c.name);
        picture_.State.ImageOffsetX = c.offsetX;
        picture_.State.ImageOffsetY = c.offsetY;
        picture_.State.ImageWidthMm = c.widthMm;
        const QImage transferred = PixelsOf(GetPassBit(picture_, c.dpi, transfersOnly.dc()).get());
        EXPECT_EQ(PixelsOf(GetPassBit(picture_, c.dpi).get()), transferred);
        const DibOwner record = GetPassDib(picture_, c.dpi);
        ASSERT_TRUE(record);
        EXPECT_EQ(DibBitCount(record.get()), 24);
        EXPECT_GT(record.get().Info->bmiHeader.biHeight, 0); // bottom-up
        EXPECT_EQ(PixelsOfRecord(record.get()), transferred);
    }
    EXPECT_GT(transfersOnly.count(DeviceCallKind::SetDIBitsToDevice), 0);
}

TEST_F(PassBit, RecordForSavingHasThePhotosSizeAndIsWhiteWithoutAnImage) {
    const DibOwner record = GetPassDib(picture_, 300);
    ASSERT_TRUE(record);
    EXPECT_EQ(DibWidth(record.get()), 413);
    EXPECT_EQ(DibHeight(record.get()), 531);
    QImage white(413, 531, QImage::Format_RGB32);
    white.fill(qRgb(255, 255, 255));
    EXPECT_EQ(PixelsOfRecord(record.get()), white);
    picture_.CurrentDib = TDib{};
    EXPECT_EQ(PixelsOfRecord(GetPassDib(picture_, 300).get()), white);
}

TEST_F(PassBit, RecordThatCannotBeMadeThrowsAGermanMessage) {
    const std::size_t limit = MaxImageBytes();
    SetMaxImageBytes(std::size_t(1) << 19); // 413 x 531 x 3 bytes (658 kB) are more
    const auto before = LiveDibCount();
    try {
        (void)GetPassDib(picture_, 300);
        ADD_FAILURE() << "no exception";
    } catch (const PassBitError& e) {
        EXPECT_STREQ(
            e.what(),
            "Das Passbild (413 × 531 Pixel) konnte nicht erzeugt werden: zu wenig Speicher.");
    }
    SetMaxImageBytes(limit);
    EXPECT_EQ(LiveDibCount(), before);
    try {
        (void)GetPassDib(picture_, 0);
        ADD_FAILURE() << "no exception";
    } catch (const PassBitError& e) {
        EXPECT_STREQ(e.what(),
                     "Das Passbild (0 × 0 Pixel) konnte nicht erzeugt werden: ungültige Größe.");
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
