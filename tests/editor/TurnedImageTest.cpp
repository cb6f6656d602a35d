// The image turned about its centre: the maps between target and source, the
// view's nearest-neighbour drawing, and the photo's warp, each checked against
// where a marked spot of the image must land and against OpenCV's own turn.
#include "EditorTestSupport.h"
#include "editor/core/EditorPicture.h"
#include "editor/core/EditorView.h"
#include "editor/core/ImageRotation.h"
#include "editor/core/PassBit.h"
#include "imaging/Pelmora.h"
#include "platform/gdi/FakeDevices.h"
#include "platform/pelmora/Pelmora2.h"

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <opencv2/imgproc.hpp>
#include <string>

namespace pix {
namespace {

using test::MakeDib24;
using test::PixelsOf;

constexpr int Side = 300;                // the square test image
constexpr PlanePoint Spot{225.5, 150.5}; // centre of the black 9 x 9 spot
constexpr double Pi = std::numbers::pi;

bool InSpot(int x, int y) {
    return std::abs(x + 0.5 - Spot.X) < 4.6 && std::abs(y + 0.5 - Spot.Y) < 4.6;
}

QRgb WhiteWithSpot(int x, int y) {
    return InSpot(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
}

// A smooth pattern for comparing resampled pixels.
QRgb Smooth(int x, int y) {
    return qRgb(int(127 + 120 * std::sin(x / 23.0)), int(127 + 120 * std::cos(y / 17.0)),
                int(127 + 120 * std::sin((x + 2 * y) / 31.0)));
}

// Centroid of the dark pixels of image inside rect.
PlanePoint DarkCentroid(const QImage& image, QRect rect) {
    double sx = 0, sy = 0, n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const double darkness = 255.0 - qGray(image.pixel(x, y));
            sx += darkness * (x + 0.5);
            sy += darkness * (y + 0.5);
            n += darkness;
        }
    return n > 0 ? PlanePoint{sx / n, sy / n} : PlanePoint{-1, -1};
}

// Where the spot lands for an image of Side pixels shown `scale` target
// pixels per source pixel with its centre at `centre`, turned by degrees.
PlanePoint SpotLanding(PlanePoint centre, double scale, double degrees) {
    const double r = degrees * Pi / 180.0;
    const double dx = (Spot.X - Side / 2.0) * scale, dy = (Spot.Y - Side / 2.0) * scale;
    return {centre.X + dx * std::cos(r) + dy * std::sin(r),
            centre.Y - dx * std::sin(r) + dy * std::cos(r)};
}

TEST(ImageRotation, TargetToSourceUndoesTheTurnAboutTheCentre) {
    for (const double degrees : {0.0, 7.0, -3.0, 45.0}) {
        SCOPED_TRACE(degrees);
        const AffineMap toSource = TargetToSource(0, 0, 640, 480, 640, 480, degrees);
        for (const PlanePoint p : {PlanePoint{0, 0}, PlanePoint{320, 240}, PlanePoint{600, 17}}) {
            const PlanePoint back = toSource(TurnedAboutCentre(p, 640, 480, degrees));
            EXPECT_NEAR(back.X, p.X, 1e-9);
            EXPECT_NEAR(back.Y, p.Y, 1e-9);
        }
    }
    // Counter-clockwise as seen: a point right of the centre goes up.
    EXPECT_LT(TurnedAboutCentre({600, 240}, 640, 480, 10.0).Y, 240.0);
    // At 0 the map is the placement's scale and shift.
    const AffineMap plain = TargetToSource(10, 20, 200, 100, 400, 300, 0.0);
    EXPECT_NEAR(plain({10, 20}).X, 0.0, 1e-12);
    EXPECT_NEAR(plain({210, 120}).X, 400.0, 1e-12);
    EXPECT_NEAR(plain({210, 120}).Y, 300.0, 1e-12);
}

class TurnedImage : public testing::TestWithParam<double> {
protected:
    TurnedImage() {
        image_ = MakeDib24(Side, Side, WhiteWithSpot);
        picture_.CurrentDib = image_.get();
        picture_.SchabloneCheck = false;
        picture_.State.RotationDegrees = GetParam();
    }
    DibOwner image_;
    EditorPicture picture_;
};

// View 575 x 450: frame (116, 5) .. (458, 445), 342 pixels wide; the image
// fills its width (342 / 300 view pixels per source pixel), centre (287, 176).
TEST_P(TurnedImage, ViewShowsTheSpotWhereTheTurnTakesIt) {
    const RenderedView view = RenderEditorView(nullptr, 575, 450, picture_);
    ASSERT_TRUE(view.Bitmap);
    const QImage pixels = PixelsOf(view.Bitmap.get());
    const PlanePoint expected = SpotLanding({287, 176}, 342.0 / Side, GetParam());
    const PlanePoint found =
        DarkCentroid(pixels, QRect(int(expected.X) - 12, int(expected.Y) - 12, 25, 25));
    EXPECT_NEAR(found.X, expected.X, 0.75);
    EXPECT_NEAR(found.Y, expected.Y, 0.75);
    // The surround stays grey; the image's centre shows the image (white),
    // and a frame corner the turned image leaves bare stays the frame's white.
    EXPECT_EQ(pixels.pixel(2, 2), qRgb(128, 128, 128));
    EXPECT_EQ(pixels.pixel(287, 176), qRgb(255, 255, 255));
    EXPECT_EQ(pixels.pixel(116, 444), qRgb(255, 255, 255));
}

// 35 mm at 300 dpi: 413 x 531, the image 413 pixels square from the top.
TEST_P(TurnedImage, PhotoShowsTheSpotWhereTheTurnTakesIt) {
    const DibOwner photo = GetPassDib(picture_, 300);
    ASSERT_TRUE(photo);
    QImage pixels(413, 531, QImage::Format_RGB32);
    for (int y = 0; y < 531; ++y)
        for (int x = 0; x < 413; ++x)
            pixels.setPixel(x, y, 0xFF000000u | getpixel(photo.get(), x, 530 - y));
    const PlanePoint expected = SpotLanding({206.5, 206.5}, 413.0 / Side, GetParam());
    const PlanePoint found =
        DarkCentroid(pixels, QRect(int(expected.X) - 14, int(expected.Y) - 14, 29, 29));
    EXPECT_NEAR(found.X, expected.X, 0.5);
    EXPECT_NEAR(found.Y, expected.Y, 0.5);
    // Below the image the photo is white.
    EXPECT_EQ(pixels.pixel(206, 525), qRgb(255, 255, 255));
}

INSTANTIATE_TEST_SUITE_P(Angles, TurnedImage, testing::Values(7.0, -7.0, 3.0, -30.0, 45.0));

class TurnedPhoto : public testing::Test {
protected:
    void Use(DibOwner image) {
        image_ = std::move(image);
        picture_.CurrentDib = image_.get();
    }
    DibOwner image_;
    EditorPicture picture_;
};

QImage PixelsOfRecord(const TDib& dib) {
    const int width = DibWidth(dib), height = DibHeight(dib);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, 0xFF000000u | getpixel(dib, x, height - 1 - y));
    return image;
}

// The saved photo against OpenCV's turn about the centre (its own matrix, the
// image top-down) of the whole image: the same pixels inside, up to rounding.
TEST_F(TurnedPhoto, MatchesTheWholeImageTurnedByTheLibrary) {
    Use(MakeDib24(Side, Side, Smooth));
    picture_.State.RotationDegrees = 7.0;
    picture_.State.ImageOffsetX = 1.3;
    picture_.State.ImageOffsetY = 2.1;
    const DibOwner photo = GetPassDib(picture_, 300);
    ASSERT_TRUE(photo);
    // Saved as a file and read back, as the single-photo save writes it.
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray file = QDir(folder.path()).filePath(QStringLiteral("gedreht.bmp")).toUtf8();
    std::string error;
    ASSERT_TRUE(SaveDib(photo.get(), file.constData(), SaveOptions{}, &error)) << error;
    const DibOwner saved(OpenDib(file.constData(), 0, nullptr));
    ASSERT_TRUE(saved.hasImage());
    const QImage pixels = PixelsOfRecord(saved.get());
    EXPECT_EQ(pixels, PixelsOfRecord(photo.get()));

    cv::Mat source(Side, Side, CV_8UC3);
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            const QRgb c = Smooth(x, y);
            source.at<cv::Vec3b>(y, x) =
                cv::Vec3b(uchar(qBlue(c)), uchar(qGreen(c)), uchar(qRed(c)));
        }
    // Placement at 413 / 35 pixels per mm: corner at trunc(413 * 1.3 / 35) = 15,
    // trunc(413 * 2.1 / 35) = 24; 413 pixels square.
    const double scale = 413.0 / Side;
    cv::Mat m =
        cv::getRotationMatrix2D(cv::Point2f(Side / 2.0f - 0.5f, Side / 2.0f - 0.5f), 7.0, scale);
    m.at<double>(0, 2) += 15 + 413 / 2.0 - 0.5 - (Side / 2.0 - 0.5);
    m.at<double>(1, 2) += 24 + 413 / 2.0 - 0.5 - (Side / 2.0 - 0.5);
    cv::Mat reference;
    cv::warpAffine(source, reference, m, cv::Size(413, 531), cv::INTER_CUBIC, cv::BORDER_CONSTANT,
                   cv::Scalar(255, 255, 255));
    const cv::Point2d centre(15 + 206.5, 24 + 206.5);
    int compared = 0, largest = 0;
    for (int y = 0; y < 531; ++y)
        for (int x = 0; x < 413; ++x) {
            // Well inside the turned image only (its edges blend with white).
            const double dx = x + 0.5 - centre.x, dy = y + 0.5 - centre.y;
            const double r = 7.0 * Pi / 180.0;
            const double ux = (dx * std::cos(r) - dy * std::sin(r)) / scale;
            const double uy = (dx * std::sin(r) + dy * std::cos(r)) / scale;
            if (std::abs(ux) > Side / 2.0 - 4 || std::abs(uy) > Side / 2.0 - 4)
                continue;
            const cv::Vec3b want = reference.at<cv::Vec3b>(y, x);
            const QRgb got = pixels.pixel(x, y);
            largest = std::max({largest, std::abs(qBlue(got) - want[0]),
                                std::abs(qGreen(got) - want[1]), std::abs(qRed(got) - want[2])});
            ++compared;
        }
    EXPECT_GT(compared, 100000);
    EXPECT_LE(largest, 2);
    // Outside the turned image: white.
    EXPECT_EQ(pixels.pixel(0, 0), qRgb(255, 255, 255));
}

