// The framing assistant's pure parts on real photographs: the face and eyes
// found, the framing that puts the face on the template, and the measurements,
// all checked against points marked by hand in the pictures and against the
// rendered passport photo.
#include "EditorTestSupport.h"
#include "FacePhotos.h"
#include "editor/core/EditorPicture.h"
#include "editor/core/FaceAlignment.h"
#include "editor/core/FaceDetector.h"
#include "editor/core/FaceMeasurements.h"
#include "editor/core/PassBit.h"
#include "imaging/Pelmora.h"

#include <QFileInfo>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace pix {
namespace {

using test::FacePhoto;
using test::MakeDib24;
using test::PixelsOf;

double Distance(PointPx a, PointPx b) {
    return std::hypot(a.X - b.X, a.Y - b.Y);
}

class FacePhotoTest : public testing::TestWithParam<FacePhoto> {
protected:
    void SetUp() override {
        if (!QFileInfo::exists(GetParam().Path))
            GTEST_SKIP() << "sample photo " << GetParam().Path.toStdString()
                         << " not found (package opencv-doc); skipped";
        image_ = test::OpenPhoto(GetParam().Path);
        ASSERT_TRUE(image_.hasImage());
        detection_ = DetectFace(image_.get());
        ASSERT_TRUE(detection_.Error.isEmpty()) << detection_.Error.toStdString();
        ASSERT_TRUE(detection_.Face.has_value()) << "no face found";
        const LandmarkModel& model = SharedLandmarkModel();
        ASSERT_TRUE(model.Loaded()) << model.Error().toStdString();
        landmarks_ = model.Find(ReduceToGrey(image_.get()), detection_.Face->Box);
        ASSERT_TRUE(landmarks_) << "no landmarks found";
    }

    DibOwner image_;
    FaceDetection detection_;
    std::optional<FaceLandmarks> landmarks_;
};

TEST_P(FacePhotoTest, FindsTheFaceAndBothEyesNearTheMarks) {
    const FacePhoto& photo = GetParam();
    const DetectedFace& face = *detection_.Face;
    ASSERT_TRUE(face.LeftEye && face.RightEye);
    // Within 12 % of the marked distance between the eyes: the eye cascade's
    // box centre, not the pupil (8 pixels for 64 pixels between the eyes).
    const double tolerance = 0.12 * Distance(photo.LeftEye, photo.RightEye);
    EXPECT_LE(Distance(*face.LeftEye, photo.LeftEye), tolerance);
    EXPECT_LE(Distance(*face.RightEye, photo.RightEye), tolerance);
    // The box holds both eyes and ends above the marked chin.
    EXPECT_LT(face.Box.Left, photo.LeftEye.X);
    EXPECT_GT(face.Box.Left + face.Box.Width, photo.RightEye.X);
    EXPECT_LT(face.Box.Bottom(), photo.Chin.Y);
    // The chin estimated from the box within 4 % of the face's height.
    const FaceGeometry geometry = FaceGeometryOf(face);
    EXPECT_NEAR(geometry.ChinY, photo.Chin.Y, 0.04 * geometry.Height());
}

// Paints a 5 x 5 block of colour centred on a marked point, after detection,
// so that the rendered photo shows where that point went.
void Mark(const TDib& image, PointPx at, QRgb colour) {
    const int height = DibHeight(image);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int x = int(at.X) + dx, y = int(at.Y) + dy;
            std::uint8_t* p =
                image.Bits + std::ptrdiff_t(image.LineBytes) * (height - 1 - y) + 3 * x;
            p[0] = std::uint8_t(qBlue(colour));
            p[1] = std::uint8_t(qGreen(colour));
            p[2] = std::uint8_t(qRed(colour));
        }
}

// The centre of the pixels close to colour, in photo millimetres.
std::optional<PointPx> CentreOfColourMm(const QImage& photo, QRgb colour, double pxPerMm) {
    double sx = 0, sy = 0;
    int count = 0;
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) {
            const QRgb p = photo.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
                    std::abs(qBlue(p) - qBlue(colour)) <
                60) {
                sx += x + 0.5;
                sy += y + 0.5;
                ++count;
            }
        }
    if (count == 0)
        return std::nullopt;
    return PointPx{sx / count / pxPerMm, sy / count / pxPerMm};
}

