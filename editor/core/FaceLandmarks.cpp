/*
 * Finds a face on the reduced grey copy and derives the points that framing needs from a 68-point
 * shape predictor. Detection runs first; only when it yields a face is the shared model loaded and
 * asked for landmarks. The predictor and the hair search work in reduced pixels, while stored
 * results are in source pixels, so values cross between the two scales at fixed places. Inside
 * Find the order matters: eye means, then pupils, then the upright axis, crown and hair top. The
 * model is not changed after its constructor, whereas the frontal detector is shared state behind
 * a mutex.
 */
#include "editor/core/FaceLandmarks.h"

#include "editor/core/FaceExpression.h"
#include "editor/core/PupilCentre.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>
#include <exception>
#include <fstream>
#include <mutex>

namespace pix {

// Defined here so that the header needs no dlib include.
struct LandmarkModel::Predictor {
    dlib::shape_predictor Shape;
};

namespace {

// The model's point numbers.
constexpr int JawFirst = 0, JawLast = 16;
constexpr int BrowFirst = 17, BrowLast = 26;
constexpr int NoseTipPoint = 30;
constexpr int PictureLeftEyeFirst = 36;  // the person's right eye: 36 .. 41
constexpr int PictureRightEyeFirst = 42; // 42 .. 47
constexpr int EyeContourPoints = 6;

// The hair's top: a background at most this uneven (grey levels, standard
// deviation) counts as plain; a row of the centre column departs from it by
// more than the larger of these two for HairRows rows in a row.
constexpr double PlainBackgroundDeviation = 10.0;
constexpr double HairContrastMinimum = 20.0;
constexpr double HairContrastDeviations = 4.0;
constexpr int HairRows = 3;

// dlib's array takes rows before columns, hence height first and [y][x] against At(x, y).
dlib::array2d<unsigned char> DlibImageOf(const ReducedGrey& grey) {
    dlib::array2d<unsigned char> image(grey.Height(), grey.Width());
    for (int y = 0; y < grey.Height(); ++y)
        for (int x = 0; x < grey.Width(); ++x)
            image[y][x] = grey.At(x, y);
    return image;
}

// A pixel centre of the reduced copy in source pixels, and back.
PointPx ToSource(const dlib::point& p, int factor) {
    // Whole numbers are pixel centres, so the half is added before scaling and taken off after:
    // with factor 4, reduced 10 becomes 41.5, the middle of source pixels 40 .. 43.
    return {(double(p.x()) + 0.5) * factor - 0.5, (double(p.y()) + 0.5) * factor - 0.5};
}
double ToReduced(double source, int factor) {
    return (source + 0.5) / factor - 0.5;
}

PointPx Mean(const std::array<PointPx, LandmarkCount>& points, int first, int count) {
    PointPx sum;
    for (int i = first; i < first + count; ++i) {
        sum.X += points[std::size_t(i)].X;
        sum.Y += points[std::size_t(i)].Y;
    }
    return {sum.X / count, sum.Y / count};
}

struct StripStatistics {
    double Mean = 0.0;
    double Deviation = 0.0;
};

// Right and bottom are exclusive, and the caller must keep the block inside the picture. An empty
// block gives zeros.
StripStatistics MeasureBlock(const ReducedGrey& grey, int left, int right, int top, int bottom) {
    double sum = 0.0, squares = 0.0;
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const double v = grey.At(x, y);
            sum += v;
            squares += v * v;
            ++count;
        }
    if (count == 0)
        return {};
    const double mean = sum / count;
    // Mean of the squares less the square of the mean; rounding can push this just below zero on
    // an even block, where the root would be NaN.
    return {mean, std::sqrt(std::max(0.0, squares / count - mean * mean))};
}

// On the reduced copy: the first of HairRows rows of the column strip around
// columnX that depart from the plain background above the head; the search
// ends at the brows. None when the background there is not plain or too
// short to judge.
std::optional<double> FindHairTopRow(const ReducedGrey& grey, double columnX, double crownY,
                                     double eyeToChin, double browTop) {
    const int width = grey.Width();
    const int halfStrip = std::max(1, int(eyeToChin * 0.05));
    const int centre = int(std::lround(columnX));
    // The strip must fit completely, since MeasureBlock does not check bounds; the wider reference
    // block below is clipped instead.
    if (centre - halfStrip < 0 || centre + halfStrip >= width)
        return std::nullopt;
    // The background is judged on the top quarter of the rows above the
    // estimated crown, half an eye-to-chin distance either side.
    const int referenceRows = int(crownY / 4.0);
    // A crown less than 16 reduced rows below the top edge, or above it, leaves too few rows to
    // judge.
    if (referenceRows < 4)
        return std::nullopt;
    const int halfReference = int(eyeToChin / 2.0);
    const StripStatistics background =
        MeasureBlock(grey, std::max(0, centre - halfReference),
                     std::min(width, centre + halfReference + 1), 0, referenceRows);
    if (background.Deviation > PlainBackgroundDeviation)
        return std::nullopt;
    // A deviation of 3 gives 20 (the minimum beats 12), one of 8 gives 32.
    const double threshold =
        std::max(HairContrastMinimum, HairContrastDeviations * background.Deviation);
    const int lastRow = std::min(grey.Height(), int(browTop));
    int run = 0;
    for (int y = referenceRows; y < lastRow; ++y) {
        const StripStatistics row =
            MeasureBlock(grey, centre - halfStrip, centre + halfStrip + 1, y, y + 1);
        // The absolute difference lets lighter as well as darker hair count. One row back within
        // the threshold starts the run again, so a single noisy row is not taken for hair.
        run = std::abs(row.Mean - background.Mean) > threshold ? run + 1 : 0;
        // The run ends at y, so its first row lies HairRows - 1 above: a run ending at 22 returns
        // 20.
        if (run == HairRows)
            return double(y - HairRows + 1);
    }
    return std::nullopt;
}

std::array<PointPx, EyeContourPoints> EyeContour(const FaceLandmarks& face, int first) {
    std::array<PointPx, EyeContourPoints> contour{};
    for (int i = 0; i < EyeContourPoints; ++i)
        contour[std::size_t(i)] = face.Points[std::size_t(first + i)];
    return contour;
}

// Call only after LeftEye and RightEye are set, as they are the fallback. Both pupils are taken or
// neither.
void FindPupils(const ReducedGrey& grey, FaceLandmarks& face) {
    const std::optional<PupilFinding> left =
        FindPupilCentre(grey, EyeContour(face, PictureLeftEyeFirst));
    const std::optional<PupilFinding> right =
        FindPupilCentre(grey, EyeContour(face, PictureRightEyeFirst));
    face.PupilsFound = left && right;
    face.LeftPupil = face.PupilsFound ? left->Centre : face.LeftEye;
    face.RightPupil = face.PupilsFound ? right->Centre : face.RightEye;
}

} // namespace