// GetPassBit, the record for saving and a device taking DIB transfers only
// give the same turned photo, enlarged and reduced.
TEST_F(TurnedPhoto, BitmapRecordAndTransferAgree) {
    Use(MakeDib24(Side, Side, Smooth));
    FakeDevice transfersOnly;
    for (const int dpi : {600, 96}) {
        SCOPED_TRACE(dpi);
        picture_.State.RotationDegrees = -7.0;
        const QImage bitmap = PixelsOf(GetPassBit(picture_, dpi).get());
        const DibOwner record = GetPassDib(picture_, dpi);
        ASSERT_TRUE(record);
        EXPECT_EQ(PixelsOfRecord(record.get()), bitmap);
        EXPECT_EQ(PixelsOf(GetPassBit(picture_, dpi, transfersOnly.dc()).get()), bitmap);
    }
    EXPECT_GT(transfersOnly.count(DeviceCallKind::SetDIBitsToDevice), 0);
}

// A fine pattern reduced ninefold and turned comes out as its average, not
// as the stripes a turn of every ninth pixel would alias into.
TEST_F(TurnedPhoto, ReductionAveragesBeforeTheTurn) {
    Use(MakeDib24(1200, 1200,
                  [](int x, int y) { return (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0); }));
    picture_.State.RotationDegrees = 7.0;
    const QImage pixels = PixelsOf(GetPassBit(picture_, 96).get()); // 132 x 170, image 132 square
    int darkest = 255, lightest = 0;
    for (int y = 40; y < 90; ++y)
        for (int x = 40; x < 90; ++x) {
            darkest = std::min(darkest, qGray(pixels.pixel(x, y)));
            lightest = std::max(lightest, qGray(pixels.pixel(x, y)));
        }
    EXPECT_GE(darkest, 117);
    EXPECT_LE(lightest, 137);
}

} // namespace
} // namespace pix