TEST_P(FacePhotoTest, AlignedPhotoHasTheEyesInTheZoneAndTheFaceOnTheNoseColumn) {
    const FacePhoto& photo = GetParam();
    for (const int breitEd : {35, 50}) {
        SCOPED_TRACE(breitEd);
        const std::optional<FaceFraming> framing =
            AlignFace(FaceGeometryOf(*detection_.Face), DibWidth(image_.get()), breitEd);
        ASSERT_TRUE(framing);
        const PointPx eyes{(photo.LeftEye.X + photo.RightEye.X) / 2,
                           (photo.LeftEye.Y + photo.RightEye.Y) / 2};
        Mark(image_.get(), eyes, qRgb(255, 0, 0));
        Mark(image_.get(), photo.Chin, qRgb(0, 255, 0));

        EditorPicture picture;
        picture.BreitEd = breitEd;
        picture.HochEd = 45;
        picture.CurrentDib = image_.get();
        picture.State.ImageOffsetX = framing->ImageOffsetX;
        picture.State.ImageOffsetY = framing->ImageOffsetY;
        picture.State.ImageWidthMm = framing->ImageWidthMm;
        const UniqueBitmap bitmap = GetPassBit(picture, 600);
        const QImage rendered = PixelsOf(bitmap.get());
        const double pxPerMm = double(rendered.width()) / breitEd;

        const std::optional<PointPx> eyesMm = CentreOfColourMm(rendered, qRgb(255, 0, 0), pxPerMm);
        const std::optional<PointPx> chinMm = CentreOfColourMm(rendered, qRgb(0, 255, 0), pxPerMm);
        ASSERT_TRUE(eyesMm && chinMm);
        // Eye zone: 13.3 .. 23.1 mm below the top edge.
        EXPECT_GE(eyesMm->Y, 13.3);
        EXPECT_LE(eyesMm->Y, 23.1);
        // Face centred on the nose column within 1 mm.
        EXPECT_NEAR(eyesMm->X, breitEd / 2.0, 1.0);
        // Chin on the chin line (38.6 .. 38.8 mm) within 1.5 mm.
        EXPECT_NEAR(chinMm->Y, 38.7, 1.5);

        // The measurements agree with the marked points as rendered, within 1 mm.
        FramingInputs in;
        in.Face = *detection_.Face;
        in.Landmarks = landmarks_;
        in.Statistics = detection_.Statistics;
        in.ImageWidthPx = DibWidth(image_.get());
        in.State = picture.State;
        in.BreitEd = breitEd;
        const FaceNumbers numbers = MeasureFraming(in);
        ASSERT_TRUE(numbers.EyeLineMm && numbers.CentreOffsetMm && numbers.FaceHeightMm);
        EXPECT_NEAR(*numbers.EyeLineMm, eyesMm->Y, 1.0);
        EXPECT_NEAR(*numbers.CentreOffsetMm, eyesMm->X - breitEd / 2.0, 1.0);
        // The face height is measured, not the box's 34 mm it was framed by:
        // the marked chin-to-crown height within the estimate's uncertainty.
        const double markedHeightMm =
            (photo.Chin.Y - photo.Crown.Y) * picture.State.ImageWidthMm / DibWidth(image_.get());
        EXPECT_NEAR(*numbers.FaceHeightMm, markedHeightMm, numbers.FaceHeightUncertaintyMm);
        std::printf("[ figures  ] %s at %d mm, framed by the box: face height %.2f +- %.2f mm, "
                    "marked %.2f mm\n",
                    photo.Name.c_str(), breitEd, *numbers.FaceHeightMm,
                    numbers.FaceHeightUncertaintyMm, markedHeightMm);
        // Head tilt against the tilt of the marked eyes, within 2 degrees.
        ASSERT_TRUE(numbers.TiltDegrees);
        EXPECT_NEAR(*numbers.TiltDegrees, photo.TiltDegrees, 2.0);

        const FramingReport report = ReportFraming(in);
        ASSERT_EQ(report.Lines.size(), 11u);
        EXPECT_EQ(report.Lines[1].Mark, Verdict::Pass) << report.Lines[1].Reason.toStdString();
        EXPECT_EQ(report.Lines[2].Mark, Verdict::Pass) << report.Lines[2].Reason.toStdString();
    }
}

