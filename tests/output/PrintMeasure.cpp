/*
 * Runs poppler's command-line tools on a PDF and turns what they give back into numbers the tests
 * can compare. For the images, the text table printed by pdfimages is split into one record per
 * line. For the dark areas, a corner of page 1 is rendered to a grey file in a temporary folder,
 * read back into memory, and reduced to the columns and rows that hold a dark pixel, whose
 * unbroken runs become millimetre spans. A tool that fails yields an empty list or nullopt.
 */
#include "tests/output/PrintMeasure.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

namespace pix::test {
namespace {

// True only when the program ended by itself with exit code 0 within 60 seconds; a program that
// cannot be started also gives false. output is written on success alone.
bool Run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return false;
    if (output != nullptr)
        *output = process.readAllStandardOutput();
    return true;
}

double PixelsToMm(int pixels) {
    return pixels * 25.4 / MeasureDpi;
}

// Spans are half-open: To is the edge behind the last dark pixel. Pixels 94 to 1746 dark give From
// 94 * 25.4 / 1200 = 1.990 mm and To 1747 * 25.4 / 1200 = 36.978 mm.
std::vector<MmSpan> Runs(const std::vector<bool>& dark) {
    std::vector<MmSpan> runs;
    for (std::size_t i = 0; i < dark.size();) {
        if (!dark[i]) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < dark.size() && dark[end])
            ++end;
        runs.push_back({PixelsToMm(int(i)), PixelsToMm(int(end))});
        i = end;
    }
    return runs;
}

// A binary PGM (P5, 8 bits) as width, height and rows.
struct Greys {
    int Width = 0;
    int Height = 0;
    QByteArray Pixels;
};

std::optional<Greys> ReadPgm(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    // Header: "P5", width, height, maximum, each after white space.
    int field = 0;
    int values[3] = {};
    qsizetype at = 2;
    if (!data.startsWith("P5"))
        return std::nullopt;
    // A character that is no digit leaves a 0 and is not stepped over; counting the field still
    // ends the loop, and the check of the maximum then rejects the header.
    while (field < 3 && at < data.size()) {
        while (at < data.size() && QChar(data[at]).isSpace())
            ++at;
        int value = 0;
        while (at < data.size() && data[at] >= '0' && data[at] <= '9')
            value = value * 10 + (data[at++] - '0');
        values[field++] = value;
    }
    ++at; // the one white-space byte before the pixels
    Greys greys{values[0], values[1], data.mid(at)};
    // The exact size check is what lets later code index y * Width + x without testing the
    // buffer's length.
    if (values[2] != 255 || greys.Pixels.size() != qsizetype(greys.Width) * greys.Height)
        return std::nullopt;
    return greys;
}

} // namespace

QString PopplerMissing() {
    for (const char* tool : {"pdfimages", "pdftoppm"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QStringLiteral("%1 (poppler-utils) is not installed").arg(tool);
    return {};
}

std::vector<PdfImage> ListPdfImages(const QString& pdf) {
    QByteArray output;
    std::vector<PdfImage> images;
    if (!Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}, &output))
        return images;
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        bool isNumber = false;
        // Skips the heading, the dashed rule and blank lines: their first field is no number or
        // they have too few fields. Fields up to index 13 are read, hence 14.
        if (f.size() < 14 || (f[0].toInt(&isNumber), !isNumber))
            continue;
        images.push_back({f[0].toInt(), f[3].toInt(), f[4].toInt(), f[12].toInt(), f[13].toInt(),
                          f[10].toInt()});
    }
    return images;
}

std::optional<DarkLayout> MeasureDarkAreas(const QString& pdf, double widthMm, double heightMm) {
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("page"));
    const int width = int(widthMm / 25.4 * MeasureDpi);
    const int height = int(heightMm / 25.4 * MeasureDpi);
    if (!Run(QStringLiteral("pdftoppm"),
             {QStringLiteral("-r"), QString::number(MeasureDpi), QStringLiteral("-gray"),
              QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
              QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-x"), QStringLiteral("0"),
              QStringLiteral("-y"), QStringLiteral("0"), QStringLiteral("-W"),
              QString::number(width), QStringLiteral("-H"), QString::number(height), pdf, stem}))
        return std::nullopt;
    // With -singlefile pdftoppm adds no page number, so the name is just the stem and .pgm.
    std::optional<Greys> greys = ReadPgm(stem + QStringLiteral(".pgm"));
    if (!greys)
        return std::nullopt;

    // DarkAt outlives this function and may be copied, so the pixels are shared with it; the
    // temporary folder is gone by then.
    auto shared = std::make_shared<Greys>(std::move(*greys));
    std::vector<bool> darkColumns(std::size_t(shared->Width), false);
    std::vector<bool> darkRows(std::size_t(shared->Height), false);
    for (int y = 0; y < shared->Height; ++y) {
        // Plain char may be signed, which would make light values from 128 up negative and thus
        // dark.
        const auto* row = reinterpret_cast<const unsigned char*>(shared->Pixels.constData()) +
                          std::size_t(y) * std::size_t(shared->Width);
        for (int x = 0; x < shared->Width; ++x)
            if (row[x] < 128) {
                darkColumns[std::size_t(x)] = true;
                darkRows[std::size_t(y)] = true;
            }
    }
    DarkLayout layout;
    layout.Columns = Runs(darkColumns);
    layout.Rows = Runs(darkRows);
    layout.DarkAt = [shared](double xMm, double yMm) {
        const int x = int(xMm / 25.4 * MeasureDpi);
        const int y = int(yMm / 25.4 * MeasureDpi);
        if (x < 0 || y < 0 || x >= shared->Width || y >= shared->Height)
            return false;
        return static_cast<unsigned char>(shared->Pixels[qsizetype(y) * shared->Width + x]) < 128;
    };
    return layout;
}

} // namespace pix::test
