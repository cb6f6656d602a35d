/*
 * Opens test bytes through OpenDib, saves pictures through SaveDib and runs external programs for
 * the codec tests. openBytes writes its input into the fixture's temporary directory and passes
 * the path to openPath, which measures the open; expectRefusedCheaply then holds that OpenOutcome
 * against the limits.
 */
#include "tests/codecs/FormatTestSupport.h"

#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"
#include "tests/codecs/AllocationProbe.h"
#include "tests/codecs/CodecTestSupport.h"
#include "tests/codecs/JpegTestFiles.h"

#include <QFile>
#include <QProcess>

namespace pix::test {

OpenOutcome FormatFileTest::openBytes(const QByteArray& bytes, const QString& name) {
    const QString file = path(name);
    EXPECT_TRUE(writeBytes(file, bytes));
    return openPath(file);
}

OpenOutcome FormatFileTest::openPath(const QString& file) {
    const long before = LiveDibCount();
    OpenOutcome outcome;
    {
        // The probe is read before dibToRgb runs, so the test's own conversion does not count. The
        // block ends the DibOwner's life before the live count is taken again, so a nonzero
        // liveChange is not the picture still being held here.
        const AllocationProbe probe;
        const DibOwner dib(OpenDib(file.toUtf8().constData(), 0, nullptr));
        outcome.image = dib.hasImage();
        outcome.largestRequest = probe.largestRequest();
        outcome.totalRequested = probe.totalRequested();
        outcome.peakGrowth = probe.peakResidentGrowth();
        if (outcome.image)
            outcome.pixels = dibToRgb(dib.get());
    }
    outcome.liveChange = LiveDibCount() - before;
    return outcome;
}

void FormatFileTest::expectRefusedCheaply(const char* what, const QByteArray& bytes) {
    SCOPED_TRACE(what);
    const OpenOutcome outcome = openBytes(bytes, QStringLiteral("feindlich.bin"));
    EXPECT_FALSE(outcome.image);
    EXPECT_EQ(outcome.liveChange, 0);
    // Resident growth is checked even where single requests cannot be watched.
    if (AllocationProbe::watchesRequests()) {
        EXPECT_LT(outcome.largestRequest, kLargeAllocation);
    }
    EXPECT_LT(outcome.peakGrowth, kLargeAllocation);
}

bool FormatFileTest::save(const QImage& rgb, const QString& file, int filterIndex, int dpi,
                          std::string* message) {
    const DibOwner dib(rgbToDib(rgb.convertToFormat(QImage::Format_RGB888)));
    SaveOptions options;
    options.filterIndex = filterIndex;
    options.dotsPerInch = dpi;
    std::string ignored;
    return SaveDib(dib.get(), file.toUtf8().constData(), options,
                   message != nullptr ? message : &ignored);
}

QByteArray readAll(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

QString runTool(const QString& program, const QStringList& arguments, QString* why) {
    QProcess process;
    process.start(program, arguments);
    // The exit code means something only after a normal exit, hence the order. Running past 60
    // seconds counts as failure too.
    if (!process.waitForStarted() || !process.waitForFinished(60000) ||
        process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (why != nullptr)
            *why = program + QStringLiteral(" failed: ") +
                   QString::fromLocal8Bit(process.readAllStandardError());
        return {};
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QImage fewColours(int width, int height, int colours) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Blocks are 3 pixels wide and 5 high; colours must be at least 1. With 16 colours, x
            // = 4, y = 5 gives i = 1 + 7 = 8 and the colour (40, 0, 151). The factor 37 is odd, so
            // red alone differs for up to 256 indices.
            const int i = (x / 3 + (y / 5) * 7) % colours;
            image.setPixel(x, y, qRgb((i * 37) % 256, (i * 91 + 40) % 256, (255 - i * 13) % 256));
        }
    return image;
}

} // namespace pix::test