TEST_P(FacePhotoTest, SharpFaceAboveTheLimitBlurredOneBelow) {
    EXPECT_GE(detection_.Statistics.FaceSharpness, MinFaceSharpness);
    // A Gaussian blur of 3 pixels (sigma) over the whole picture.
    const TDib& image = image_.get();
    cv::Mat pixels(DibHeight(image), DibWidth(image), CV_8UC3, image.Bits,
                   std::size_t(image.LineBytes));
    cv::GaussianBlur(pixels, pixels, cv::Size(0, 0), 3.0);
    const FaceDetection blurred = DetectFace(image);
    ASSERT_TRUE(blurred.Error.isEmpty()) << blurred.Error.toStdString();
    // Without a face the sharpness is not measured: that is a failure, not a pass.
    ASSERT_TRUE(blurred.Face.has_value()) << "no face found in the blurred picture";
    EXPECT_LT(blurred.Statistics.FaceSharpness, MinFaceSharpness);
}

INSTANTIATE_TEST_SUITE_P(Portraits, FacePhotoTest, testing::ValuesIn(test::MarkedPortraits()),
                         [](const auto& param) { return param.param.Name; });

TEST(FaceDetection, LandscapeAndBlankImageHaveNoFace) {
    const QString landscape = test::LandscapePhotoPath();
    if (!QFileInfo::exists(landscape))
        GTEST_SKIP() << "sample photo " << landscape.toStdString()
                     << " not found (package opencv-doc); skipped";
    const DibOwner building = test::OpenPhoto(landscape);
    ASSERT_TRUE(building.hasImage());
    const FaceDetection none = DetectFace(building.get());
    EXPECT_TRUE(none.Error.isEmpty());
    EXPECT_FALSE(none.Face);

    const DibOwner blank = MakeDib24(35, 45, [](int, int) { return qRgb(255, 255, 255); });
    const FaceDetection blankResult = DetectFace(blank.get());
    EXPECT_TRUE(blankResult.Error.isEmpty());
    EXPECT_FALSE(blankResult.Face);
}

TEST(FaceDetection, EvenLightBackgroundIsMeasuredBesideAndAboveTheFace) {
    const test::FacePhoto photo = test::MarkedPortraits().front();
    if (!QFileInfo::exists(photo.Path))
        GTEST_SKIP() << "sample photo " << photo.Path.toStdString()
                     << " not found (package opencv-doc); skipped";
    // The face alone (columns 60 .. 539, rows 100 .. 699 of the portrait)
    // pasted at (500, 300) onto an even grey of 200.
    const DibOwner portrait = test::OpenPhoto(photo.Path);
    const TDib& source = portrait.get();
    const int sourceHeight = DibHeight(source);
    const DibOwner composed = MakeDib24(1400, 1200, [&](int x, int y) {
        const int sx = x - 400, sy = y - 150;
        if (sx < 60 || sx >= 540 || sy < 100 || sy >= 700)
            return qRgb(200, 200, 200);
        const std::uint8_t* p =
            source.Bits + std::ptrdiff_t(source.LineBytes) * (sourceHeight - 1 - sy) + 3 * sx;
        return qRgb(p[2], p[1], p[0]);
    });
    const FaceDetection detection = DetectFace(composed.get());
    ASSERT_TRUE(detection.Face);
    ASSERT_TRUE(detection.Statistics.HasBackground);
    EXPECT_NEAR(detection.Statistics.BackgroundMean, 200.0, 1.0);
    EXPECT_LT(detection.Statistics.BackgroundDeviation, 2.0);

    FramingInputs in;
    in.Face = *detection.Face;
    in.Statistics = detection.Statistics;
    in.ImageWidthPx = 1400;
    in.State.ImageWidthMm = 100.0;
    const FramingReport report = ReportFraming(in);
    ASSERT_EQ(report.Lines.size(), 11u);
    EXPECT_EQ(report.Lines[5].Name, QStringLiteral("Hintergrund"));
    EXPECT_EQ(report.Lines[5].Mark, Verdict::Pass);
    EXPECT_EQ(report.Lines[5].Reason, QStringLiteral("hell und gleichmäßig"));
}

