// Portraits from the opencv-doc package with points marked by hand (source
// pixels, x right and y down from the top-left corner; read off enlarged
// crops), and a landscape without a face. Read in place; tests skip when the
// package is not installed.
#pragma once

#include "editor/core/FaceDetector.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"

#include <QString>
#include <cmath>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace pix::test {

struct FacePhoto {
    std::string Name;
    QString Path;
    PointPx LeftEye; // pupil of the eye further left in the picture
    PointPx RightEye;
    PointPx Chin;             // lowest point of the chin
    double TiltDegrees = 0.0; // of the marked eye line, right eye lower positive
    PointPx NoseTip;
    // Top of the skull on the face's centre line, hair ignored: the hair's
    // outline on enlarged crops, less the hair's visible thickness.
    PointPx Crown;
    // Top of the hair on the same line, where the background there is plain.
    std::optional<PointPx> HairTop;
};

inline void PrintTo(const FacePhoto& photo, std::ostream* os) {
    *os << photo.Name;
}

inline QString OpenCvDocFolder() {
    return QStringLiteral("/usr/share/doc/opencv-doc");
}

inline FacePhoto MarkedPortrait(std::string name, const char* file, PointPx left, PointPx right,
                                PointPx chin, PointPx nose, PointPx crown,
                                std::optional<PointPx> hairTop) {
    const double tilt = std::atan2(right.Y - left.Y, right.X - left.X) * 180.0 / std::numbers::pi;
    return {std::move(name),
            OpenCvDocFolder() + QStringLiteral("/opencv4/html/") + QLatin1String(file),
            left,
            right,
            chin,
            tilt,
            nose,
            crown,
            hairTop};
}

inline std::vector<FacePhoto> MarkedPortraits() {
    return {
        // 584 x 824, a man in front of foliage.
        // The foliage behind the hair is too uneven for the hair's top.
        MarkedPortrait("Foliage", "230501201_1.jpg", {245, 364}, {365, 356}, {302, 594}, {287, 442},
                       {305, 130}, std::nullopt),
        // 434 x 434, a smiling man against a dark room. His irises are as dark
        // as the pupils: each pupil marked at the middle of the eye's darkest
        // spot (grey at most 12 of 255), read off the grey values and checked
        // on an enlarged crop.
        MarkedPortrait("DarkRoom", "227943776_1.jpg", {170.5, 165.5}, {234.5, 169.5}, {206, 287},
                       {199, 210}, {206, 50}, PointPx{206, 28}),
    };
}

inline QString LandscapePhotoPath() {
    return OpenCvDocFolder() + QStringLiteral("/examples/data/building.jpg");
}

inline DibOwner OpenPhoto(const QString& path) {
    return DibOwner(OpenDib(path.toUtf8().constData(), 0, nullptr));
}

} // namespace pix::test