// Every failure sets Error_ and returns before predictor_ is assigned, so Loaded() is true only
// with a usable predictor. A bad file is reported through Error(), not thrown.
LandmarkModel::LandmarkModel(const QString& path) {
    const QString missing =
        QCoreApplication::translate(
            "FaceLandmarks",
            "Die Gesichtsmerkmale sind nicht verfügbar: Die Datei %1 fehlt oder ist "
            "nicht lesbar (Paket libdlib-data).")
            .arg(path);
    if (!QFileInfo(path).isReadable()) {
        Error_ = missing;
        return;
    }
    auto predictor = std::make_unique<Predictor>();
    try {
        std::ifstream in(path.toStdString(), std::ios::binary);
        if (!in) {
            Error_ = missing;
            return;
        }
        // dlib reports damaged or cut-off data by throwing, which the handler turns into the
        // message about a damaged file.
        dlib::deserialize(predictor->Shape, in);
    } catch (const std::exception&) {
        Error_ = QCoreApplication::translate(
                     "FaceLandmarks", "Die Gesichtsmerkmale sind nicht verfügbar: Die Datei %1 ist "
                                      "beschädigt (Paket libdlib-data neu installieren).")
                     .arg(path);
        return;
    }
    // Predictors with other point counts deserialize just as well, but Find reads 68 parts and
    // relies on this numbering.
    if (predictor->Shape.num_parts() != LandmarkCount) {
        Error_ =
            QCoreApplication::translate(
                "FaceLandmarks", "Die Gesichtsmerkmale sind nicht verfügbar: Die Datei %1 enthält "
                                 "kein Modell mit 68 Punkten (Paket libdlib-data).")
                .arg(path);
        return;
    }
    predictor_ = std::move(predictor);
}

// Must stay in this file: the unique_ptr can delete Predictor only where its definition is known.
LandmarkModel::~LandmarkModel() = default;

FaceFindings FindFaceAndLandmarks(const ReducedGrey& grey) {
    FaceFindings found{DetectFace(grey), std::nullopt, {}};
    if (found.Detection.Face) {
        const LandmarkModel& model = SharedLandmarkModel(); // read on the first call
        found.LandmarkError = model.Error();
        // Needs no check of the error first, as Find returns none without a predictor.
        found.Landmarks = model.Find(grey, found.Detection.Face->Box);
    }
    return found;
}

