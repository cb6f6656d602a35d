// The photo's resampling against an independent reference (GraphicsMagick's
// resize of the same chart with the matching filter), against nearest
// neighbour, across image depths and for parts cut out of a larger photo.
#include "editor/core/PhotoResampler.h"

#include "EditorTestSupport.h"
#include "imaging/Pelmora.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace pix {
namespace {

using test::MakeDib24;
using test::MemoryCanvas;

// The part as an image of the whole target (white where nothing was drawn).
QImage Render(const TDib& image, const ImagePlacement& at, int width, int height) {
    MemoryCanvas canvas(width, height);
    canvas.paint([](int, int) { return qRgb(255, 255, 255); });
    const ResampledPart part = ResampleVisiblePart(image, at, width, height);
    if (!part.empty())
        SetDIBitsToDevice(canvas.dc(), part.Left, part.Top, DWORD(part.Width), DWORD(part.Height),
                          0, 0, 0, UINT(part.Height), part.Bits.get(), &part.Info, DIB_RGB_COLORS);
    return canvas.pixels();
}

// Today's nearest-neighbour drawing of the same destination.
QImage NearestNeighbour(const TDib& image, int width, int height) {
    MemoryCanvas canvas(width, height);
    DrawDib(canvas.dc(), 0, 0, width, height, image, 0, 0, DibWidth(image), DibHeight(image), false,
            SRCCOPY, true, nullptr);
    return canvas.pixels();
}

double Psnr(const QImage& a, const QImage& b) {
    EXPECT_EQ(a.size(), b.size());
    double sum = 0.0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)})
                sum += double(d) * d;
        }
    const double mse = sum / (3.0 * a.width() * a.height());
    return mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// Vertical bars of widths 1 to 6 pixels, in colour, with a horizontal set
// below, so both directions are tested.
QRgb Stripes(int x, int y) {
    const int period = 2 + (x / 64) % 6 * 2;
    const bool bar = (y < 300 ? x : y) % period < period / 2;
    return bar ? qRgb(235, 210, 40) : qRgb(20, 40, 120);
}

// Circular zone plate: frequency rising from the centre towards the corners.
QRgb ZonePlate(int x, int y, int width, int height, double maxFrequency) {
    const double dx = x - width / 2.0, dy = y - height / 2.0;
    const double rMax = std::hypot(width / 2.0, height / 2.0);
    const double phase = std::numbers::pi * maxFrequency * (dx * dx + dy * dy) / rMax;
    const int v = int(std::lround(127.5 + 127.0 * std::cos(phase)));
    return qRgb(v, v, 255 - v);
}

class AgainstReference : public testing::Test {
protected:
    void SetUp() override {
        gm_ = QStandardPaths::findExecutable(QStringLiteral("gm"));
        if (gm_.isEmpty())
            GTEST_SKIP() << "GraphicsMagick's gm program not found (package graphicsmagick); "
                            "reference comparison skipped";
        ASSERT_TRUE(folder_.isValid());
    }

    // GraphicsMagick's resize of the chart to width x height: `-scale` (its
    // area average) or `-filter <name> -resize`.
    QImage Reference(const QImage& chart, int width, int height, const char* filter) {
        const QString in = folder_.filePath(QStringLiteral("chart.ppm"));
        const QString out = folder_.filePath(QStringLiteral("reference.ppm"));
        EXPECT_TRUE(chart.save(in, "PPM"));
        QProcess gm;
        const QString size = QStringLiteral("%1x%2!").arg(width).arg(height);
        const QString name = QString::fromLatin1(filter);
        gm.start(gm_, name == QLatin1String("Scale")
                          ? QStringList{QStringLiteral("convert"), in, QStringLiteral("-scale"),
                                        size, out}
                          : QStringList{QStringLiteral("convert"), in, QStringLiteral("-filter"),
                                        name, QStringLiteral("-resize"), size, out});
        EXPECT_TRUE(gm.waitForFinished(60000));
        EXPECT_EQ(gm.exitCode(), 0) << gm.readAllStandardError().toStdString();
        QImage reference(out);
        EXPECT_FALSE(reference.isNull());
        return reference.convertToFormat(QImage::Format_RGB32);
    }

    QString gm_;
    QTemporaryDir folder_;
};

