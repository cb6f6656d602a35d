// PCX, TGA and IFF/LBM files written through SaveDib: reopened by OpenDib
// pixel for pixel, and read by independent programs (GraphicsMagick for PCX
// and TGA, netpbm's ilbmtoppm for IFF) with the same size, pixels and, where
// the format has one, resolution. Also replays the regression files of
// tests/fixtures/legacy.
#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/DibStorage.h"
#include "platform/pelmora/Pelmora2.h"
#include "tests/codecs/LegacyCodecTestSupport.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace pix::test {
namespace {

// Filter entries of GetDIBSaveFilter.
constexpr int kIff = 4, kLbm = 7, kPcx = 8, kTga = 10;

// A 24-bit image of random pixels with a few flat runs, odd width.
TDib noiseImage(int width, int height) {
    TDib dib = newdib(width, height, 24, nullptr, 0);
    // The fixed seed gives the same picture on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = detail::rowFromTop(dib, y);
        for (int x = 0; x < width * 3; ++x)
            row[x] = y % 3 == 0 ? std::uint8_t(x / 9 * 40) : std::uint8_t(random());
    }
    return dib;
}

TDib indexedImage(int width, int height) {
    BITMAPINFO colours{};
    // The fields are in the order blue, green, red, so entry 100 has blue 100, green 155 and red
    // 700 % 256 = 188. Blue alone already makes all 256 entries different, so a wrong index always
    // changes the colour.
    for (int i = 0; i < 256; ++i)
        colours.bmiColors[i] =
            RGBQUAD{std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7), 0};
    TDib dib = newdib(width, height, 8, &colours, 256);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            detail::rowFromTop(dib, y)[x] = std::uint8_t((x * 5 + y * 11) % 256);
    return dib;
}

// The test image as 0xRRGGBB, top row first: 24-bit BGR, or 8-bit through
// its colour table.
std::vector<std::uint32_t> rgbOf(const TDib& dib) {
    // Originals need this in place of pixelsOf, which returns nothing for an 8-bit record. It
    // expects an image to be present and treats any depth other than 8 as 24-bit.
    const BITMAPINFOHEADER& h = dib.Info->bmiHeader;
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < h.biHeight; ++y) {
        const std::uint8_t* row = detail::rowFromTop(dib, y);
        for (int x = 0; x < h.biWidth; ++x) {
            if (h.biBitCount == 8) {
                const RGBQUAD& q = dib.Info->bmiColors[row[x]];
                pixels.push_back((std::uint32_t(q.rgbRed) << 16) |
                                 (std::uint32_t(q.rgbGreen) << 8) | q.rgbBlue);
            } else {
                const std::uint8_t* p = row + 3 * x;
                pixels.push_back((std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0]);
            }
        }
    }
    return pixels;
}

// A size of 0 by 0 with no pixels stands for output that couldn't be parsed.
struct Ppm {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

// Parses binary PPM (P6, maxval 255) as written by both programs.
Ppm parsePpm(const QByteArray& data) {
    Ppm ppm;
    int fields[3] = {};
    qsizetype at = 2;
    if (!data.startsWith("P6"))
        return ppm;
    // The three numbers are width, height and the maximum value. Whitespace and comments may come
    // before each of them; a comment is skipped up to its newline, which the outer loop then takes
    // as whitespace.
    for (int& field : fields) {
        while (at < data.size() &&
               (std::isspace(static_cast<unsigned char>(data[at])) || data[at] == '#')) {
            if (data[at] == '#')
                while (at < data.size() && data[at] != '\n')
                    ++at;
            else
                ++at;
        }
        while (at < data.size() && std::isdigit(static_cast<unsigned char>(data[at])))
            field = field * 10 + (data[at++] - '0');
    }
    // Exactly one whitespace byte separates the header from the pixels. Skipping more would
    // swallow pixel bytes that happen to equal a space or newline.
    ++at;
    // The size is checked before any pixel is read: 37 by 23 needs 2553 bytes. The product is
    // formed in qsizetype so that large header values don't overflow int.
    if (fields[2] != 255 || data.size() - at < qsizetype(fields[0]) * fields[1] * 3)
        return ppm;
    ppm.width = fields[0];
    ppm.height = fields[1];
    for (qsizetype i = 0; i < qsizetype(ppm.width) * ppm.height; ++i) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(data.constData() + at + 3 * i);
        ppm.pixels.push_back((std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2]);
    }
    return ppm;
}

QByteArray run(const QString& program, const QStringList& arguments, QString* errors = nullptr) {
    QProcess process;
    process.start(program, arguments);
    // A program that doesn't start, takes longer than 60 seconds or exits with an error gives
    // empty output, which parsePpm turns into a 0 by 0 image. In that case errors is left
    // untouched.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    if (errors != nullptr)
        *errors = QString::fromLocal8Bit(process.readAllStandardError());
    return process.readAllStandardOutput();
}

// The parameter is the save filter index, which selects the format SaveDib is asked to write.
class LegacyRoundTrip : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { live_ = LiveDibCount(); }
    void TearDown() override { EXPECT_EQ(LiveDibCount(), live_); }

    std::string save(const TDib& dib, const char* name, int filterIndex, int dpi) {
        const std::string path = dir_.filePath(QString::fromLatin1(name)).toStdString();
        SaveOptions options;
        options.filterIndex = filterIndex;
        options.dotsPerInch = dpi;
        std::string message;
        // A failed save is recorded but the path is still returned, so the caller goes on and its
        // own checks on the file fail as well.
        EXPECT_TRUE(SaveDib(dib, path.c_str(), options, &message)) << message;
        return path;
    }

    QTemporaryDir dir_;
    long live_ = 0;
};

