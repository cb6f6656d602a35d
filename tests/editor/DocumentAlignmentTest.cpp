// "Gesicht ausrichten" for chosen documents on the marked portraits: the
// framing for a document's template puts the marked eyes in its eye zone, the
// marked chin on its chin line and the face on its nose column.
#include "FacePhotos.h"
#include "editor/core/DocumentCatalogue.h"
#include "editor/core/DocumentTemplate.h"
#include "editor/core/FaceAlignment.h"
#include "editor/core/FaceDetector.h"
#include "imaging/Pelmora.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace pix {
namespace {

using test::FacePhoto;

// Pairs each marked portrait with five documents and runs the whole chain on every pair: find the
// rule, open the photo, detect the face, derive the template, compute the framing. The portrait's
// marks are then mapped through that framing into photo millimetres and compared with the
// template's zones. The marks never go into the framing, which gets the detected face geometry, so
// an error in either the detector or the alignment shows up here. Each step needs the result of
// the one before, hence the fatal assertions along the way.
struct PortraitAndDocument {
    FacePhoto Photo;
    const char* Country;
    const char* Document;
};

// GoogleTest finds this through the argument's namespace and uses it to show the parameter;
// without it a failure would list the struct's raw bytes.
void PrintTo(const PortraitAndDocument& c, std::ostream* os) {
    *os << c.Photo.Name << " for " << c.Country << "/" << c.Document;
}

// The list is built before any test runs and does not look at the disk, so an absent photo still
// yields its five cases and each one skips itself.
std::vector<PortraitAndDocument> Cases() {
    std::vector<PortraitAndDocument> cases;
    for (const FacePhoto& photo : test::MarkedPortraits())
        for (const auto& [country, document] :
             {std::pair{"DE", "passport"}, std::pair{"US", "visa"}, std::pair{"GB", "passport"},
              std::pair{"CN", "visa"}, std::pair{"NL", "passport"}})
            cases.push_back({photo, country, document});
    return cases;
}

class DocumentAlignment : public testing::TestWithParam<PortraitAndDocument> {};

TEST_P(DocumentAlignment, LandsTheMarkedFaceInTheDocumentsBands) {
    const PortraitAndDocument& c = GetParam();
    if (!QFileInfo::exists(c.Photo.Path))
        GTEST_SKIP() << "sample photo " << c.Photo.Path.toStdString()
                     << " not found (package opencv-doc); skipped";
    const DocumentCatalogueResult& loaded = BuiltInDocumentCatalogue();
    ASSERT_TRUE(loaded.Catalogue) << loaded.Error.toStdString();
    const DocumentRule* rule =
        loaded.Catalogue->Find(QString::fromLatin1(c.Country), QString::fromLatin1(c.Document));
    ASSERT_NE(rule, nullptr);

    const DibOwner image = test::OpenPhoto(c.Photo.Path);
    ASSERT_TRUE(image.hasImage());
    const FaceDetection detection = DetectFace(image.get());
    ASSERT_TRUE(detection.Error.isEmpty()) << detection.Error.toStdString();
    ASSERT_TRUE(detection.Face.has_value()) << "no face found";

    const DocumentTemplateMm mm = TemplateForDocument(rule);
    const int imageWidth = DibWidth(image.get());
    // The image width passed here must also be the divisor for mmPerPixel below, because the
    // framing states the width of the whole image in millimetres.
    const std::optional<FaceFraming> framing = AlignFace(
        FaceGeometryOf(*detection.Face), imageWidth, DocumentFaceTarget(mm, rule->WidthMm));
    ASSERT_TRUE(framing);
    // The placement rule: photo mm = offset + source pixel x mm per pixel.
    const double mmPerPixel = framing->ImageWidthMm / imageWidth;
    // With an image 1400 pixels wide framed to 70 mm, a pixel is 0.05 mm; at an offset of -5 mm,
    // source x 500 lands at -5 + 25 = 20 mm.
    const auto onPhoto = [&](PointPx p) {
        return PointPx{framing->ImageOffsetX + p.X * mmPerPixel,
                       framing->ImageOffsetY + p.Y * mmPerPixel};
    };
    const PointPx eyes = onPhoto({(c.Photo.LeftEye.X + c.Photo.RightEye.X) / 2,
                                  (c.Photo.LeftEye.Y + c.Photo.RightEye.Y) / 2});
    const PointPx chin = onPhoto(c.Photo.Chin);
    const PointPx crown = onPhoto(c.Photo.Crown);

    // The eyes get no tolerance, unlike chin and crown: their midpoint has to lie inside the zone
    // itself.
    EXPECT_GE(eyes.Y, mm.EyeZoneTop);
    EXPECT_LE(eyes.Y, mm.EyeZoneBottom);
    // The inset counts from both edges: an inset of 10 mm on a 35 mm photo would allow 10 to 25
    // mm.
    EXPECT_GE(eyes.X, mm.NoseColumnInset);
    EXPECT_LE(eyes.X, rule->WidthMm - mm.NoseColumnInset);
    // The box-based chin and crown are estimates: within 1.5 mm of the lines.
    EXPECT_NEAR(chin.Y, mm.ChinMm(), 1.5);
    if (mm.HasCrownZone) {
        // Y grows downwards, so the highest permitted crown is the smaller number and forms the
        // lower bound.
        EXPECT_GE(crown.Y, mm.FaceTopHighest - 1.5);
        EXPECT_LE(crown.Y, mm.FaceTopLowest + 1.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Portraits, DocumentAlignment, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<PortraitAndDocument>& param) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs distinct names, so the parts are joined with an underscore.
                             return param.param.Photo.Name + "_" + param.param.Country + "_" +
                                    param.param.Document;
                         });

} // namespace
} // namespace pix