TEST(FaceDetection, MissingCascadeFileIsNamedInGerman) {
    const QString message = CheckCascadeFiles(QStringLiteral("/nonexistent/haarcascades"));
    EXPECT_TRUE(message.contains(
        QStringLiteral("/nonexistent/haarcascades/haarcascade_frontalface_default.xml")));
    EXPECT_TRUE(message.contains(QStringLiteral("fehlt")));
    EXPECT_TRUE(CheckCascadeFiles(CascadeFolder()).isEmpty());
}

TEST(ReducedGreyCopy, AveragesBlocksAndKeepsTopAtTop) {
    // 3000 x 2000: white in the top-left 1500 x 1000, pure red at the right,
    // black below; reduced by 3 to 1000 x 666.
    const DibOwner image = MakeDib24(3000, 2000, [](int x, int y) {
        if (y < 1000)
            return x < 1500 ? qRgb(255, 255, 255) : qRgb(255, 0, 0);
        return qRgb(0, 0, 0);
    });
    const ReducedGrey grey = ReduceToGrey(image.get());
    EXPECT_EQ(grey.Factor(), 3);
    EXPECT_EQ(grey.Width(), 1000);
    EXPECT_EQ(grey.Height(), 666);
    EXPECT_EQ(grey.At(0, 0), 255);
    EXPECT_EQ(grey.At(499, 332), 255);
    EXPECT_EQ(grey.At(500, 0), 76); // red: 0.299 x 255
    // Row 333 averages source rows 999 (white) and 1000, 1001 (black).
    EXPECT_EQ(grey.At(10, 333), 85);
    EXPECT_EQ(grey.At(10, 665), 0);
}

// The same black-and-white picture in every depth the image library holds:
// the reduced copy is the same. 2100 x 900, white where x < 1050 and y < 450,
// reduced by 3 to 700 x 300.
TEST(ReducedGreyCopy, EveryDepthGivesTheSameGrey) {
    constexpr int Width = 2100, Height = 900;
    const auto white = [](int x, int y) {
        return x < 1050 && y < 450;
    };
    for (const int bits : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        DibOwner image(newdib(Width, Height, bits, nullptr, 0));
        ASSERT_TRUE(image.hasImage());
        const TDib& dib = image.get();
        if (bits <= 8) { // index 0 black, 1 white
            dib.Info->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
            dib.Info->bmiColors[1] = RGBQUAD{255, 255, 255, 0};
        }
        for (int y = 0; y < Height; ++y) {
            std::uint8_t* row = dib.Bits + std::ptrdiff_t(dib.LineBytes) * (Height - 1 - y);
            std::memset(row, 0, std::size_t(dib.LineBytes));
            for (int x = 0; x < Width; ++x) {
                if (!white(x, y))
                    continue;
                switch (bits) {
                case 1:
                    row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
                    break;
                case 4:
                    row[x / 2] |= std::uint8_t(x % 2 ? 0x01 : 0x10);
                    break;
                case 8:
                    row[x] = 1;
                    break;
                case 16:
                    row[2 * x] = 0xFF, row[2 * x + 1] = 0x7F;
                    break; // 5-5-5 white
                default:
                    std::memset(row + x * (bits / 8), 255, 3);
                    break;
                }
            }
        }
        const ReducedGrey grey = ReduceToGrey(dib);
        ASSERT_EQ(grey.Width(), 700);
        ASSERT_EQ(grey.Height(), 300);
        EXPECT_EQ(grey.At(0, 0), 255);
        EXPECT_EQ(grey.At(349, 149), 255);
        EXPECT_EQ(grey.At(350, 0), 0);
        EXPECT_EQ(grey.At(0, 150), 0);
        EXPECT_EQ(grey.At(699, 299), 0);
    }
}