TEST_F(AgainstReference, ChartsAgreeWithTheReferenceAndBeatNearestNeighbour) {
    struct Case {
        const char* name;
        int sourceWidth, sourceHeight, destWidth, destHeight;
        const char* filter;
        bool zonePlate;
    };
    // Reduced 2.4 times: the area average against GraphicsMagick's area
    // average (`-scale`; its `-filter Box -resize` takes whole pixels only, 2
    // or 3 by turns at this factor, and is a different filter). Enlarged 3
    // times: bicubic (a = -0.75) against Lanczos, the closer of Lanczos and
    // Catmull-Rom to it.
    for (const Case c : {Case{"stripes reduced", 1200, 960, 500, 400, "Scale", false},
                         Case{"zone plate reduced", 1200, 960, 500, 400, "Scale", true},
                         Case{"stripes enlarged", 192, 160, 576, 480, "Lanczos", false},
                         Case{"zone plate enlarged", 192, 160, 576, 480, "Lanczos", true}}) {
        SCOPED_TRACE(c.name);
        // The enlarged zone plate stays below the source's Nyquist limit;
        // the reduced one passes the result's, where aliasing shows.
        const double maxFrequency = c.sourceWidth > c.destWidth ? 0.6 : 0.35;
        const auto colour = [&](int x, int y) {
            return c.zonePlate ? ZonePlate(x, y, c.sourceWidth, c.sourceHeight, maxFrequency)
                               : Stripes(x, y);
        };
        const DibOwner chart = MakeDib24(c.sourceWidth, c.sourceHeight, colour);
        QImage chartImage(c.sourceWidth, c.sourceHeight, QImage::Format_RGB32);
        for (int y = 0; y < c.sourceHeight; ++y)
            for (int x = 0; x < c.sourceWidth; ++x)
                chartImage.setPixel(x, y, colour(x, y));

        const QImage reference = Reference(chartImage, c.destWidth, c.destHeight, c.filter);
        const QImage ours =
            Render(chart.get(), {0, 0, c.destWidth, c.destHeight}, c.destWidth, c.destHeight);
        const QImage nearest = NearestNeighbour(chart.get(), c.destWidth, c.destHeight);
        const double oursDb = Psnr(ours, reference), nearestDb = Psnr(nearest, reference);
        RecordProperty(std::string(c.name) + " resampled dB", std::to_string(oursDb));
        RecordProperty(std::string(c.name) + " nearest dB", std::to_string(nearestDb));
        // For the report: the filters not used as reference.
        const char* other = c.sourceWidth > c.destWidth ? "Box" : "Catrom";
        const double otherDb = Psnr(ours, Reference(chartImage, c.destWidth, c.destHeight, other));
        std::printf("%-20s resampled %.1f dB, nearest neighbour %.1f dB against %s; "
                    "resampled %.1f dB against %s\n",
                    c.name, oursDb, nearestDb, c.filter, otherDb, other);
        EXPECT_GE(oursDb, 35.0);
        EXPECT_LE(nearestDb, oursDb - 10.0);
    }
}

// Depths other than 24 bits convert their region exactly: an image stored
// in 1, 4, 8 or 32 bits renders exactly like the same colours in 24 bits.
TEST(PhotoResampler, EveryDepthRendersLikeTheSameColoursIn24Bits) {
    constexpr int Width = 97, Height = 61;
    const auto index = [](int x, int y) {
        return (x / 3 + y / 5 + (x * y) % 7) % 256;
    };
    const auto grey = [](int i) {
        return qRgb(i, i, i);
    };
    const auto pair = [](int i) {
        return i == 0 ? qRgb(10, 20, 30) : qRgb(250, 240, 100);
    };
    const auto sixteen = [](int i) {
        return qRgb(i * 16, 255 - i * 16, (i * 77) % 256);
    };
    struct Case {
        int bitCount;
        std::function<QRgb(int)> palette;
    };
    for (const Case& c : {Case{8, grey}, Case{1, pair}, Case{4, sixteen}, Case{32, grey}}) {
        SCOPED_TRACE(c.bitCount);
        const int entries = c.bitCount <= 8 ? 1 << c.bitCount : 256;
        const auto valueAt = [&](int x, int y) {
            return index(x, y) % entries;
        };
        BITMAPINFO colours;
        for (int i = 0; i < entries; ++i) {
            const QRgb rgb = c.palette(i);
            colours.bmiColors[i] = {BYTE(qBlue(rgb)), BYTE(qGreen(rgb)), BYTE(qRed(rgb)), 0};
        }
        const DibOwner stored(newdib(Width, Height, c.bitCount, &colours, entries));
        ASSERT_TRUE(stored);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const int i = valueAt(x, y);
                setpixel(stored.get(), x, Height - 1 - y,
                         c.bitCount == 32 ? std::uint32_t(c.palette(i) & 0xFFFFFF)
                                          : std::uint32_t(i));
            }
        const DibOwner truth =
            MakeDib24(Width, Height, [&](int x, int y) { return c.palette(valueAt(x, y)); });
        for (const ImagePlacement at :
             {ImagePlacement{3, 2, 40, 25}, ImagePlacement{-7, -5, 250, 157},
              ImagePlacement{0, 0, 97, 61}}) {
            EXPECT_EQ(Render(stored.get(), at, 120, 90), Render(truth.get(), at, 120, 90))
                << at.XDest << ", " << at.YDest << ", " << at.DestWidth;
        }
    }
}

