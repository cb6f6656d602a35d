// "Gesicht ausrichten" levels the eyes: the opencv-doc portraits turned by
// +-3 and +-7 degrees in the test (the marked points turned alike), found,
// levelled by the eye centres the detection gives, and framed in the turned
// image.
#include "EditorTestSupport.h"
#include "FacePhotos.h"
#include "editor/core/FaceAlignment.h"
#include "editor/core/FaceDetector.h"
#include "editor/core/FaceLandmarks.h"
#include "editor/core/ImageRotation.h"
#include "editor/core/TemplateGeometry.h"
#include "imaging/Pelmora.h"

#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>
#include <ostream>

namespace pix {
namespace {

using test::FacePhoto;

// How level the marked eyes come out depends on where the eye centres come
// from: the eye cascade's boxes put a centre up to about a tenth of the eye
// distance off the pupil, which is up to 2.5 degrees of eye line.
constexpr double EyeCentreToleranceDegrees = 2.5;
// The landmarks' pupils (the darkest spot inside each lid contour) level the
// marked pupils within half a degree; the lid contours' means alone leave
// them up to 1.1 degrees off.
constexpr double LandmarkToleranceDegrees = 0.5;

struct Variant {
    FacePhoto Photo;
    double Degrees = 0.0; // counter-clockwise as seen
    bool Mirrored = false;
};

void PrintTo(const Variant& v, std::ostream* os) {
    *os << v.Photo.Name << (v.Mirrored ? " mirrored" : "") << " turned " << v.Degrees;
}

// The photo as B, G, R rows from the top.
cv::Mat TopDown(const TDib& dib) {
    const int width = DibWidth(dib), height = DibHeight(dib);
    cv::Mat out(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = getpixel(dib, x, height - 1 - y);
            out.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(c), uchar(c >> 8), uchar(c >> 16));
        }
    return out;
}

// The variant's picture, and its marked points moved with it.
struct Made {
    DibOwner Image;
    PointPx LeftEye, RightEye;
};

Made MakeVariant(const TDib& original, const Variant& v) {
    cv::Mat pixels = TopDown(original);
    PointPx left = v.Photo.LeftEye, right = v.Photo.RightEye;
    const int width = pixels.cols, height = pixels.rows;
    if (v.Mirrored) {
        cv::flip(pixels, pixels, 1);
        const auto mirror = [&](PointPx p) {
            return PointPx{width - p.X, p.Y};
        };
        const PointPx newLeft = mirror(right);
        right = mirror(left);
        left = newLeft;
    }
    // The library's turn about the centre (pixel indices: centre at size / 2 - 0.5).
    const cv::Mat m = cv::getRotationMatrix2D(
        cv::Point2f(width / 2.0f - 0.5f, height / 2.0f - 0.5f), v.Degrees, 1.0);
    cv::Mat turned;
    cv::warpAffine(pixels, turned, m, pixels.size(), cv::INTER_CUBIC, cv::BORDER_REPLICATE);
    const auto move = [&](PointPx p) {
        const double x = p.X - 0.5, y = p.Y - 0.5;
        return PointPx{m.at<double>(0, 0) * x + m.at<double>(0, 1) * y + m.at<double>(0, 2) + 0.5,
                       m.at<double>(1, 0) * x + m.at<double>(1, 1) * y + m.at<double>(1, 2) + 0.5};
    };
    Made made{test::MakeDib24(width, height,
                              [&](int x, int y) {
                                  const cv::Vec3b c = turned.at<cv::Vec3b>(y, x);
                                  return qRgb(c[2], c[1], c[0]);
                              }),
              move(left), move(right)};
    return made;
}

class FaceLevelling : public testing::TestWithParam<Variant> {};

TEST_P(FaceLevelling, EyesComeOutLevelAndTheFaceFramed) {
    const Variant& v = GetParam();
    if (!QFileInfo::exists(v.Photo.Path))
        GTEST_SKIP() << "sample photo " << v.Photo.Path.toStdString()
                     << " not found (package opencv-doc); skipped";
    const DibOwner original = test::OpenPhoto(v.Photo.Path);
    ASSERT_TRUE(original.hasImage());
    const Made made = MakeVariant(original.get(), v);
    const int width = DibWidth(made.Image.get()), height = DibHeight(made.Image.get());
    const FaceDetection detection = DetectFace(made.Image.get());
    ASSERT_TRUE(detection.Error.isEmpty()) << detection.Error.toStdString();
    ASSERT_TRUE(detection.Face) << "no face found";
    ASSERT_TRUE(detection.Face->LeftEye && detection.Face->RightEye) << "eyes not found";

    const double degrees = LevellingDegrees(*detection.Face->LeftEye, *detection.Face->RightEye);
    const auto turned = [&](PointPx p) {
        const PlanePoint q = TurnedAboutCentre({p.X, p.Y}, width, height, degrees);
        return PointPx{q.X, q.Y};
    };
    const PointPx left = turned(made.LeftEye), right = turned(made.RightEye);
    // Level within what the eye centres' finder gives, and always nearer level
    // than before.
    const double before = LevellingDegrees(made.LeftEye, made.RightEye);
    const double after = LevellingDegrees(left, right);
    std::printf("%s: tilt %.2f -> %.2f degrees (turned by %.2f)\n",
                testing::PrintToString(v).c_str(), before, after, degrees);
    EXPECT_NEAR(after, 0.0, EyeCentreToleranceDegrees);
    if (std::abs(before) > EyeCentreToleranceDegrees) {
        EXPECT_LT(std::abs(after), std::abs(before));
    }

    // Framed in the turned image: the marked eyes' midpoint inside the eye
    // zone and on the nose column.
    const int breitEd = 35;
    const std::optional<FaceFraming> framing = AlignFace(
        FaceGeometryOf(TurnedFace(*detection.Face, degrees, width, height)), width, breitEd);
    ASSERT_TRUE(framing);
    const double mmPerPixel = framing->ImageWidthMm / width;
    const double eyeX = framing->ImageOffsetX + (left.X + right.X) / 2.0 * mmPerPixel;
    const double eyeY = framing->ImageOffsetY + (left.Y + right.Y) / 2.0 * mmPerPixel;
    using namespace TemplateMmLines;
    EXPECT_GE(eyeY, EyeZoneTop);
    EXPECT_LE(eyeY, EyeZoneBottom);
    EXPECT_NEAR(eyeX, breitEd / 2.0, breitEd / 2.0 - NoseColumnInset);
}

std::vector<Variant> Variants() {
    std::vector<Variant> out;
    for (const FacePhoto& photo : test::MarkedPortraits())
        for (const double degrees : {-7.0, -3.0, 3.0, 7.0})
            out.push_back({photo, degrees, false});
    return out;
}

// The window levels by the landmarks' pupils where they are found.
TEST_P(FaceLevelling, LandmarkEyesComeOutLevel) {
    const Variant& v = GetParam();
    if (!QFileInfo::exists(v.Photo.Path))
        GTEST_SKIP() << "sample photo " << v.Photo.Path.toStdString()
                     << " not found (package opencv-doc); skipped";
    ASSERT_TRUE(SharedLandmarkModel().Loaded()) << SharedLandmarkModel().Error().toStdString();
    const DibOwner original = test::OpenPhoto(v.Photo.Path);
    ASSERT_TRUE(original.hasImage());
    const Made made = MakeVariant(original.get(), v);
    const int width = DibWidth(made.Image.get()), height = DibHeight(made.Image.get());
    const ReducedGrey grey = ReduceToGrey(made.Image.get());
    const FaceDetection detection = DetectFace(grey);
    ASSERT_TRUE(detection.Face) << "no face found";
    const std::optional<FaceLandmarks> landmarks =
        SharedLandmarkModel().Find(grey, detection.Face->Box);
    ASSERT_TRUE(landmarks) << "no landmarks found";

    const double degrees = LevellingDegrees(landmarks->LeftPupil, landmarks->RightPupil);
    const auto turned = [&](PointPx p) {
        const PlanePoint q = TurnedAboutCentre({p.X, p.Y}, width, height, degrees);
        return PointPx{q.X, q.Y};
    };
    const double after = LevellingDegrees(turned(made.LeftEye), turned(made.RightEye));
    const double byContours = LevellingDegrees(landmarks->LeftEye, landmarks->RightEye);
    const auto turnedByContours = [&](PointPx p) {
        const PlanePoint q = TurnedAboutCentre({p.X, p.Y}, width, height, byContours);
        return PointPx{q.X, q.Y};
    };
    EXPECT_TRUE(landmarks->PupilsFound);
    std::printf("[ figures  ] %s: marked eyes after levelling %+.2f deg by the pupils%s, %+.2f "
                "by the contour means\n",
                testing::PrintToString(v).c_str(), after,
                landmarks->PupilsFound ? "" : " (not found)",
                LevellingDegrees(turnedByContours(made.LeftEye), turnedByContours(made.RightEye)));
    EXPECT_NEAR(after, 0.0, LandmarkToleranceDegrees)
        << "the marked eyes after levelling by the landmarks";
}

INSTANTIATE_TEST_SUITE_P(Portraits, FaceLevelling, testing::ValuesIn(Variants()));

} // namespace
} // namespace pix