// The copy made in one pass over the rows is the library's colour area
// reduction made grey, byte for byte, so the cascades see what they saw
// before: noise in 24 and 32 bits, reduced by 1, 2, 3 and 6, with rows and
// columns left over below and right of the last whole block.
TEST(ReducedGreyCopy, IsTheLibrarysAreaReductionMadeGrey) {
    struct Case {
        int width, height, bitCount;
    };
    for (const Case c : {Case{640, 481, 32}, Case{2000, 1333, 24}, Case{1999, 1201, 32},
                         Case{2999, 2002, 24}, Case{6000, 4000, 24}, Case{5995, 3001, 32}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", " << c.bitCount);
        const DibOwner image(newdib(c.width, c.height, c.bitCount, nullptr, 0));
        ASSERT_TRUE(image.hasImage());
        const TDib& dib = image.get();
        std::uint32_t state = 77;
        for (std::size_t i = 0; i < std::size_t(dib.LineBytes) * std::size_t(c.height); ++i) {
            state = state * 1664525u + 1013904223u;
            dib.Bits[i] = std::uint8_t(state >> 24);
        }
        const ReducedGrey grey = ReduceToGrey(dib);
        const int factor = grey.Factor();
        const int width = c.width / factor, height = c.height / factor;
        ASSERT_EQ(grey.Width(), width);
        ASSERT_EQ(grey.Height(), height);
        // The rows used are the picture's top ones, stored last.
        const cv::Mat colour(height * factor, width * factor, c.bitCount == 24 ? CV_8UC3 : CV_8UC4,
                             dib.Bits +
                                 std::ptrdiff_t(dib.LineBytes) * (c.height - height * factor),
                             std::size_t(dib.LineBytes));
        cv::Mat small, upsideDown, expected;
        cv::resize(colour, small, cv::Size(width, height), 0, 0, cv::INTER_AREA);
        cv::cvtColor(small, upsideDown,
                     c.bitCount == 24 ? cv::COLOR_BGR2GRAY : cv::COLOR_BGRA2GRAY);
        cv::flip(upsideDown, expected, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(int(grey.At(x, y)), int(expected.at<std::uint8_t>(y, x)))
                    << x << ", " << y << " reduced by " << factor;
    }
}

// A colour image with fewer rows (or columns) than the reduction's factor:
// the one block averages what there is, read from inside the image.
TEST(ReducedGreyCopy, ImageShorterThanTheFactorAveragesTheRowsItHas) {
    // 3000 x 2, reduced by 3: white top row over a black one.
    const DibOwner wide =
        MakeDib24(3000, 2, [](int, int y) { return y == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0); });
    const ReducedGrey low = ReduceToGrey(wide.get());
    ASSERT_EQ(low.Factor(), 3);
    ASSERT_EQ(low.Width(), 1000);
    ASSERT_EQ(low.Height(), 1);
    for (int x = 0; x < 1000; ++x)
        ASSERT_EQ(low.At(x, 0), 128) << x; // 765 / 6 = 127.5, to the even neighbour
    // 2 x 3000: white left column beside a black one.
    const DibOwner tall =
        MakeDib24(2, 3000, [](int x, int) { return x == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0); });
    const ReducedGrey narrow = ReduceToGrey(tall.get());
    ASSERT_EQ(narrow.Width(), 1);
    ASSERT_EQ(narrow.Height(), 1000);
    for (int y = 0; y < 1000; ++y)
        ASSERT_EQ(narrow.At(0, y), 128) << y;
}

TEST(FaceAlignmentMaths, PlacesChinCrownAndCentreOnTheTemplate) {
    struct Case {
        int breitEd;
        double offsetX, offsetY, widthMm;
        int zoom;
    };
    // Chin at 600, crown at 200 (400 pixels of face), centre at 300 in an
    // image 600 pixels wide: 34 mm of face gives 0.085 mm per pixel, a width
    // of 51 mm, the chin at 38.7 mm and the centre in the photo's middle.
    const FaceGeometry face{600.0, 200.0, 300.0};
    for (const Case& c : {Case{35, -8.0, -12.3, 51.0, 146}, Case{50, -0.5, -12.3, 51.0, 102}}) {
        SCOPED_TRACE(c.breitEd);
        const std::optional<FaceFraming> framing = AlignFace(face, 600, c.breitEd);
        ASSERT_TRUE(framing);
        EXPECT_NEAR(framing->ImageOffsetX, c.offsetX, 1e-9);
        EXPECT_NEAR(framing->ImageOffsetY, c.offsetY, 1e-9);
        EXPECT_NEAR(framing->ImageWidthMm, c.widthMm, 1e-9);
        EXPECT_EQ(ZoomForWidth(framing->ImageWidthMm, c.breitEd), c.zoom);
    }
    EXPECT_FALSE(AlignFace(FaceGeometry{200.0, 200.0, 300.0}, 600, 35));
    EXPECT_EQ(ZoomForWidth(1.0, 35), 10);
    EXPECT_EQ(ZoomForWidth(1000.0, 35), 1000);
}

} // namespace
} // namespace pix
