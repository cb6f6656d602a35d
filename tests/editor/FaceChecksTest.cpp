// The measurement lines from landmark sets made here: a frontal face built
// point by point, then changed one way at a time (eyes closed, mouth open,
// head turned, one cheek in shadow, too small, near the band's edge), each
// giving its warning; and the lines that say what was not found.
#include "editor/core/FaceExpression.h"
#include "editor/core/FaceMeasurements.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>

namespace pix {
namespace {

// A frontal face in source pixels: eyes, jaw outline (half an ellipse from
// ear to ear through the chin), nose, lips and cheeks.
struct FaceShape {
    PointPx LeftEye{350.0, 400.0};
    PointPx RightEye{450.0, 400.0};
    double EyeOpening = 0.30; // lid-to-lid height over the eye's width
    double ChinY = 610.0;
    double CrownY = 210.0;
    double OutlineWidth = 240.0;
    double NoseShift = 0.0; // nose tip right of the eye midpoint
    double LipGap = 0.0;
    CheekLight Cheeks{160.0, 160.0};
};

void PlaceEye(FaceLandmarks& face, int first, PointPx centre, double opening) {
    const double width = 40.0, height = opening * width;
    const PointPx contour[6] = {{centre.X - width / 2, centre.Y},
                                {centre.X - width / 6, centre.Y - height / 2},
                                {centre.X + width / 6, centre.Y - height / 2},
                                {centre.X + width / 2, centre.Y},
                                {centre.X + width / 6, centre.Y + height / 2},
                                {centre.X - width / 6, centre.Y + height / 2}};
    for (int i = 0; i < 6; ++i)
        face.Points[std::size_t(first + i)] = contour[i];
}

FaceLandmarks MakeFace(const FaceShape& s) {
    FaceLandmarks face;
    const PointPx mid{(s.LeftEye.X + s.RightEye.X) / 2, (s.LeftEye.Y + s.RightEye.Y) / 2};
    face.Points.fill(mid);
    for (int k = 0; k <= 16; ++k) {
        const double t = std::numbers::pi * k / 16.0;
        face.Points[std::size_t(k)] = {mid.X - s.OutlineWidth / 2 * std::cos(t),
                                       mid.Y + (s.ChinY - mid.Y) * std::sin(t)};
    }
    PlaceEye(face, 36, s.LeftEye, s.EyeOpening);
    PlaceEye(face, 42, s.RightEye, s.EyeOpening);
    const double noseY = mid.Y + 0.45 * (s.ChinY - mid.Y);
    const double mouthY = mid.Y + 0.7 * (s.ChinY - mid.Y);
    face.Points[30] = {mid.X + s.NoseShift, noseY};
    face.Points[31] = {mid.X - 20.0, noseY + 10.0};
    face.Points[35] = {mid.X + 20.0, noseY + 10.0};
    for (int i = 0; i < 3; ++i) {
        face.Points[std::size_t(61 + i)] = {mid.X - 15.0 + 15.0 * i, mouthY - s.LipGap / 2};
        face.Points[std::size_t(67 - i)] = {mid.X - 15.0 + 15.0 * i, mouthY + s.LipGap / 2};
    }
    face.Chin = face.Points[8];
    face.LeftEye = s.LeftEye;
    face.RightEye = s.RightEye;
    face.LeftPupil = s.LeftEye;
    face.RightPupil = s.RightEye;
    face.PupilsFound = true;
    face.NoseTip = face.Points[30];
    face.EyeMidpoint = mid;
    face.Crown = {mid.X, s.CrownY};
    face.CrownUncertainty = 0.08 * (s.ChinY - mid.Y);
    face.Cheeks = s.Cheeks;
    return face;
}

// The face 400 pixels high in an image 800 pixels wide shown 68 mm wide:
// 0.085 mm per pixel, 34 mm of face, chin at 51.85 mm less the offset.
FramingInputs Framed(const FaceLandmarks& face) {
    FramingInputs in;
    in.Landmarks = face;
    in.ImageWidthPx = 800;
    in.State.ImageWidthMm = 68.0;
    in.State.ImageOffsetX = 17.5 - 400.0 * 0.085; // eye midpoint on the nose column
    in.State.ImageOffsetY = 38.7 - 610.0 * 0.085; // chin on the chin line
    in.BreitEd = 35;
    in.Dpi = 300;
    in.Statistics = PictureStatistics{true, 200.0, 5.0, 400.0};
    return in;
}

enum Line : std::size_t {
    Height,
    EyeLine,
    Centre,
    Tilt,
    Resolution,
    Background,
    Sharpness,
    Eyes,
    Mouth,
    Turn,
    Light,
    LineCount
};

TEST(FaceChecks, UprightFrontalFaceOnTheTemplatePassesEveryLine) {
    const FramingReport report = ReportFraming(Framed(MakeFace({})));
    ASSERT_EQ(report.Lines.size(), std::size_t(LineCount));
    for (const MeasurementLine& line : report.Lines)
        EXPECT_EQ(line.Mark, Verdict::Pass)
            << line.Name.toStdString() << ": " << line.Reason.toStdString();
    EXPECT_EQ(report.Lines[Height].Value, QStringLiteral("34,0 ± 1,4 mm"));
    EXPECT_EQ(report.Lines[Eyes].Value, QStringLiteral("0,30"));
    EXPECT_EQ(report.Lines[Mouth].Value, QStringLiteral("0,0 mm"));
    EXPECT_EQ(report.Lines[Turn].Value, QStringLiteral("0 %"));
    EXPECT_EQ(report.Lines[Light].Value, QStringLiteral("100 %"));
    EXPECT_EQ(report.Summary, QStringLiteral("Gesicht gefunden: alle Prüfungen bestanden"));
}

// A chosen document's bands judge the face: the 34 mm that the standard
// template calls ideal is too large for China's 28-33 mm.
TEST(FaceChecks, ChosenDocumentsFaceBandJudgesTheHeight) {
    const DocumentCatalogueResult& catalogue = BuiltInDocumentCatalogue();
    ASSERT_TRUE(catalogue.Catalogue) << catalogue.Error.toStdString();
    const DocumentRule* china =
        catalogue.Catalogue->Find(QStringLiteral("CN"), QStringLiteral("passport"));
    ASSERT_NE(china, nullptr);
    FramingInputs in = Framed(MakeFace({}));
    in.BreitEd = 33;
    in.Document = TemplateForDocument(china);
    const FramingReport report = ReportFraming(in);
    ASSERT_EQ(report.Lines.size(), std::size_t(LineCount));
    EXPECT_EQ(report.Lines[Height].Mark, Verdict::Warn);
    EXPECT_EQ(report.Lines[Height].Reason, QStringLiteral("zu groß (höchstens 33,0 mm)"));
}

struct CheckCase {
    std::string Name;
    FaceShape Shape;
    Line Warned;
    const char* Reason;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.Name;
}

FaceShape With(auto change) {
    FaceShape shape;
    change(shape);
    return shape;
}

class FaceCheckTable : public testing::TestWithParam<CheckCase> {};

// Each change warns on its own line only, with its reason; the status bar
// counts the one warning.
TEST_P(FaceCheckTable, ChangedFaceWarnsOnItsLine) {
    const CheckCase& c = GetParam();
    const FramingReport report = ReportFraming(Framed(MakeFace(c.Shape)));
    ASSERT_EQ(report.Lines.size(), std::size_t(LineCount));
    for (std::size_t i = 0; i < report.Lines.size(); ++i) {
        const MeasurementLine& line = report.Lines[i];
        EXPECT_EQ(line.Mark, i == c.Warned ? Verdict::Warn : Verdict::Pass)
            << line.Name.toStdString() << ": " << line.Value.toStdString() << " "
            << line.Reason.toStdString();
    }
    EXPECT_EQ(report.Lines[c.Warned].Reason, QString::fromUtf8(c.Reason));
    EXPECT_TRUE(report.Summary.startsWith(QStringLiteral("Gesicht gefunden: 1 Hinweis(e): ") +
                                          report.Lines[c.Warned].Name))
        << report.Summary.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, FaceCheckTable,
    testing::Values(
        CheckCase{"EyesClosed", With([](FaceShape& s) { s.EyeOpening = 0.12; }), Eyes,
                  "fast geschlossen"},
        CheckCase{"MouthOpen", With([](FaceShape& s) { s.LipGap = 12.0; }), Mouth, "geöffnet"},
        CheckCase{"HeadTurnedRight", With([](FaceShape& s) { s.NoseShift = 20.0; }), Turn,
                  "nach rechts gedreht"},
        CheckCase{"HeadTurnedLeft", With([](FaceShape& s) { s.NoseShift = -20.0; }), Turn,
                  "nach links gedreht"},
        CheckCase{"LeftCheekInShadow", With([](FaceShape& s) {
                      s.Cheeks = {110.0, 160.0};
                  }),
                  Light, "links dunkler"},
        CheckCase{"RightCheekInShadow", With([](FaceShape& s) {
                      s.Cheeks = {170.0, 120.0};
                  }),
                  Light, "rechts dunkler"},
        // 37.5 mm of face, above the band's 36 mm.
        CheckCase{"FaceTooTall", With([](FaceShape& s) { s.CrownY = 610.0 - 37.5 / 0.085; }),
                  Height, "zu groß (höchstens 36,0 mm)"},
        // 35.2 mm: inside the band, but the crown's ± 1.4 mm reaches past 36 mm.
        CheckCase{"CrownUncertaintyPastTheBand",
                  With([](FaceShape& s) { s.CrownY = 610.0 - 35.2 / 0.085; }), Height,
                  "unsicher: knapp an der Grenze"}),
    [](const auto& param) { return param.param.Name; });

// Just inside each threshold still passes, just outside warns.
TEST(FaceChecks, ThresholdsSitWhereTheyAreStated) {
    const auto verdict = [](const FaceShape& shape, Line line) {
        return ReportFraming(Framed(MakeFace(shape))).Lines[line].Mark;
    };
    EXPECT_EQ(verdict(With([](FaceShape& s) { s.EyeOpening = MinEyeOpening + 0.01; }), Eyes),
              Verdict::Pass);
    EXPECT_EQ(verdict(With([](FaceShape& s) { s.EyeOpening = MinEyeOpening - 0.01; }), Eyes),
              Verdict::Warn);
    // 400 pixels of face: the gap may reach 8 pixels.
    EXPECT_EQ(verdict(With([](FaceShape& s) { s.LipGap = 400.0 * MaxMouthGap - 0.5; }), Mouth),
              Verdict::Pass);
    EXPECT_EQ(verdict(With([](FaceShape& s) { s.LipGap = 400.0 * MaxMouthGap + 0.5; }), Mouth),
              Verdict::Warn);
    // Outline 240 pixels wide at the ears: the asymmetry is twice the nose's
    // shift over the width there.
    const double earWidth = 240.0 * std::cos(std::numbers::pi / 16.0);
    EXPECT_EQ(verdict(With([&](FaceShape& s) { s.NoseShift = MaxYawAsymmetry * earWidth / 2 - 1; }),
                      Turn),
              Verdict::Pass);
    EXPECT_EQ(verdict(With([&](FaceShape& s) { s.NoseShift = MaxYawAsymmetry * earWidth / 2 + 1; }),
                      Turn),
              Verdict::Warn);
    EXPECT_EQ(verdict(With([](FaceShape& s) {
                          s.Cheeks = {(1.0 - MaxCheekDifference) * 200.0 + 1.0, 200.0};
                      }),
                      Light),
              Verdict::Pass);
    EXPECT_EQ(verdict(With([](FaceShape& s) {
                          s.Cheeks = {(1.0 - MaxCheekDifference) * 200.0 - 1.0, 200.0};
                      }),
                      Light),
              Verdict::Warn);
}

// Without landmarks only the eye cascade's eyes are measured; every other
// face line says what was not found and carries no pass mark.
TEST(FaceChecks, LinesWithoutTheirLandmarksSaySoAndDoNotPass) {
    FramingInputs in = Framed(MakeFace({}));
    in.Landmarks.reset();
    in.Face.Box = RectPx{280.0, 250.0, 240.0, 330.0};
    const FramingReport withoutEyes = ReportFraming(in);
    ASSERT_EQ(withoutEyes.Lines.size(), std::size_t(LineCount));
    const std::pair<Line, const char*> missing[] = {{Height, "Kinn und Scheitel nicht gefunden"},
                                                    {EyeLine, "Augen nicht gefunden"},
                                                    {Centre, "Nase und Augen nicht gefunden"},
                                                    {Tilt, "Augen nicht gefunden"},
                                                    {Eyes, "Lider nicht gefunden"},
                                                    {Mouth, "Lippen nicht gefunden"},
                                                    {Turn, "Umriss nicht gefunden"},
                                                    {Light, "Wangen nicht gefunden"}};
    for (const auto& [line, reason] : missing) {
        EXPECT_EQ(withoutEyes.Lines[line].Mark, Verdict::Warn);
        EXPECT_EQ(withoutEyes.Lines[line].Value, QStringLiteral("–"));
        EXPECT_EQ(withoutEyes.Lines[line].Reason, QString::fromUtf8(reason));
    }
    EXPECT_TRUE(withoutEyes.Summary.startsWith(QStringLiteral("Gesicht gefunden: 8 Hinweis(e)")))
        << withoutEyes.Summary.toStdString();

    // The cascade's eyes give the eye line and the tilt, measured.
    in.Face.LeftEye = PointPx{350.0, 400.0};
    in.Face.RightEye = PointPx{450.0, 400.0};
    const FramingReport withEyes = ReportFraming(in);
    EXPECT_EQ(withEyes.Lines[EyeLine].Mark, Verdict::Pass);
    EXPECT_EQ(withEyes.Lines[Tilt].Mark, Verdict::Pass);
    EXPECT_EQ(withEyes.Lines[Height].Mark, Verdict::Warn);

    // Landmarks with the cheeks outside the picture: only the light line misses.
    FaceLandmarks noCheeks = MakeFace({});
    noCheeks.Cheeks.reset();
    const FramingReport cheekless = ReportFraming(Framed(noCheeks));
    EXPECT_EQ(cheekless.Lines[Light].Reason, QStringLiteral("Wangen nicht gefunden"));
    EXPECT_EQ(cheekless.Lines[Light].Mark, Verdict::Warn);
    EXPECT_EQ(cheekless.Lines[Eyes].Mark, Verdict::Pass);
}

// A face 400 pixels high in an image 800 pixels wide at 40 mm: 0.05 mm per
// pixel, so 20 mm of face, too small; tilted, off the column, on a dark
// background and blurred.
TEST(FaceChecks, MarksWhatIsOutsideTheLimits) {
    FaceShape shape;
    shape.RightEye = PointPx{450.0, 420.0}; // 11.3 degrees
    FramingInputs in = Framed(MakeFace(shape));
    in.ImageWidthPx = 800;
    in.State.ImageWidthMm = 40.0;
    in.State.ImageOffsetX = 0.0;
    in.State.ImageOffsetY = 0.0;
    in.BreitEd = 35;
    in.Dpi = 600;
    in.Statistics = PictureStatistics{true, 90.0, 35.0, 40.0};
    const FaceNumbers n = MeasureFraming(in);
    EXPECT_NEAR(*n.FaceHeightMm, 20.0, 1e-9);
    EXPECT_NEAR(*n.EyeLineMm, 20.5, 1e-9);      // eye midpoint at y 410
    EXPECT_NEAR(*n.CentreOffsetMm, 2.5, 1e-9);  // x 400 -> 20 mm, middle 17.5
    EXPECT_NEAR(*n.TiltDegrees, 11.3099, 1e-3); // atan(20 / 100)
    EXPECT_NEAR(n.SourcePpi, 507.999, 1e-3);    // 20 pixels per mm
    EXPECT_NEAR(n.Enlargement, 600.0 / 507.999, 1e-3);

    const FramingReport report = ReportFraming(in);
    ASSERT_EQ(report.Lines.size(), std::size_t(LineCount));
    const Verdict expected[] = {Verdict::Warn, Verdict::Pass, Verdict::Warn, Verdict::Warn,
                                Verdict::Pass, Verdict::Warn, Verdict::Warn};
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(report.Lines[i].Mark, expected[i]) << report.Lines[i].Name.toStdString();
    EXPECT_TRUE(report.Lines[0].Value.startsWith(QStringLiteral("20,0 ± ")));
    EXPECT_TRUE(report.Lines[0].Reason.startsWith(QStringLiteral("zu klein")));
    EXPECT_EQ(report.Lines[2].Reason, QStringLiteral("Gesicht zu weit rechts"));
    EXPECT_EQ(report.Lines[5].Reason, QStringLiteral("zu dunkel"));
    EXPECT_TRUE(report.Summary.contains(QStringLiteral("Gesichtshöhe")));
    EXPECT_FALSE(report.Summary.contains(QStringLiteral("Augenlinie")));
}

// The cheek light read from pixels: the made-up face's skin painted on an
// 800 x 800 grey picture, evenly lit but for what each case adds.
struct LightCase {
    std::string Name;
    // Grey 0 .. 255 at a pixel (x right, y down) of the picture.
    std::function<int(int x, int y)> Grey;
    bool Even;
};

void PrintTo(const LightCase& c, std::ostream* os) {
    *os << c.Name;
}

DibOwner GreyPicture(const std::function<int(int, int)>& grey) {
    constexpr int Size = 800;
    DibOwner dib(newdib(Size, Size, 24, nullptr, 0));
    const TDib& d = dib.get();
    for (int y = 0; y < Size; ++y) {
        std::uint8_t* row = d.Bits + std::ptrdiff_t(d.LineBytes) * (Size - 1 - y);
        for (int x = 0; x < Size; ++x)
            std::memset(row + 3 * x, grey(x, y), 3);
    }
    return dib;
}

class CheekLightTable : public testing::TestWithParam<LightCase> {};

TEST_P(CheekLightTable, EvenSkinReadsEvenAndAShadowedSideWarns) {
    const LightCase& c = GetParam();
    const DibOwner picture = GreyPicture(c.Grey);
    ASSERT_TRUE(picture.hasImage());
    const ReducedGrey grey = ReduceToGrey(picture.get());
    FaceLandmarks face = MakeFace({});
    face.Cheeks = MeasureCheekLight(grey, face.Points);
    ASSERT_TRUE(face.Cheeks) << "cheeks outside the picture";
    const MeasurementLine line = ReportFraming(Framed(face)).Lines[Light];
    EXPECT_EQ(line.Mark, c.Even ? Verdict::Pass : Verdict::Warn)
        << line.Value.toStdString() << " " << line.Reason.toStdString() << " (cheeks "
        << face.Cheeks->Left << " : " << face.Cheeks->Right << ")";
    if (!c.Even) {
        EXPECT_EQ(line.Reason, QStringLiteral("links dunkler"));
    }
}

// The made-up face: eyes at y 400, nostril wings at (380, 505) and (420, 505),
// the mouth at y 547, the outline from x 280 to 520.
INSTANTIATE_TEST_SUITE_P(
    Pixels, CheekLightTable,
    testing::Values(LightCase{"EvenSkin", [](int, int) { return 180; }, true},
                    // A deep fold from the left nostril to the mouth's corner, or a
                    // moustache on that side: dark, but not the light on the cheek.
                    LightCase{"FoldBesideTheNoseOnOneSide",
                              [](int x, int y) {
                                  return x >= 300 && x < 400 && y >= 495 && y < 560 ? 60 : 180;
                              },
                              true},
                    // The whole left half of the face in shadow.
                    LightCase{"LeftHalfInShadow", [](int x, int) { return x < 400 ? 120 : 180; },
                              false}),
    [](const auto& param) { return param.param.Name; });

} // namespace
} // namespace pix
