// Pictures with an embedded ICC profile, written by each format's own library
// (libjpeg APP2, libpng iCCP, libtiff's ICC tag, OpenJPEG's colr box,
// libwebpmux ICCP, libheif's HEVC encoder with a colr box), and colour profiles made with Little
// CMS.
#pragma once

#include "platform/pelmora/ColourProfile.h"

#include <QImage>
#include <QString>
#include <vector>

namespace pix::test {

enum class Container { Jpeg, Png, Tiff, Jp2, Webp, Heic };
const char* containerName(Container container);

// The RGB888 picture written to file with the profile embedded (none when it
// is empty). False when the library cannot write it here (no HEVC encoder).
bool writeWithProfile(Container container, const QImage& rgb, const detail::IccProfile& profile,
                      const QString& file);
// An 8-bit palette PNG of the picture's colours (at most 256) with the profile.
bool writePalettePng(const QImage& rgb, const detail::IccProfile& profile, const QString& file);

enum class ProfileKind {
    DisplayP3, // wide-gamut phone space: P3 primaries, D65, sRGB's tone curve
    AdobeRgb,  // camera space: wider greens, gamma 563/256
    Srgb,      // Little CMS's own sRGB
    Grey,      // a grey profile: wrong for RGB pixels
    Lab,       // an abstract Lab profile: describes no device's colours
    Garbage,   // bytes that are no profile at all
    Truncated, // a Display P3 profile cut after its header
};
detail::IccProfile makeProfile(ProfileKind kind);

// Stored RGB888 colours taken from the profile's space to sRGB, perceptual
// intent, through Little CMS in floating point without its 8-bit shortcuts.
QImage referenceSrgb(const QImage& stored, const detail::IccProfile& profile);
QRgb referenceSrgb(QRgb stored, const detail::IccProfile& profile);

} // namespace pix::test