// A part cut out of a large photo is that part of the whole rendering: the
// region read and its sub-pixel phase follow the placement.
TEST(PhotoResampler, PartCutOutOfALargeDestinationMatchesTheWhole) {
    const DibOwner image =
        MakeDib24(400, 300, [](int x, int y) { return ZonePlate(x, y, 400, 300, 0.3); });
    struct Case {
        const char* name;
        int destWidth, destHeight;
    };
    for (const Case c :
         {Case{"reduced 2.7 times", 148, 111}, Case{"enlarged 2.3 times", 923, 692}}) {
        SCOPED_TRACE(c.name);
        const QImage whole =
            Render(image.get(), {0, 0, c.destWidth, c.destHeight}, c.destWidth, c.destHeight);
        // Windows of the destination at odd offsets, as zoom and drag give them.
        for (const auto& [left, top] : {std::pair{17, 29},
                                        {c.destWidth / 3, c.destHeight / 2},
                                        {c.destWidth - 41, c.destHeight - 37}}) {
            const int width = std::min(53, c.destWidth - left);
            const int height = std::min(47, c.destHeight - top);
            const QImage part =
                Render(image.get(), {-left, -top, c.destWidth, c.destHeight}, width, height);
            const QImage expected = whole.copy(left, top, width, height);
            EXPECT_GE(Psnr(part, expected), 40.0) << left << ", " << top;
        }
    }
}

// Hard full-range steps mixed with any level, from the pixel's position.
QRgb Noise(int x, int y) {
    std::uint32_t h = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u;
    h = (h ^ (h >> 13)) * 1274126177u;
    const auto level = [](std::uint32_t v) {
        return v % 3 == 0 ? int(v >> 8 & 255) : v % 3 == 1 ? 0 : 255;
    };
    return qRgb(level(h), level(h >> 9), level(h >> 18));
}

// The share of source pixel i in destination pixel g of an axis.
double Coverage(int g, int i, int imageSize, int destSize) {
    const double scale = double(imageSize) / destSize;
    const double low = std::max(g * scale, double(i)), high = std::min((g + 1) * scale, i + 1.0);
    return std::max(0.0, high - low) / scale;
}

// A reduced photo moved by fractions of a pixel, as zoom and drag leave it:
// each pixel is the exact area average of the source it covers, within a
// level, wherever the visible part starts.
TEST(PhotoResampler, ReducedPartOnFractionsIsTheExactAreaAverage) {
    constexpr int Width = 900, Height = 600;
    const DibOwner image = MakeDib24(Width, Height, Noise);
    for (const ImagePlacement at :
         {ImagePlacement{-117, -73, 331, 220}, ImagePlacement{-45, -31, 239, 159},
          ImagePlacement{7, -12, 161, 107}}) {
        SCOPED_TRACE(testing::Message() << at.XDest << ", " << at.YDest << ", " << at.DestWidth);
        const QImage photo = Render(image.get(), at, 120, 90);
        const double sx = double(Width) / at.DestWidth, sy = double(Height) / at.DestHeight;
        for (int y = std::max(0, at.YDest); y < std::min(90, at.YDest + at.DestHeight); ++y)
            for (int x = std::max(0, at.XDest); x < std::min(120, at.XDest + at.DestWidth); ++x) {
                const int gx = x - at.XDest, gy = y - at.YDest;
                double red = 0, green = 0, blue = 0;
                for (int j = int(gy * sy); j < std::min(Height, int(std::ceil((gy + 1) * sy))); ++j)
                    for (int i = int(gx * sx); i < std::min(Width, int(std::ceil((gx + 1) * sx)));
                         ++i) {
                        const double w = Coverage(gx, i, Width, at.DestWidth) *
                                         Coverage(gy, j, Height, at.DestHeight);
                        const QRgb p = Noise(i, j);
                        red += w * qRed(p);
                        green += w * qGreen(p);
                        blue += w * qBlue(p);
                    }
                const QRgb got = photo.pixel(x, y);
                ASSERT_LE(std::abs(qRed(got) - int(std::lround(red))), 1) << x << ", " << y;
                ASSERT_LE(std::abs(qGreen(got) - int(std::lround(green))), 1) << x << ", " << y;
                ASSERT_LE(std::abs(qBlue(got) - int(std::lround(blue))), 1) << x << ", " << y;
            }
    }
}

