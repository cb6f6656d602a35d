// The shared BMP corpus: good files decode and match their reference
// rendering pixel for pixel, bad files are refused or partly decoded,
// questionable ones never crash. Also replays the fuzzing regressions.
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"
#include "tests/pelmora/DibTestSupport.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <gtest/gtest.h>
#include <iostream>

namespace pix {
namespace {

// One manifest line kept by bmpRows. The reference and its alternatives are paths relative to the
// corpus folder, like path itself, so a test must join them to corpusDir() before loading.
struct ManifestRow {
    QString path, expectation, reference;
    QStringList alternativeReferences; // "[alt refs: a.png, b.png]" in the note
};

// Reads the tab-separated manifest and keeps the BMP rows whose third column equals the
// expectation. A manifest that can't be opened gives an empty list, not an error, so each calling
// test asserts that the list isn't empty; without that its loop would pass having checked nothing.
std::vector<ManifestRow> bmpRows(const QString& expectation) {
    std::vector<ManifestRow> rows;
    QFile file(QDir(test::corpusDir()).filePath("MANIFEST.tsv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    QTextStream in(&file);
    in.readLine(); // column names
    static const QRegularExpression alt(QStringLiteral("\\[alt refs: ([^\\]]*)\\]"));
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split('\t');
        // The size test must come first, because it guards the indexing here and the reads of f[3]
        // and f[4] below. Short or blank lines are skipped silently.
        if (f.size() < 5 || f[1] != "BMP" || f[2] != expectation)
            continue;
        ManifestRow row{f[0], f[2], f[3], {}};
        const QRegularExpressionMatch m = alt.match(f[4]);
        if (m.hasMatch()) {
            // The note gives bare file names, which are looked up beside the main reference. With
            // reference "x/a.png" and note "[alt refs: b.png, c.png]" the row gets "x/b.png" and
            // "x/c.png"; trimmed() removes the blank after the comma.
            const QString folder = QFileInfo(f[3]).path();
            for (const QString& name : m.captured(1).split(',', Qt::SkipEmptyParts))
                row.alternativeReferences << folder + "/" + name.trimmed();
        }
        rows.push_back(row);
    }
    return rows;
}

// Returns a record the caller has to release, which is why the tests wrap the result in a DibOwner
// at once.
TDib open(const QString& corpusPath) {
    const QString full = QDir(test::corpusDir()).filePath(corpusPath);
    return OpenDib(full.toUtf8().constData(), 0, nullptr);
}

// Counts differing pixels (RGB only) between the decoded record and a reference.
long long differences(const QImage& got, const QImage& reference) {
    const QImage ref = reference.convertToFormat(QImage::Format_RGB32);
    long long count = 0;
    // The bounds come from the decoded image alone, so the reference must have the same size; both
    // callers compare sizes first. Rebuilding each colour with qRgb sets alpha to opaque on both
    // sides, so alpha never counts as a difference.
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            count += qRgb(qRed(got.pixel(x, y)), qGreen(got.pixel(x, y)), qBlue(got.pixel(x, y))) !=
                     qRgb(qRed(ref.pixel(x, y)), qGreen(ref.pixel(x, y)), qBlue(ref.pixel(x, y)));
    return count;
}

TEST(BmpCorpus, GoodFilesMatchTheirReferencePixelForPixel) {
    PIX_REQUIRE_CORPUS();
    const std::vector<ManifestRow> rows = bmpRows("good");
    ASSERT_FALSE(rows.empty());
    // Taken before any file is opened and compared after the loop. Each DibOwner is destroyed at
    // the end of its pass, so a higher count at the end means a record was left behind.
    const long live = LiveDibCount();
    for (const ManifestRow& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        DibOwner dib(open(row.path));
        ASSERT_TRUE(dib);
        const QImage got = test::dibToImage(dib.get());
        ASSERT_FALSE(got.isNull());
        // The first reference of the same size: a file with non-square pixels
        // lists a stretched viewer rendering first and the unstretched one after.
        QImage reference;
        for (const QString& ref : QStringList{row.reference} + row.alternativeReferences) {
            const QImage candidate(QDir(test::corpusDir()).filePath(ref));
            // For a 100x50 result, a 200x50 first reference is passed over and a 100x50
            // alternative is taken. A reference that fails to load has an empty size and can't
            // match, since got isn't null. If none fits, reference stays null and the assertion
            // below ends the test.
            if (candidate.size() == got.size()) {
                reference = candidate;
                break;
            }
        }
        ASSERT_FALSE(reference.isNull())
            << "no reference of size " << got.width() << "x" << got.height();
        EXPECT_EQ(differences(got, reference), 0);
    }
    EXPECT_EQ(LiveDibCount(), live);
}

TEST(BmpCorpus, BadFilesAreRefusedOrGiveAWellFormedImage) {
    PIX_REQUIRE_CORPUS();
    const std::vector<ManifestRow> rows = bmpRows("bad");
    ASSERT_FALSE(rows.empty());
    const long live = LiveDibCount();
    for (const ManifestRow& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        DibOwner dib(open(row.path));
        // Refusal and decoding both pass; the printed lines only record which one happened. A
        // decoded record must have positive dimensions, and since a negative biHeight marks
        // top-down rows, that form isn't accepted either.
        if (dib) {
            const BITMAPINFOHEADER& h = dib.get().Info->bmiHeader;
            EXPECT_GT(h.biWidth, 0);
            EXPECT_GT(h.biHeight, 0);
            std::cout << "[ info ] " << row.path.toStdString() << ": decoded " << h.biWidth << "x"
                      << h.biHeight << "x" << h.biBitCount << "\n";
        } else {
            std::cout << "[ info ] " << row.path.toStdString() << ": refused\n";
        }
    }
    EXPECT_EQ(LiveDibCount(), live);
}

TEST(BmpCorpus, QuestionableFilesNeverCrash) {
    PIX_REQUIRE_CORPUS();
    const std::vector<ManifestRow> rows = bmpRows("questionable");
    ASSERT_FALSE(rows.empty());
    const long live = LiveDibCount();
    for (const ManifestRow& row : rows) {
        DibOwner dib(open(row.path));
        std::string outcome = "refused";
        if (dib) {
            const QImage got = test::dibToImage(dib.get());
            outcome = "decoded";
            const QImage reference(QDir(test::corpusDir()).filePath(row.reference));
            // The comparison only changes the printed text, so a mismatch doesn't fail the test.
            // The size check is still needed, because differences() reads the reference at the
            // decoded image's coordinates.
            if (!reference.isNull() && reference.size() == got.size())
                outcome += differences(got, reference) == 0 ? ", matches its reference"
                                                            : ", differs from its reference";
        }
        std::cout << "[ info ] " << row.path.toStdString() << ": " << outcome << "\n";
    }
    EXPECT_EQ(LiveDibCount(), live);
}

// Inputs that once crashed, leaked or hung the reader (found by fuzzing or
// built by hand). Each must give no image or a well-formed one.
TEST(BmpRegressionFixtures, EveryFileOpensSafely) {
    const QDir folder(QDir(test::fixtureDir()).filePath("bmp"));
    // Files directly in the folder are picked up by listing, with no manifest, so a new regression
    // input only has to be placed there. Subfolders aren't searched.
    const QStringList files = folder.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty()) << folder.path().toStdString();
    const long live = LiveDibCount();
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        DibOwner dib(OpenDib(folder.filePath(name).toUtf8().constData(), 0, nullptr));
        if (dib) {
            EXPECT_GT(dib.get().Info->bmiHeader.biWidth, 0);
            EXPECT_GT(dib.get().Info->bmiHeader.biHeight, 0);
            EXPECT_FALSE(test::dibToImage(dib.get()).isNull());
        }
    }
    EXPECT_EQ(LiveDibCount(), live);
}

} // namespace
} // namespace pix