// The result serves both as the file extension and as the test name suffix, so it must differ
// between the tested formats and hold only letters and digits. A new filter index needs its own
// case, or it would be taken for TGA.
const char* extensionOf(int filterIndex) {
    switch (filterIndex) {
    case kIff:
        return "iff";
    case kLbm:
        return "lbm";
    case kPcx:
        return "pcx";
    default:
        return "tga";
    }
}

TEST_P(LegacyRoundTrip, ReopensPixelForPixelWithItsResolution) {
    const int filterIndex = GetParam();
    // Both depths are saved under the same name, so the second pass also writes over an existing
    // file.
    for (const bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "8-bit indexed" : "24-bit");
        DibOwner original(indexed ? indexedImage(37, 23) : noiseImage(37, 23));
        const std::string path =
            save(original.get(), (std::string("photo.") + extensionOf(filterIndex)).c_str(),
                 filterIndex, 300);
        DibOwner reopened(OpenDib(path.c_str(), 0, nullptr));
        ASSERT_TRUE(reopened.hasImage());
        // pixelsOf accepts only 24-bit records, so this also requires the indexed original to come
        // back as 24-bit with its colours looked up.
        EXPECT_EQ(pixelsOf(reopened.get()), rgbOf(original.get()));
        // 300 dots per inch is 300 / 0.0254 = 11811.02 pixels per metre, rounded to 11811.
        const LONG expectedPpm = filterIndex == kTga ? 0 : 11811; // TGA has no resolution field
        EXPECT_EQ(reopened.get().Info->bmiHeader.biXPelsPerMeter, expectedPpm);
        EXPECT_EQ(reopened.get().Info->bmiHeader.biYPelsPerMeter, expectedPpm);
    }
}

TEST_P(LegacyRoundTrip, IndependentReaderSeesTheSameImage) {
    const int filterIndex = GetParam();
    const bool iff = filterIndex == kIff || filterIndex == kLbm;
    const QString tool = iff ? QStringLiteral("ilbmtoppm") : QStringLiteral("gm");
    // The check comes before anything is created or saved, so a machine without the tool reports a
    // skip and not a failure.
    if (QStandardPaths::findExecutable(tool).isEmpty())
        GTEST_SKIP() << tool.toStdString() << " is not installed; skipped";
    DibOwner original(noiseImage(37, 23));
    const QString path = QString::fromStdString(
        save(original.get(), (std::string("photo.") + extensionOf(filterIndex)).c_str(),
             filterIndex, 300));

    QString messages;
    // ilbmtoppm writes the picture to standard output and its -verbose notes to standard error, so
    // the two are captured apart and the notes can be searched for the resolution.
    const Ppm ppm =
        parsePpm(iff ? run(tool, {QStringLiteral("-verbose"), path}, &messages)
                     : run(tool, {QStringLiteral("convert"), path, QStringLiteral("ppm:-")}));
    EXPECT_EQ(ppm.width, 37);
    EXPECT_EQ(ppm.height, 23);
    // A failed program run ends here too: its empty pixel list can't equal the 851 pixels of the
    // original.
    EXPECT_EQ(ppm.pixels, rgbOf(original.get()));
    if (iff) {
        EXPECT_TRUE(messages.contains(QStringLiteral("dpi_x = 300")) &&
                    messages.contains(QStringLiteral("dpi_y = 300")))
            << messages.toStdString();
    } else {
        const QString identify =
            QString::fromLocal8Bit(run(tool, {QStringLiteral("identify"), QStringLiteral("-format"),
                                              QStringLiteral("%w %h %x %y\n"), path}));
        EXPECT_TRUE(identify.startsWith(QStringLiteral("37 23"))) << identify.toStdString();
        if (filterIndex == kPcx) {
            // One 300 is the horizontal and one the vertical resolution; the size, 37 23, can't
            // add a match. TGA gets only the size check.
            EXPECT_EQ(identify.count(QStringLiteral("300")), 2) << identify.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, LegacyRoundTrip, ::testing::Values(kIff, kLbm, kPcx, kTga),
                         [](const ::testing::TestParamInfo<int>& param) {
                             // The suffix makes test names end in iff, lbm, pcx or tga instead of
                             // a number.
                             return std::string(extensionOf(param.param));
                         });

TEST(LegacyFixtures, RegressionFilesOpenOrFailCleanly) {
    const QDir folder(fixtureDir() + QStringLiteral("/legacy"));
    const long live = LiveDibCount();
    for (const QString& name : folder.entryList(QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        DibOwner dib(OpenDib(folder.filePath(name).toLocal8Bit().constData(), 0, nullptr));
        // Either outcome is accepted for a regression file. What counts is that opening it doesn't
        // crash, that a returned image has a positive size and that no record stays alive.
        if (dib.hasImage()) {
            const BITMAPINFOHEADER& h = dib.get().Info->bmiHeader;
            EXPECT_GT(h.biWidth, 0);
            EXPECT_GT(h.biHeight, 0);
        }
    }
    // Each owner ended with its loop pass, so the count must be back at its starting value,
    // including after files that gave no image.
    EXPECT_EQ(LiveDibCount(), live);
}

} // namespace
} // namespace pix::test
