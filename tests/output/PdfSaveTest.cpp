// The PDF entry of the save filter, read back with poppler-utils: the page has
// the picture's size in millimetres, the one image keeps its pixel size (no
// resampling) and its exact pixels (lossless), and the write is atomic.
#include "output/core/PhotoWriter.h"
#include "platform/pelmora/FakeDiskFull.h"
#include "platform/pelmora/Pelmora2.h"
#include "tests/output/SavedFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace pix {
namespace {

constexpr int PdfEntry = 14;

// The output of a poppler tool; nullopt when it fails.
std::optional<QString> RunTool(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool HavePoppler() {
    for (const char* tool : {"pdfinfo", "pdfimages", "pdftoppm"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    return true;
}

// A 24-bit record whose every pixel differs from its neighbours.
DibOwner Pattern(int width, int height) {
    DibOwner dib(newdib(width, height, 24, nullptr, 0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            setpixel(dib.get(), x, y,
                     std::uint32_t((x * 37 + y * 11) & 0xFF) << 16 |
                         std::uint32_t((x * 5 + y * 73) & 0xFF) << 8 |
                         std::uint32_t((x ^ y) * 3 & 0xFF));
    return dib;
}

class PdfSave : public testing::Test {
protected:
    void SetUp() override {
        if (!HavePoppler())
            GTEST_SKIP() << "poppler-utils (pdfinfo, pdfimages, pdftoppm) not installed";
        ASSERT_TRUE(dir_.isValid());
    }
    std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }

    QTemporaryDir dir_;
};

struct PageCase {
    const char* Name;
    int Width, Height, Dpi;
    double WidthMm, HeightMm;
    const char* PageSizePts; // as pdfinfo prints it
    const char* Ppi;         // x-ppi and y-ppi as pdfimages -list prints them
};

class PdfPage : public PdfSave, public testing::WithParamInterface<PageCase> {};

TEST_P(PdfPage, PageInMillimetresImageAtItsOwnPixelSize) {
    const PageCase& c = GetParam();
    const DibOwner dib = Pattern(c.Width, c.Height);
    const PhotoWriteResult result =
        WritePhotoDib(dib.get(), {Path("blatt"), PdfEntry, c.Dpi, c.WidthMm, c.HeightMm});
    ASSERT_TRUE(result.Saved) << result.Message;
    EXPECT_EQ(result.FileName, Path("blatt.pdf"));
    const QString file = QString::fromStdString(result.FileName);

    const QString info = RunTool(QStringLiteral("pdfinfo"), {file}).value_or(QString());
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))))
        << info.toStdString();
    EXPECT_TRUE(info.simplified().contains(QStringLiteral("Page size: ") +
                                           QString::fromLatin1(c.PageSizePts)))
        << info.toStdString();

    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    const QStringList lines = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file})
                                  .value_or(QString())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << "one image";
    const QStringList f = lines[2].simplified().split(QLatin1Char(' '));
    ASSERT_GE(f.size(), 14);
    EXPECT_EQ(f[3].toInt(), c.Width);
    EXPECT_EQ(f[4].toInt(), c.Height);
    EXPECT_EQ(f[5], QStringLiteral("rgb"));
    EXPECT_EQ(f[7].toInt(), 8);
    EXPECT_EQ(f[8], QStringLiteral("image")) << "Flate, not a lossy encoding";
    EXPECT_EQ(f[12] + QLatin1Char(' ') + f[13], QString::fromLatin1(c.Ppi));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PdfPage,
    testing::Values(
        // 35 x 45 mm at 254 dpi: 350 x 450 pixels (10 a millimetre), 254 ppi.
        PageCase{"Photo254", 350, 450, 254, 35, 45, "99.2126 x 127.559 pts", "254 254"},
        // The default sheet at 96 dpi: 566 x 377 pixels on 150 x 100 mm.
        PageCase{"Sheet96", 566, 377, 96, 150, 100, "425.197 x 283.465 pts", "96 96"},
        // No size given: the page follows the pixels at the resolution.
        PageCase{"FromPixels", 300, 150, 300, 0, 0, "72 x 36 pts", "300 300"}),
    [](const testing::TestParamInfo<PageCase>& param) { return std::string(param.param.Name); });

TEST_F(PdfSave, PixelsComeBackExactlyFromTheEmbeddedImage) {
    const DibOwner dib = Pattern(97, 61); // odd sizes: row padding in the record
    const PhotoWriteResult result = WritePhotoDib(dib.get(), {Path("foto.pdf"), PdfEntry, 96});
    ASSERT_TRUE(result.Saved) << result.Message;
    const QString file = QString::fromStdString(result.FileName);

    // The reference: the same record through the BMP writer and back.
    ASSERT_TRUE(WritePhotoDib(dib.get(), {Path("ref.bmp"), 1, 96}).Saved);
    const QImage reference = test::DecodeWithLibrary(QString::fromStdString(Path("ref.bmp")))
                                 .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(reference.size(), QSize(97, 61));

    const QString prefix = dir_.filePath(QStringLiteral("out"));
    ASSERT_TRUE(RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-png"), file, prefix}));
    const QImage extracted =
        QImage(prefix + QStringLiteral("-000.png")).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(extracted, reference);

    // Rendered at the resolution it was saved with, the page has the image's pixel size.
    ASSERT_TRUE(RunTool(QStringLiteral("pdftoppm"),
                        {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"),
                         QStringLiteral("-singlefile"), file, prefix + QStringLiteral("-page")}));
    EXPECT_EQ(QImage(prefix + QStringLiteral("-page.png")).size(), reference.size());
}

TEST_F(PdfSave, FullDiskLeavesTheOldFileAndNoTemporary) {
    const std::string target = Path("blatt.pdf");
    ASSERT_TRUE(test::WriteAll(QString::fromStdString(target), "alt"));
    const DibOwner dib = Pattern(200, 200);
    detail::SetFakeDiskFullAfter(1000);
    const PhotoWriteResult result = WritePhotoDib(dib.get(), {target, PdfEntry, 300});
    detail::SetFakeDiskFullAfter(-1);
    EXPECT_FALSE(result.Saved);
    EXPECT_NE(result.Message.find("Kein Speicherplatz"), std::string::npos) << result.Message;
    EXPECT_EQ(test::ReadAll(QString::fromStdString(target)), QByteArray("alt"));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

} // namespace
} // namespace pix
