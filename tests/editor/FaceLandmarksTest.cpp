// The facial landmarks on the opencv-doc portraits and on exact variants made
// from them here (turned, mirrored, enlarged into a large canvas, moved), the
// hand-marked points carried through the same affine map: chin, eye centres,
// nose tip and the crown estimate against the marks, the hair's top where the
// background above the head is plain, and the model file's German message.
#include "editor/core/FaceLandmarks.h"

#include "FacePhotos.h"
#include "editor/core/FaceAlignment.h"
#include "editor/core/FaceDetector.h"
#include "editor/core/FaceMeasurements.h"
#include "editor/core/TemplateGeometry.h"
#include "imaging/Pelmora.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <numbers>
#include <opencv2/imgproc.hpp>
#include <tuple>

namespace pix {
namespace {

using test::FacePhoto;

double Distance(PointPx a, PointPx b) {
    return std::hypot(a.X - b.X, a.Y - b.Y);
}

// One exact change of a portrait: mirrored, then scaled and turned about the
// picture's centre (degrees, counter-clockwise on screen), and placed with
// its centre at the canvas's centre plus Shift. A canvas of 0 x 0 keeps the
// portrait's size. Uncovered pixels repeat the nearest edge.
struct Variant {
    std::string Name;
    double AngleDegrees = 0.0;
    bool Mirrored = false;
    double Scale = 1.0;
    int CanvasWidth = 0;
    int CanvasHeight = 0;
    double ShiftX = 0.0;
    double ShiftY = 0.0;
};

void PrintTo(const Variant& variant, std::ostream* os) {
    *os << variant.Name;
}

std::vector<Variant> Variants() {
    return {
        {"AsTaken"},
        {"TurnedLeft3", 3.0},
        {"TurnedRight3", -3.0},
        {"TurnedLeft7", 7.0},
        {"TurnedRight7", -7.0},
        {"Mirrored", 0.0, true},
        {"EnlargedInLargeCanvas", 0.0, false, 3.0, 3000, 3000, 310.0, -170.0},
        {"Moved", 0.0, false, 1.0, 0, 0, 47.0, 31.0},
    };
}

// The variant's image (a 24-bit record) and the marks carried along.
struct VariantPhoto {
    DibOwner Image;
    FacePhoto Marks;
};

VariantPhoto MakeVariant(const TDib& source, const FacePhoto& marks, const Variant& variant) {
    const int width = DibWidth(source), height = DibHeight(source);
    // Bottom-up rows read as an upside-down picture, turned the right way up.
    const cv::Mat bottomUp(height, width, CV_8UC3, source.Bits, std::size_t(source.LineBytes));
    cv::Mat picture;
    cv::flip(bottomUp, picture, 0);

    const int outWidth = variant.CanvasWidth > 0 ? variant.CanvasWidth : width;
    const int outHeight = variant.CanvasHeight > 0 ? variant.CanvasHeight : height;
    const double centreX = (width - 1) / 2.0, centreY = (height - 1) / 2.0;
    cv::Mat map = cv::getRotationMatrix2D(cv::Point2f(float(centreX), float(centreY)),
                                          variant.AngleDegrees, variant.Scale);
    map.at<double>(0, 2) += (outWidth - 1) / 2.0 - centreX + variant.ShiftX;
    map.at<double>(1, 2) += (outHeight - 1) / 2.0 - centreY + variant.ShiftY;
    if (variant.Mirrored) { // x -> width - 1 - x before the rest
        map.at<double>(0, 2) += map.at<double>(0, 0) * (width - 1);
        map.at<double>(1, 2) += map.at<double>(1, 0) * (width - 1);
        map.at<double>(0, 0) = -map.at<double>(0, 0);
        map.at<double>(1, 0) = -map.at<double>(1, 0);
    }
    cv::Mat warped;
    cv::warpAffine(picture, warped, map, cv::Size(outWidth, outHeight), cv::INTER_CUBIC,
                   cv::BORDER_REPLICATE);

    VariantPhoto out{DibOwner(newdib(outWidth, outHeight, 24, nullptr, 0)), marks};
    const TDib& dib = out.Image.get();
    for (int y = 0; y < outHeight; ++y)
        std::memcpy(dib.Bits + std::ptrdiff_t(dib.LineBytes) * (outHeight - 1 - y), warped.ptr(y),
                    std::size_t(outWidth) * 3);

    const auto carry = [&](PointPx p) {
        return PointPx{
            map.at<double>(0, 0) * p.X + map.at<double>(0, 1) * p.Y + map.at<double>(0, 2),
            map.at<double>(1, 0) * p.X + map.at<double>(1, 1) * p.Y + map.at<double>(1, 2)};
    };
    FacePhoto& m = out.Marks;
    m.LeftEye = carry(marks.LeftEye);
    m.RightEye = carry(marks.RightEye);
    if (variant.Mirrored)
        std::swap(m.LeftEye, m.RightEye);
    m.Chin = carry(marks.Chin);
    m.NoseTip = carry(marks.NoseTip);
    m.Crown = carry(marks.Crown);
    if (marks.HairTop)
        m.HairTop = carry(*marks.HairTop);
    return out;
}

bool ModelInstalled() {
    return QFileInfo(LandmarkModelPath()).isReadable();
}

// Makes the variant, finds the face by the cascade and its landmarks.
class FaceLandmarksTest : public testing::TestWithParam<std::tuple<FacePhoto, Variant>> {
protected:
    void SetUp() override {
        const auto& [photo, variant] = GetParam();
        if (!QFileInfo::exists(photo.Path))
            GTEST_SKIP() << "sample photo " << photo.Path.toStdString()
                         << " not found (package opencv-doc); skipped";
        ASSERT_TRUE(ModelInstalled()) << SharedLandmarkModel().Error().toStdString();
        const DibOwner original = test::OpenPhoto(photo.Path);
        ASSERT_TRUE(original.hasImage());
        ASSERT_EQ(DibBitCount(original.get()), 24);
        made_ = MakeVariant(original.get(), photo, variant);

        const ReducedGrey grey = ReduceToGrey(made_.Image.get());
        detection_ = DetectFace(grey);
        ASSERT_TRUE(detection_.Error.isEmpty()) << detection_.Error.toStdString();
        ASSERT_TRUE(detection_.Face) << "no face found";
        const LandmarkModel& model = SharedLandmarkModel();
        ASSERT_TRUE(model.Loaded()) << model.Error().toStdString();
        found_ = model.Find(grey, detection_.Face->Box);
        ASSERT_TRUE(found_);
    }

