// Shared by the tests of the library-backed formats (GIF, TIFF, JPEG 2000,
// WebP, HEIF) and of hostile JPEG and PNG files: opening bytes through OpenDib
// while watching allocations, saving through SaveDib, and running Debian's
// independent tools.
#pragma once

#include "platform/pelmora/TDib.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstddef>
#include <gtest/gtest.h>
#include <string>

namespace pix::test {

// Anything larger counts as a large allocation for a refused file.
constexpr std::size_t kLargeAllocation = std::size_t{64} << 20;

struct OpenOutcome {
    bool image = false;
    QImage pixels; // RGB888 when image
    long liveChange = 0;
    std::size_t largestRequest = 0;
    std::size_t totalRequested = 0;
    std::size_t peakGrowth = 0;
};

class FormatFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }

    // Writes the bytes to a file and opens it with OpenDib.
    OpenOutcome openBytes(const QByteArray& bytes, const QString& name = "bild.bin");
    OpenOutcome openPath(const QString& file);

    // Refused with no image, no leaked record and nothing large allocated.
    void expectRefusedCheaply(const char* what, const QByteArray& bytes);

    // Saves the image with the 1-based save filter entry at dpi.
    bool save(const QImage& rgb, const QString& file, int filterIndex, int dpi,
              std::string* message = nullptr);

    QTemporaryDir dir_;
};

QByteArray readAll(const QString& file);

// Standard output of a program; empty and a skip message in `why` when it cannot run.
QString runTool(const QString& program, const QStringList& arguments, QString* why = nullptr);

// A test picture with sharp edges and every colour exactly reproducible
// through an 8-bit palette: `colours` colours in vertical stripes and blocks.
QImage fewColours(int width, int height, int colours);

} // namespace pix::test