TEST(PhotoResampler, UniformImageKeepsItsColourExactlyAndNothingOutsideIsTouched) {
    const DibOwner image = MakeDib24(301, 199, [](int, int) { return qRgb(40, 130, 220); });
    for (const ImagePlacement at :
         {ImagePlacement{13, 9, 100, 66}, ImagePlacement{-50, -40, 903, 597},
          ImagePlacement{-400, 20, 410, 271}, ImagePlacement{5, -3, 301, 199}}) {
        const QImage photo = Render(image.get(), at, 160, 120);
        const QRect dest(at.XDest, at.YDest, at.DestWidth, at.DestHeight);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x)
                ASSERT_EQ(photo.pixel(x, y),
                          dest.contains(x, y) ? qRgb(40, 130, 220) : qRgb(255, 255, 255))
                    << x << ", " << y << " for width " << at.DestWidth;
    }
}

// Written straight into a target's own rows, a device raster (top-down,
// 0xFFRRGGBB) or a 24-bit DIB (bottom-up), the part is what the device
// layer's DIB transfer makes of the part resampled on its own, and every
// pixel outside it keeps its value.
TEST(PhotoResampler, InPlaceIntoRasterAndDibGivesWhatTheTransferGives) {
    const DibOwner image =
        MakeDib24(160, 120, [](int x, int y) { return ZonePlate(x, y, 160, 120, 0.4); });
    constexpr int Width = 150, Height = 110;
    const QRgb background = qRgb(90, 91, 92);
    for (const ImagePlacement at :
         {ImagePlacement{0, 0, 150, 112}, ImagePlacement{7, 5, 61, 45},
          ImagePlacement{-23, -31, 397, 297}, ImagePlacement{40, -9, 200, 150},
          ImagePlacement{-60, 30, 120, 90}, ImagePlacement{3, 2, 160, 120},
          ImagePlacement{0, -40, 170, 127}}) {
        SCOPED_TRACE(testing::Message() << at.XDest << ", " << at.YDest << ", " << at.DestWidth);
        MemoryCanvas reference(Width, Height);
        reference.paint([&](int, int) { return background; });
        const ResampledPart part = ResampleVisiblePart(image.get(), at, Width, Height);
        ASSERT_FALSE(part.empty());
        ASSERT_NE(SetDIBitsToDevice(reference.dc(), part.Left, part.Top, DWORD(part.Width),
                                    DWORD(part.Height), 0, 0, 0, UINT(part.Height), part.Bits.get(),
                                    &part.Info, DIB_RGB_COLORS),
                  0);
        const QImage expected = reference.pixels();

        QImage raster(Width, Height, QImage::Format_RGB32);
        raster.fill(background);
        const PartRect written = ResampleInto(
            image.get(), at, {raster.bits(), raster.bytesPerLine(), Width, Height, 4, false});
        EXPECT_EQ(written.Left, part.Left);
        EXPECT_EQ(written.Top, part.Top);
        EXPECT_EQ(written.Width, part.Width);
        EXPECT_EQ(written.Height, part.Height);
        EXPECT_EQ(raster, expected);

        const DibOwner dib(newdib(Width, Height, 24, nullptr, 0));
        ASSERT_TRUE(dib);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                setpixel(dib.get(), x, y, background & 0xFFFFFF);
        ResampleInto(image.get(), at,
                     {dib.get().Bits, dib.get().LineBytes, Width, Height, 3, true});
        QImage fromDib(Width, Height, QImage::Format_RGB32);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                fromDib.setPixel(x, y, 0xFF000000u | getpixel(dib.get(), x, Height - 1 - y));
        EXPECT_EQ(fromDib, expected);
    }
}

TEST(PhotoResampler, DestinationOutsideTheTargetGivesNothing) {
    const DibOwner image = MakeDib24(30, 20, [](int, int) { return qRgb(0, 0, 0); });
    for (const ImagePlacement at : {ImagePlacement{100, 0, 30, 20}, ImagePlacement{-30, 0, 30, 20},
                                    ImagePlacement{0, 50, 30, 20}, ImagePlacement{0, 0, 0, 0}})
        EXPECT_TRUE(ResampleVisiblePart(image.get(), at, 100, 50).empty());
}

} // namespace
} // namespace pix
