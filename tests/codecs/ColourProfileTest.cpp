// Embedded ICC profiles: pictures written with a Display P3 or Adobe RGB
// profile by each format's own library come out of OpenDib in sRGB, as an
// independent floating-point transform by Little CMS puts them; files without
// a profile, with an sRGB profile or with a profile that does not fit their
// pixels come out exactly as stored.
#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"
#include "tests/codecs/CodecTestSupport.h"
#include "tests/codecs/ColourTestFiles.h"
#include "tests/codecs/FormatTestSupport.h"
#include "tests/codecs/JpegTestFiles.h"

#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <utility>
#include <vector>

namespace pix::test {
namespace {

using detail::IccProfile;

constexpr int kWidth = 48;
constexpr int kHeight = 32;
// The engine's 8-bit path against its floating-point one: rounding only.
constexpr int kRoundingLevels = 1;
// Saturated colours move this far at least between P3 or Adobe RGB and sRGB.
constexpr int kVisibleShift = 20;

// Red across, green down, blue in steps: saturated corners and skin-like middles.
QImage colourField() {
    QImage image(kWidth, kHeight, QImage::Format_RGB888);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            image.setPixel(
                x, y, qRgb(x * 255 / (kWidth - 1), y * 255 / (kHeight - 1), (x / 8) * 40 + 30));
    return image;
}

int largestSampleDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

// The file's pixels as its reader stores them, before any colour conversion.
QImage storedPixels(Container container, const QString& file) {
    TDib (*decoder)(std::FILE*) = nullptr;
    switch (container) {
    case Container::Jpeg:
        decoder = detail::DecodeJpeg;
        break;
    case Container::Png:
        decoder = detail::DecodePng;
        break;
    case Container::Tiff:
        decoder = detail::DecodeTiff;
        break;
    case Container::Jp2:
        decoder = detail::DecodeJp2;
        break;
    case Container::Webp:
        decoder = detail::DecodeWebp;
        break;
    case Container::Heic:
        decoder = detail::DecodeHeif;
        break;
    }
    const DibOwner dib(decodeFile(decoder, file));
    return dibToRgb(dib.get());
}

const char* kindName(ProfileKind kind) {
    switch (kind) {
    case ProfileKind::DisplayP3:
        return "DisplayP3";
    case ProfileKind::AdobeRgb:
        return "AdobeRgb";
    case ProfileKind::Srgb:
        return "Srgb";
    case ProfileKind::Grey:
        return "Grey";
    case ProfileKind::Lab:
        return "Lab";
    case ProfileKind::Garbage:
        return "Garbage";
    case ProfileKind::Truncated:
        return "Truncated";
    }
    return "?";
}

struct ProfileCase {
    Container container;
    bool embedded; // false: the file carries no profile at all
    ProfileKind kind;
};

void PrintTo(const ProfileCase& c, std::ostream* out) {
    *out << containerName(c.container) << " with "
         << (c.embedded ? kindName(c.kind) : "no profile");
}

std::string caseName(const ::testing::TestParamInfo<ProfileCase>& info) {
    return std::string(containerName(info.param.container)) + "_" +
           (info.param.embedded ? kindName(info.param.kind) : "NoProfile");
}

class ProfileOnOpen : public FormatFileTest, public ::testing::WithParamInterface<ProfileCase> {
protected:
    // Writes the colour field with the case's profile; false when the format
    // cannot be written here.
    bool writeCase(QString& file, IccProfile& profile) {
        const ProfileCase& c = GetParam();
        profile = c.embedded ? makeProfile(c.kind) : IccProfile{};
        file = path(QStringLiteral("farben.bin"));
        return writeWithProfile(c.container, colourField(), profile, file);
    }
};

// ---- converted to sRGB

class ConvertedOnOpen : public ProfileOnOpen {};

TEST_P(ConvertedOnOpen, ColoursAreThoseOfSrgb) {
    QString file;
    IccProfile profile;
    if (!writeCase(file, profile))
        GTEST_SKIP() << containerName(GetParam().container) << " cannot be written here";
    ASSERT_FALSE(profile.empty());
    const QImage stored = storedPixels(GetParam().container, file);
    ASSERT_FALSE(stored.isNull());
    const OpenOutcome opened = openPath(file);
    ASSERT_TRUE(opened.image);
    EXPECT_EQ(opened.liveChange, 0);
    const QImage expected = referenceSrgb(stored, profile);
    ASSERT_FALSE(expected.isNull());
    EXPECT_LE(largestSampleDifference(expected, opened.pixels), kRoundingLevels);
    EXPECT_GE(largestSampleDifference(stored, opened.pixels), kVisibleShift)
        << "the colours were not converted";
}

std::vector<ProfileCase> convertedCases() {
    std::vector<ProfileCase> cases;
    for (Container container : {Container::Jpeg, Container::Png, Container::Tiff, Container::Jp2,
                                Container::Webp, Container::Heic})
        for (ProfileKind kind : {ProfileKind::DisplayP3, ProfileKind::AdobeRgb})
            cases.push_back({container, true, kind});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(WideGamut, ConvertedOnOpen, ::testing::ValuesIn(convertedCases()),
                         caseName);

// ---- left exactly as stored

class StoredOnOpen : public ProfileOnOpen {};

TEST_P(StoredOnOpen, PixelsAreExactlyAsStored) {
    QString file;
    IccProfile profile;
    if (!writeCase(file, profile))
        GTEST_SKIP() << containerName(GetParam().container) << " cannot be written here";
    const QImage stored = storedPixels(GetParam().container, file);
    ASSERT_FALSE(stored.isNull());
    const OpenOutcome opened = openPath(file);
    ASSERT_TRUE(opened.image);
    EXPECT_EQ(opened.liveChange, 0);
    EXPECT_EQ(firstDifference(stored, opened.pixels), "");
}

// PNG's own library refuses to write a profile that is no RGB profile, so
// those go only into formats that embed any bytes.
std::vector<ProfileCase> storedCases() {
    std::vector<ProfileCase> cases;
    for (Container container : {Container::Jpeg, Container::Png, Container::Tiff, Container::Jp2,
                                Container::Webp, Container::Heic}) {
        cases.push_back({container, false, ProfileKind::Srgb});
        cases.push_back({container, true, ProfileKind::Srgb});
    }
    for (Container container : {Container::Jpeg, Container::Tiff, Container::Jp2, Container::Webp})
        for (ProfileKind kind :
             {ProfileKind::Grey, ProfileKind::Lab, ProfileKind::Garbage, ProfileKind::Truncated})
            cases.push_back({container, true, kind});
    cases.push_back({Container::Heic, true, ProfileKind::Garbage});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(NoConversion, StoredOnOpen, ::testing::ValuesIn(storedCases()), caseName);

// ---- indexed images and the conversion itself

class ColourProfile : public FormatFileTest {};

TEST_F(ColourProfile, PaletteImageKeepsItsIndicesWithConvertedColours) {
    const QImage picture = fewColours(kWidth, kHeight, 12);
    const IccProfile profile = makeProfile(ProfileKind::DisplayP3);
    const QString file = path(QStringLiteral("palette.png"));
    ASSERT_TRUE(writePalettePng(picture, profile, file));
    const DibOwner dib(OpenDib(file.toUtf8().constData(), 0, nullptr));
    ASSERT_TRUE(dib.hasImage());
    EXPECT_EQ(dib.get().Info->bmiHeader.biBitCount, 8);
    EXPECT_NE(dib.get().Palette, nullptr);
    const QImage opened = dibToRgb(dib.get());
    EXPECT_LE(largestSampleDifference(referenceSrgb(picture, profile), opened), kRoundingLevels);
    EXPECT_GE(largestSampleDifference(picture, opened), kVisibleShift);
}

// Against Little CMS's own TIFF tool, perceptual intent: a profile made here
// and the Adobe RGB compatible profile Debian's libgs-common installs.
TEST_F(ColourProfile, ColoursAgreeWithTheEnginesTiffTool) {
    std::vector<std::pair<QString, IccProfile>> profiles{
        {QStringLiteral("P3"), makeProfile(ProfileKind::DisplayP3)}};
    QFile adobe(QStringLiteral("/usr/share/color/icc/ghostscript/a98.icc"));
    if (adobe.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = adobe.readAll();
        profiles.emplace_back(QStringLiteral("a98"), IccProfile(bytes.begin(), bytes.end()));
    }
    for (const auto& [name, profile] : profiles) {
        SCOPED_TRACE(name.toStdString());
        const QString input = path(name + QStringLiteral(".tif"));
        const QString iccFile = path(name + QStringLiteral(".icc"));
        const QString converted = path(name + QStringLiteral("-srgb.tif"));
        ASSERT_TRUE(writeWithProfile(Container::Tiff, colourField(), profile, input));
        ASSERT_TRUE(writeBytes(iccFile, QByteArray(reinterpret_cast<const char*>(profile.data()),
                                                   qsizetype(profile.size()))));
        QString why;
        runTool(QStringLiteral("tificc"),
                {QStringLiteral("-t0"), QStringLiteral("-i") + iccFile, input, converted}, &why);
        if (!why.isEmpty())
            GTEST_SKIP() << "tificc (Debian's liblcms2-utils) did not run: " << why.toStdString();
        const QImage expected = storedPixels(Container::Tiff, converted);
        const OpenOutcome opened = openPath(input);
        ASSERT_TRUE(opened.image);
        EXPECT_LE(largestSampleDifference(expected, opened.pixels), kRoundingLevels);
        EXPECT_GE(largestSampleDifference(colourField(), opened.pixels), kVisibleShift);
    }
}

// A photo's rows are converted in bands on several threads: every row of
// every band, the last and uneven one included, exactly once.
TEST_F(ColourProfile, EveryRowOfATallImageIsConvertedOnce) {
    QImage tall(5, 2053, QImage::Format_RGB888);
    for (int y = 0; y < tall.height(); ++y)
        for (int x = 0; x < tall.width(); ++x)
            tall.setPixel(x, y, qRgb((y * 7 + x * 40) % 256, (y / 9) % 256, 255 - (y * 3) % 256));
    const IccProfile profile = makeProfile(ProfileKind::AdobeRgb);
    const DibOwner owner(rgbToDib(tall));
    TDib dib = owner.get();
    ASSERT_TRUE(detail::ConvertToSrgb(dib, profile));
    const QImage converted = dibToRgb(dib);
    EXPECT_LE(largestSampleDifference(referenceSrgb(tall, profile), converted), kRoundingLevels);
}

// A grey image stays grey: a grey profile changes nothing, and so does an
// RGB profile on pixels that are no colours (16-bit records).
TEST_F(ColourProfile, RecordsItCannotDescribeAreLeftAlone) {
    struct Case {
        const char* what;
        int bitCount;
        ProfileKind kind;
    };
    for (const Case& c : {Case{"grey levels, grey profile", 8, ProfileKind::Grey},
                          Case{"16-bit words, P3 profile", 16, ProfileKind::DisplayP3}}) {
        SCOPED_TRACE(c.what);
        const DibOwner grey(newdib(4, 3, c.bitCount, nullptr, 0));
        ASSERT_TRUE(grey.hasImage());
        TDib dib = grey.get();
        for (int i = 0; i < 256 && c.bitCount == 8; ++i)
            dib.Info->bmiColors[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
        for (int i = 0; i < dib.LineBytes * 3; ++i)
            dib.Bits[i] = std::uint8_t(i * 17);
        const std::vector<std::uint8_t> pixels(dib.Bits, dib.Bits + dib.LineBytes * 3);
        const std::vector<RGBQUAD> table(dib.Info->bmiColors, dib.Info->bmiColors + 256);
        EXPECT_FALSE(detail::ConvertToSrgb(dib, makeProfile(c.kind)));
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), dib.Bits));
        EXPECT_TRUE(std::equal(table.begin(), table.end(), dib.Info->bmiColors,
                               [](const RGBQUAD& a, const RGBQUAD& b) {
                                   return a.rgbBlue == b.rgbBlue && a.rgbGreen == b.rgbGreen &&
                                          a.rgbRed == b.rgbRed;
                               }));
    }
}

// A real sRGB profile, as cameras and editors embed it, converts nothing.
TEST_F(ColourProfile, InstalledSrgbProfileIsTakenAsSrgb) {
    const QString installed = QStringLiteral("/usr/share/color/icc/ghostscript/srgb.icc");
    QFile in(installed);
    if (!in.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no installed sRGB profile at " << installed.toStdString()
                     << " (Debian's libgs-common)";
    const QByteArray bytes = in.readAll();
    const IccProfile profile(bytes.begin(), bytes.end());
    const DibOwner owner(rgbToDib(colourField()));
    TDib dib = owner.get();
    EXPECT_FALSE(detail::ConvertToSrgb(dib, profile));
    EXPECT_EQ(firstDifference(colourField(), dibToRgb(dib)), "");
}

} // namespace
} // namespace pix::test