std::optional<FaceLandmarks> LandmarkModel::Find(const ReducedGrey& grey,
                                                 const RectPx& faceBox) const {
    if (!predictor_ || grey.Empty())
        return std::nullopt;
    const int factor = grey.Factor();
    const dlib::array2d<unsigned char> image = DlibImageOf(grey);
    // dlib's right and bottom edges are inclusive, hence the - 1: left 100 and width 80 at factor
    // 4 give 25 .. 44, 20 pixels.
    const dlib::rectangle box(std::lround(faceBox.Left / factor), std::lround(faceBox.Top / factor),
                              std::lround((faceBox.Left + faceBox.Width) / factor) - 1,
                              std::lround(faceBox.Bottom() / factor) - 1);
    const dlib::full_object_detection shape = predictor_->Shape(image, box);

    FaceLandmarks found;
    for (int i = 0; i < LandmarkCount; ++i)
        found.Points[std::size_t(i)] = ToSource(shape.part(unsigned(i)), factor);
    found.Chin =
        *std::max_element(found.Points.begin() + JawFirst, found.Points.begin() + JawLast + 1,
                          [](PointPx a, PointPx b) { return a.Y < b.Y; });
    found.LeftEye = Mean(found.Points, PictureLeftEyeFirst, EyeContourPoints);
    found.RightEye = Mean(found.Points, PictureRightEyeFirst, EyeContourPoints);
    FindPupils(grey, found);
    found.NoseTip = found.Points[NoseTipPoint];
    found.EyeMidpoint = {(found.LeftEye.X + found.RightEye.X) / 2.0,
                         (found.LeftEye.Y + found.RightEye.Y) / 2.0};

    // The face's upright axis, square to the eye line, pointing up.
    const double eyeDx = found.RightEye.X - found.LeftEye.X;
    const double eyeDy = found.RightEye.Y - found.LeftEye.Y;
    // The lower bound avoids a division by zero when both eye centres coincide.
    const double eyeDistance = std::max(1e-9, std::hypot(eyeDx, eyeDy));
    // With y running down, eyes at (100, 200) and (160, 200) give (0, -1).
    const PointPx up{eyeDy / eyeDistance, -eyeDx / eyeDistance};
    // Only the part along the axis counts, not a sideways shift of the chin. With those eyes and a
    // chin at y 270 it is 70, which puts the crown at y 130 with an uncertainty of 5.6.
    const double eyeToChin = -((found.Chin.X - found.EyeMidpoint.X) * up.X +
                               (found.Chin.Y - found.EyeMidpoint.Y) * up.Y);
    const double crownDistance = CrownFactor * eyeToChin;
    found.Crown = {found.EyeMidpoint.X + up.X * crownDistance,
                   found.EyeMidpoint.Y + up.Y * crownDistance};
    found.CrownUncertainty = CrownUncertaintyFactor * eyeToChin;

    double browTop = found.Points[BrowFirst].Y;
    for (int i = BrowFirst; i <= BrowLast; ++i)
        browTop = std::min(browTop, found.Points[std::size_t(i)].Y);
    // Positions go through ToReduced because of the half-pixel shift; eyeToChin is a length and is
    // only divided.
    const std::optional<double> hairRow =
        FindHairTopRow(grey, ToReduced(found.Crown.X, factor), ToReduced(found.Crown.Y, factor),
                       eyeToChin / factor, ToReduced(browTop, factor));
    if (hairRow) {
        found.HairTop = PointPx{found.Crown.X, (*hairRow + 0.5) * factor - 0.5};
        // The skull cannot reach above the hair that covers it.
        found.Crown.Y = std::max(found.Crown.Y, found.HairTop->Y);
    }
    found.Cheeks = MeasureCheekLight(grey, found.Points);
    return found;
}

QString LandmarkModelPath() {
    const QString chosen = qEnvironmentVariable("PIXAMUND_LANDMARK_MODEL");
    if (!chosen.isEmpty())
        return chosen;
    return QStringLiteral("/usr/share/dlib/shape_predictor_68_face_landmarks.dat");
}

const LandmarkModel& SharedLandmarkModel() {
    // Loading is tried once per process, so a failure is kept too, and a later change of path or
    // file has no effect until a restart.
    static const LandmarkModel model(LandmarkModelPath());
    return model;
}

std::vector<RectPx> DetectFrontalFaces(const ReducedGrey& grey) {
    std::vector<RectPx> faces;
    if (grey.Empty())
        return faces;
    static dlib::frontal_face_detector detector = dlib::get_frontal_face_detector();
    static std::mutex busy;
    const dlib::array2d<unsigned char> image = DlibImageOf(grey);
    std::vector<dlib::rectangle> found;
    {
        // Running the detector changes its inner state, so calls take turns; the image is
        // converted before the lock to keep the wait short.
        const std::lock_guard lock(busy);
        found = detector(image);
    }
    // These are box edges, not pixel centres, so they scale without the half-pixel shift; Find
    // divides by the same factor.
    const double factor = grey.Factor();
    for (const dlib::rectangle& r : found)
        faces.push_back({double(r.left()) * factor, double(r.top()) * factor,
                         double(r.width()) * factor, double(r.height()) * factor});
    std::sort(faces.begin(), faces.end(), [](const RectPx& a, const RectPx& b) {
        return a.Width * a.Height > b.Width * b.Height;
    });
    return faces;
}

} // namespace pix