    VariantPhoto made_;
    FaceDetection detection_;
    std::optional<FaceLandmarks> found_;
};

TEST_P(FaceLandmarksTest, PointsLieOnTheMarks) {
    const auto& [photo, variant] = GetParam();
    const FacePhoto& marks = made_.Marks;
    const std::optional<FaceLandmarks>& found = found_;

    // Tolerances in marked eye distances (64 pixels in DarkRoom, 120 in
    // Foliage as taken): the eye centres are contour means, not pupils.
    const double eyes = Distance(marks.LeftEye, marks.RightEye);
    EXPECT_LE(Distance(found->LeftEye, marks.LeftEye), 0.08 * eyes);
    EXPECT_LE(Distance(found->RightEye, marks.RightEye), 0.08 * eyes);
    EXPECT_LE(Distance(found->NoseTip, marks.NoseTip), 0.10 * eyes);
    EXPECT_LE(Distance(found->Chin, marks.Chin), 0.10 * eyes);
    const PointPx markedMid{(marks.LeftEye.X + marks.RightEye.X) / 2,
                            (marks.LeftEye.Y + marks.RightEye.Y) / 2};
    EXPECT_LE(Distance(found->EyeMidpoint, markedMid), 0.06 * eyes);

    // The eye line's angle against the marks' (the variant's turn included).
    const double foundTilt =
        std::atan2(found->RightEye.Y - found->LeftEye.Y, found->RightEye.X - found->LeftEye.X);
    const double markedTilt =
        std::atan2(marks.RightEye.Y - marks.LeftEye.Y, marks.RightEye.X - marks.LeftEye.X);
    EXPECT_NEAR((foundTilt - markedTilt) * 180.0 / 3.14159265358979, 0.0, 2.0);
    // The pupils: on the marks within a twentieth of the eye distance, and
    // their line within half a degree of the marks'.
    ASSERT_TRUE(found->PupilsFound) << "pupils not found";
    EXPECT_LE(Distance(found->LeftPupil, marks.LeftEye), 0.05 * eyes);
    EXPECT_LE(Distance(found->RightPupil, marks.RightEye), 0.05 * eyes);
    const double pupilTilt = std::atan2(found->RightPupil.Y - found->LeftPupil.Y,
                                        found->RightPupil.X - found->LeftPupil.X);
    EXPECT_NEAR((pupilTilt - markedTilt) * 180.0 / std::numbers::pi, 0.0, 0.5);

    // The crown: the estimate within its stated uncertainty of the mark.
    EXPECT_GT(found->CrownUncertainty, 0.0);
    EXPECT_LE(Distance(found->Crown, marks.Crown), found->CrownUncertainty);
    // The hair's top where the background above the head is plain, and
    // the estimated crown never above it.
    if (marks.HairTop) {
        ASSERT_TRUE(found->HairTop) << "hair top not found";
        EXPECT_NEAR(found->HairTop->Y, marks.HairTop->Y, 0.10 * eyes);
    }
    if (found->HairTop) {
        EXPECT_GE(found->Crown.Y, found->HairTop->Y);
    }

    // The light on the cheekbones: the darker at least 80 % of the brighter on
    // both faces and every variant (patches lower down, beside the nose, read
    // the fold and the moustache instead).
    ASSERT_TRUE(found->Cheeks) << "cheeks not found";
    const double brighter = std::max(found->Cheeks->Left, found->Cheeks->Right);
    EXPECT_GE(std::min(found->Cheeks->Left, found->Cheeks->Right) / brighter,
              1.0 - MaxCheekDifference);

    // The distances from the marks (pixels), for the record.
    std::printf("[ figures  ] %s/%s: pupils %.1f %.1f, tilt %+.2f deg (contour means %+.2f)\n",
                photo.Name.c_str(), variant.Name.c_str(), Distance(found->LeftPupil, marks.LeftEye),
                Distance(found->RightPupil, marks.RightEye),
                (pupilTilt - markedTilt) * 180.0 / std::numbers::pi,
                (foundTilt - markedTilt) * 180.0 / std::numbers::pi);
    std::printf("[ figures  ] %s/%s: eyes %.1f %.1f nose %.1f chin %.1f mid %.1f crown %.1f "
                "(+-%.1f) hair %s%.1f, eye distance %.1f\n",
                photo.Name.c_str(), variant.Name.c_str(), Distance(found->LeftEye, marks.LeftEye),
                Distance(found->RightEye, marks.RightEye), Distance(found->NoseTip, marks.NoseTip),
                Distance(found->Chin, marks.Chin), Distance(found->EyeMidpoint, markedMid),
                found->Crown.Y - marks.Crown.Y, found->CrownUncertainty,
                found->HairTop ? "" : "none ",
                found->HairTop && marks.HairTop ? found->HairTop->Y - marks.HairTop->Y : 0.0, eyes);
}

// Framed by the landmarks, the marked points land on the template: the chin
// within 1 mm of the chin line's middle, the eye midpoint within 1 mm of the
// nose column's middle and inside the eye zone, the marked face height
// inside the optimal band.
TEST_P(FaceLandmarksTest, AlignedByTheLandmarksTheMarksLieOnTheTemplate) {
    const FacePhoto& marks = made_.Marks;
    const int imageWidth = DibWidth(made_.Image.get());
    for (const int breitEd : {35, 50}) {
        SCOPED_TRACE(breitEd);
        const std::optional<FaceFraming> framing =
            AlignFace(FaceGeometryOf(*found_), imageWidth, breitEd);
        ASSERT_TRUE(framing);
        const double mmPerPixel = framing->ImageWidthMm / imageWidth;
        const auto onPhoto = [&](PointPx p) {
            return PointPx{framing->ImageOffsetX + p.X * mmPerPixel,
                           framing->ImageOffsetY + p.Y * mmPerPixel};
        };
        const FaceTarget target = TemplateFaceTarget(breitEd);
        const PointPx chin = onPhoto(marks.Chin);
        const PointPx eyes = onPhoto(
            {(marks.LeftEye.X + marks.RightEye.X) / 2, (marks.LeftEye.Y + marks.RightEye.Y) / 2});
        const double faceHeight = (marks.Chin.Y - marks.Crown.Y) * mmPerPixel;
        EXPECT_NEAR(chin.Y, target.ChinMm, 1.0);
        EXPECT_NEAR(eyes.X, target.CentreMm, 1.0);
        EXPECT_GE(eyes.Y, TemplateMmLines::EyeZoneTop);
        EXPECT_LE(eyes.Y, TemplateMmLines::EyeZoneBottom);
        EXPECT_GE(faceHeight, target.MinFaceHeightMm);
        EXPECT_LE(faceHeight, target.MaxFaceHeightMm);
    }
}

// The panel's numbers against the marked points carried through the same
// framing: after "Gesicht ausrichten" and on the framing moved and zoomed
// from there, the eye line and the centring within 0.5 mm, the chin-to-crown
// height within the crown estimate's stated uncertainty, the tilt (from the
// pupils) within 0.5 degrees.
TEST_P(FaceLandmarksTest, PanelValuesFollowTheMarksOnEveryFraming) {
    const FacePhoto& marks = made_.Marks;
    const int imageWidth = DibWidth(made_.Image.get());
    const int breitEd = 35;
    const std::optional<FaceFraming> aligned =
        AlignFace(FaceGeometryOf(*found_), imageWidth, breitEd);
    ASSERT_TRUE(aligned);
    struct Framing {
        const char* Name;
        double ShiftXMm, ShiftYMm, Zoom;
    };
    for (const Framing& f :
         {Framing{"aligned", 0, 0, 1.0}, Framing{"moved", 4.5, -3.0, 1.0},
          Framing{"zoomed out", -2.0, 1.0, 0.8}, Framing{"zoomed in", 1.0, -6.0, 1.25}}) {
        SCOPED_TRACE(f.Name);
        FramingInputs in;
        in.Face = *detection_.Face;
        in.Landmarks = found_;
        in.Statistics = detection_.Statistics;
        in.ImageWidthPx = imageWidth;
        in.BreitEd = breitEd;
        in.State.ImageOffsetX = aligned->ImageOffsetX * f.Zoom + f.ShiftXMm;
        in.State.ImageOffsetY = aligned->ImageOffsetY * f.Zoom + f.ShiftYMm;
        in.State.ImageWidthMm = aligned->ImageWidthMm * f.Zoom;
        const double mmPerPixel = in.State.ImageWidthMm / imageWidth;
        const FaceNumbers n = MeasureFraming(in);
        ASSERT_TRUE(n.EyeLineMm && n.CentreOffsetMm && n.TiltDegrees && n.FaceHeightMm);

        const PointPx eyes{(marks.LeftEye.X + marks.RightEye.X) / 2,
                           (marks.LeftEye.Y + marks.RightEye.Y) / 2};
        const double markedEyeLine = in.State.ImageOffsetY + eyes.Y * mmPerPixel;
        const double markedCentre =
            in.State.ImageOffsetX + (eyes.X + marks.NoseTip.X) / 2 * mmPerPixel - breitEd / 2.0;
        const double markedTilt =
            std::atan2(marks.RightEye.Y - marks.LeftEye.Y, marks.RightEye.X - marks.LeftEye.X) *
            180.0 / std::numbers::pi;
        const double markedHeight = Distance(marks.Chin, marks.Crown) * mmPerPixel;
        EXPECT_NEAR(*n.EyeLineMm, markedEyeLine, 0.5);
        EXPECT_NEAR(*n.CentreOffsetMm, markedCentre, 0.5);
        EXPECT_NEAR(*n.TiltDegrees, markedTilt, 0.5);
        EXPECT_NEAR(*n.FaceHeightMm, markedHeight, n.FaceHeightUncertaintyMm);
        std::printf("[ figures  ] %s %s: eye line %+.2f mm, centre %+.2f mm, tilt %+.2f deg, "
                    "height %+.2f mm (+-%.2f), eyes %.2f, mouth %.3f, yaw %+.3f, cheeks %s\n",
                    (std::get<0>(GetParam()).Name + "/" + std::get<1>(GetParam()).Name).c_str(),
                    f.Name, *n.EyeLineMm - markedEyeLine, *n.CentreOffsetMm - markedCentre,
                    *n.TiltDegrees - markedTilt, *n.FaceHeightMm - markedHeight,
                    n.FaceHeightUncertaintyMm, *n.EyeOpening, n.MouthGapRatio.value_or(-1),
                    *n.YawAsymmetry,
                    n.Cheeks ? QStringLiteral("%1 : %2")
                                   .arg(n.Cheeks->Left, 0, 'f', 0)
                                   .arg(n.Cheeks->Right, 0, 'f', 0)
                                   .toStdString()
                                   .c_str()
                             : "none");
    }
}

INSTANTIATE_TEST_SUITE_P(Portraits, FaceLandmarksTest,
                         testing::Combine(testing::ValuesIn(test::MarkedPortraits()),
                                          testing::ValuesIn(Variants())),
                         [](const auto& param) {
                             return std::get<0>(param.param).Name + "_" +
                                    std::get<1>(param.param).Name;
                         });

// A head whose top lies below where the eye-to-chin rule puts the crown:
// DarkRoom with everything above row 60 painted the room's black (hair and
// the top of the head gone, as on a flat-topped head against a plain wall).
// The hair's top is found at row 60 and the crown is not put above it.
TEST(HairTop, CrownEstimateNeverLiesAboveTheHair) {
    const FacePhoto photo = test::MarkedPortraits().back();
    if (!QFileInfo::exists(photo.Path))
        GTEST_SKIP() << "sample photo " << photo.Path.toStdString()
                     << " not found (package opencv-doc); skipped";
    ASSERT_TRUE(ModelInstalled()) << SharedLandmarkModel().Error().toStdString();
    constexpr int CutRow = 60;
    const DibOwner portrait = test::OpenPhoto(photo.Path);
    ASSERT_TRUE(portrait.hasImage());
    const TDib& image = portrait.get();
    const int height = DibHeight(image);
    for (int y = 0; y < CutRow; ++y)
        std::memset(image.Bits + std::ptrdiff_t(image.LineBytes) * (height - 1 - y), 10,
                    std::size_t(DibWidth(image)) * 3);

    const ReducedGrey grey = ReduceToGrey(image);
    const FaceDetection detection = DetectFace(grey);
    ASSERT_TRUE(detection.Face) << "no face found";
    const std::optional<FaceLandmarks> found =
        SharedLandmarkModel().Find(grey, detection.Face->Box);
    ASSERT_TRUE(found);
    ASSERT_TRUE(found->HairTop) << "hair top not found";
    EXPECT_NEAR(found->HairTop->Y, CutRow, 1.0);
    // The rule alone would put the crown near the marked one, 10 rows higher.
    EXPECT_LT(photo.Crown.Y, CutRow);
    EXPECT_GE(found->Crown.Y, found->HairTop->Y);
}

TEST(LandmarkModelFile, MissingFileGivesTheGermanMessageNamingThePackage) {
    const LandmarkModel model(QStringLiteral("/nonexistent/shape_predictor_68.dat"));
    EXPECT_FALSE(model.Loaded());
    EXPECT_TRUE(model.Error().contains(QStringLiteral("/nonexistent/shape_predictor_68.dat")));
    EXPECT_TRUE(model.Error().contains(QStringLiteral("Paket libdlib-data")));
    EXPECT_TRUE(model.Error().contains(QStringLiteral("fehlt")));
    const ReducedGrey none;
    EXPECT_FALSE(model.Find(none, RectPx{0, 0, 10, 10}));
}

TEST(LandmarkModelFile, DamagedFileIsRefusedInGerman) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("truncated.dat"));
    {
        std::ofstream out(path.toStdString(), std::ios::binary);
        out << "not a shape predictor";
    }
    const LandmarkModel model(path);
    EXPECT_FALSE(model.Loaded());
    EXPECT_TRUE(model.Error().contains(path));
    EXPECT_TRUE(model.Error().contains(QStringLiteral("libdlib-data")));
}

} // namespace
} // namespace pix
