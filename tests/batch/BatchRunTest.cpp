// The real program over small sets of files: what it writes, the report,
// the lines and the exit code.
#include "batch/BatchReport.h"
#include "editor/core/MmToPixels.h"
#include "imaging/Pelmora.h"
#include "output/core/OnlinePhotoRule.h"
#include "output/core/SheetLayout.h"
#include "platform/pelmora/DibOwner.h"
#include "tests/batch/BatchTestFiles.h"
#include "tests/editor/FacePhotos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace pix {
namespace {

// Gives each test a temporary folder of its own, which is also the program's working directory. A
// relative name among the arguments and the same name passed to In() therefore mean the same file.
// GoogleTest builds a new fixture for each test, so no output or report carries over from one test
// to the next.
class BatchRun : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString In(const QString& name) const { return QDir(dir_.path()).absoluteFilePath(name); }
    test::BatchOutcome Run(const QStringList& arguments) const {
        test::BatchOutcome outcome = test::RunBatchProgram(dir_.path(), arguments);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns one. A run that timed out still comes back, with exit
        // code -1.
        EXPECT_TRUE(outcome.Finished) << "pixamund-batch did not end within its time limit";
        return outcome;
    }
    // The first opencv-doc portrait, linked into the test's folder under a
    // short name (read in place through the link); empty when not installed.
    QString Portrait() const {
        // front() needs a list with at least one entry; whether that file is installed is checked
        // just after.
        const QString source = test::MarkedPortraits().front().Path;
        if (!QFileInfo::exists(source))
            return {};
        const QString link = In(QStringLiteral("portrait.jpg"));
        // REQUIRE_PORTRAIT already calls this once, so a later call in the same test finds the
        // link and keeps it.
        if (!QFileInfo::exists(link))
            QFile::link(source, link);
        return link;
    }
    DibOwner Open(const QString& name) const {
        return DibOwner(OpenDib(In(name).toUtf8().constData(), 0, nullptr));
    }
    QByteArray Bytes(const QString& name) const {
        QFile file(In(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, which has
// to be the test body. It also has a side effect the tests rely on: calling Portrait() puts
// portrait.jpg into the folder, and the runs then name that file.
#define REQUIRE_PORTRAIT()                                                                         \
    if (Portrait().isEmpty())                                                                      \
    GTEST_SKIP() << "opencv-doc portrait not installed (package opencv-doc)"

TEST_F(BatchRun, ABadFileIsListedAndSkippedAndTheRunEndsWithTwo) {
    REQUIRE_PORTRAIT();
    ASSERT_TRUE(test::WriteNotAnImage(In(QStringLiteral("broken.jpg"))));
    ASSERT_TRUE(test::WriteFacelessPicture(In(QStringLiteral("bands.jpg"))));
    // Three jobs for three files let them finish in any order. The bad file comes first, so the
    // portrait's result also shows that an error does not end the run.
    const test::BatchOutcome run = Run({"--jobs", "3", "broken.jpg", "portrait.jpg", "bands.jpg"});
    EXPECT_EQ(run.ExitCode, 2) << run.Stdout.toStdString() << run.Stderr.toStdString();
    // One line per file, in whatever order they finished.
    const QStringList lines = run.Stdout.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << run.Stdout.toStdString();
    EXPECT_TRUE(lines.contains(
        QStringLiteral("Fehler   broken.jpg: Das Bild konnte nicht geladen werden!")));
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "Fehler   bands.jpg: Im Bild wurde kein Gesicht gefunden. Kein Foto gespeichert.")));

    const QList<QStringList> rows = test::ReadCsv(In(QStringLiteral("pixamund-batch.csv")));
    // The header and one row for each of the three inputs, failed ones included.
    ASSERT_EQ(rows.size(), 4);
    QStringList header{"file", "output", "sheet", "status"};
    for (const QString& key : CheckColumnKeys())
        header << key << key + QStringLiteral("_verdict");
    header << QStringLiteral("message");
    EXPECT_EQ(rows[0], header);
    // 4 leading columns, 11 checks with a value and a verdict each, and the message make 27. Check
    // k, counted from 0, has its value at 4 + 2k and its verdict at 5 + 2k, so face_height is at 4
    // and the verdict of the last check, k = 10, at 25.
    EXPECT_EQ(header.size(), 4 + 2 * 11 + 1);
    EXPECT_EQ(header[4], QStringLiteral("face_height"));
    EXPECT_EQ(header[25], QStringLiteral("light_verdict"));
    for (const QStringList& row : rows)
        EXPECT_EQ(row.size(), header.size());
    // In the order given, not the order finished.
    EXPECT_EQ(rows[1][0], QStringLiteral("broken.jpg"));
    EXPECT_EQ(rows[1][3], QStringLiteral("error"));
    EXPECT_EQ(rows[1].last(), QStringLiteral("Das Bild konnte nicht geladen werden!"));
    EXPECT_EQ(rows[2][0], QStringLiteral("portrait.jpg"));
    // Whether the portrait passes or only warns is left open; it just must not fail.
    EXPECT_NE(rows[2][3], QStringLiteral("error"));
    // The file column repeats the name as it was given, while the output column holds the absolute
    // path.
    EXPECT_EQ(rows[2][1], In(QStringLiteral("portrait_35x45.jpg")));
    EXPECT_TRUE(rows[2][4].endsWith(QStringLiteral(" mm"))); // the face height's value
    EXPECT_TRUE(rows[2][5] == QStringLiteral("ok") || rows[2][5] == QStringLiteral("warn"));
    EXPECT_EQ(rows[3][0], QStringLiteral("bands.jpg"));
    EXPECT_EQ(rows[3][3], QStringLiteral("error"));
    // A failed input must leave no photo behind, not even an empty one.
    EXPECT_FALSE(QFileInfo::exists(In(QStringLiteral("broken_35x45.jpg"))));
    EXPECT_FALSE(QFileInfo::exists(In(QStringLiteral("bands_35x45.jpg"))));

    const DibOwner photo = Open(QStringLiteral("portrait_35x45.jpg"));
    ASSERT_TRUE(photo);
    EXPECT_EQ(DibWidth(photo.get()), MmToPixels(35, 600)); // 826: truncated, never rounded
    // 45 / 25.4 * 600 is 1062.99, so truncation gives 1062 where rounding would give 1063.
    EXPECT_EQ(DibHeight(photo.get()), MmToPixels(45, 600));
}

TEST_F(BatchRun, ExitCodeIsZeroWhenAllPassAndOneWhenSomeWarn) {
    ASSERT_TRUE(test::WriteFacelessPicture(In(QStringLiteral("bands.jpg"))));
    // Without alignment no face is needed to frame the photo, and without checks nothing can warn,
    // so even a faceless picture ends with 0.
    const test::BatchOutcome unchecked = Run({"--no-align", "--no-checks", "bands.jpg"});
    EXPECT_EQ(unchecked.ExitCode, 0) << unchecked.Stdout.toStdString();
    EXPECT_TRUE(QFileInfo::exists(In(QStringLiteral("bands_35x45.jpg"))));
    // The framing given, the face searched for the checks: none found warns.
    const test::BatchOutcome checked = Run({"--no-align", "bands.jpg"});
    EXPECT_EQ(checked.ExitCode, 1) << checked.Stdout.toStdString();
    EXPECT_TRUE(checked.Stdout.contains(QStringLiteral("Im Bild wurde kein Gesicht gefunden.")));
    // Both runs use the same folder and the default report name. Two rows, the header and one
    // file, show that the second run did not append to a report of the first.
    const QList<QStringList> rows = test::ReadCsv(In(QStringLiteral("pixamund-batch.csv")));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1][3], QStringLiteral("warn"));
}

TEST_F(BatchRun, AnOutputNeverReplacesAnInputButReplacesAnOldOutput) {
    ASSERT_TRUE(test::WriteFacelessPicture(In(QStringLiteral("a.jpg"))));
    ASSERT_TRUE(test::WriteFacelessPicture(In(QStringLiteral("a_35x45.jpg"))));
    const QByteArray before = Bytes(QStringLiteral("a_35x45.jpg"));
    // The output for a.jpg would be a_35x45.jpg, which is itself the second input. Only a.jpg
    // fails for that; the second input is still processed and gets the suffix once more.
    const test::BatchOutcome run = Run({"--no-align", "--no-checks", "a.jpg", "a_35x45.jpg"});
    EXPECT_EQ(run.ExitCode, 2) << run.Stdout.toStdString();
    EXPECT_TRUE(run.Stdout.contains(QStringLiteral("würde eine Eingabe überschreiben")));
    // Comparing the bytes also catches an input that was written again as a valid picture.
    EXPECT_EQ(Bytes(QStringLiteral("a_35x45.jpg")), before);
    EXPECT_TRUE(QFileInfo::exists(In(QStringLiteral("a_35x45_35x45.jpg"))));

    // An earlier output (not an input) is replaced whole.
    ASSERT_TRUE(test::WriteNotAnImage(In(QStringLiteral("b_35x45.jpg"))));
    ASSERT_TRUE(QFile::copy(In(QStringLiteral("a.jpg")), In(QStringLiteral("b.jpg"))));
    EXPECT_EQ(Run({"--no-align", "--no-checks", "b.jpg"}).ExitCode, 0);
    // The old file held only text, so it can be opened as a picture only if the run really
    // replaced it.
    EXPECT_TRUE(Open(QStringLiteral("b_35x45.jpg")));
}

TEST_F(BatchRun, OnlineFileMeetsTheDocumentsPixelsAndSizeLimit) {
    REQUIRE_PORTRAIT();
    const test::BatchOutcome run = Run({"--document", "US-visa", "--online", "portrait.jpg"});
    // Exit code 1 is accepted, since a warning about the portrait still leaves a file to measure.
    ASSERT_NE(run.ExitCode, 2) << run.Stdout.toStdString();
    const std::optional<OnlinePhotoRule> rule =
        OnlinePhotoRuleFor(QStringLiteral("US"), QStringLiteral("visa"));
    ASSERT_TRUE(rule);
    // With a document chosen, the suffix is the document's name instead of the size in
    // millimetres.
    const DibOwner photo = Open(QStringLiteral("portrait_US-visa.jpg"));
    ASSERT_TRUE(photo);
    EXPECT_GE(DibWidth(photo.get()), rule->minW);
    EXPECT_GE(DibHeight(photo.get()), rule->minH);
    EXPECT_LE(DibWidth(photo.get()), rule->maxW);
    EXPECT_LE(DibHeight(photo.get()), rule->maxH);
    const qint64 size = QFileInfo(In(QStringLiteral("portrait_US-visa.jpg"))).size();
    EXPECT_GT(size, 0);
    EXPECT_LE(size, rule->maxBytes);
    EXPECT_LE(size, 240 * 1000); // the rules' 240 KB, read as 1000 bytes a KB
}

TEST_F(BatchRun, SheetHoldsEveryCopyOfThePhoto) {
    ASSERT_TRUE(test::WriteFacelessPicture(In(QStringLiteral("bands.jpg"))));
    // PNG keeps the pixels exactly, so photo and sheet can be compared for equality; JPEG losses
    // would differ between the two files. The low resolution keeps the pictures small.
    const test::BatchOutcome run = Run({"--no-align", "--no-checks", "--dpi", "100", "--format",
                                        "png", "--sheet", "10x15", "bands.jpg"});
    ASSERT_EQ(run.ExitCode, 0) << run.Stdout.toStdString();
    const DibOwner photo = Open(QStringLiteral("bands_35x45.png"));
    const DibOwner sheet = Open(QStringLiteral("bands_35x45_10x15.png"));
    ASSERT_TRUE(photo);
    ASSERT_TRUE(sheet);
    const SheetPixels layout = SheetPixelsAt(SheetMm{100.0, 150.0, 2.0, 2.0}, 35, 45, 100);
    ASSERT_EQ(DibWidth(sheet.get()), layout.W);
    ASSERT_EQ(DibHeight(sheet.get()), layout.H);
    ASSERT_EQ(DibWidth(photo.get()), layout.w);
    // Takes y from the top, while getpixel is given rows counted from the bottom: in a picture 10
    // rows high, y = 0 reads row 9.
    const auto at = [](const TDib& dib, std::int64_t x, std::int64_t y) {
        return getpixel(dib, int(x), DibHeight(dib) - 1 - int(y));
    };
    // Every place holds the photo, pixel for pixel: 2 across, 3 down.
    int copies = 0;
    ForEachCopy(layout, PixelBox{0, 0, layout.W, layout.H}, [&](std::int64_t x, std::int64_t y) {
        ++copies;
        int differing = 0;
        // Looks at every third pixel in both directions, about one in nine, and counts the
        // differences so that a bad copy gives one failure and not thousands.
        for (std::int64_t py = 0; py < layout.h; py += 3)
            for (std::int64_t px = 0; px < layout.w; px += 3)
                differing += at(sheet.get(), x + px, y + py) != at(photo.get(), px, py);
        EXPECT_EQ(differing, 0) << "copy at " << x << ", " << y;
    });
    // The count matters by itself: if no place were visited, the comparisons above would never run
    // and nothing would fail.
    EXPECT_EQ(copies, 6);
    EXPECT_EQ(at(sheet.get(), layout.W - 1, layout.H - 1), 0xFFFFFFu); // white outside
}

TEST_F(BatchRun, PdfIsOnePageOfThePhotosSize) {
    ASSERT_TRUE(test::WriteFacelessPicture(In(QStringLiteral("bands.jpg"))));
    const test::BatchOutcome run =
        Run({"--no-align", "--no-checks", "--format", "pdf", "bands.jpg"});
    ASSERT_EQ(run.ExitCode, 0) << run.Stdout.toStdString();
    // Latin-1 turns each byte into one character, so the binary parts of the PDF cannot upset the
    // search.
    const QString text = QString::fromLatin1(Bytes(QStringLiteral("bands_35x45.pdf")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("%PDF-")));
    // The last character class keeps out the page tree node, whose type is /Pages.
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("/Type /Page[^s]"))), 1);
    const QRegularExpressionMatch box =
        QRegularExpression(QStringLiteral(R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])")).match(text);
    ASSERT_TRUE(box.hasMatch()) << text.left(400).toStdString();
    // PDF lengths are in points, 72 to the inch: 35 mm is 99.21 points and 45 mm is 127.56.
    EXPECT_NEAR(box.captured(1).toDouble(), 35.0 / 25.4 * 72.0, 0.05);
    EXPECT_NEAR(box.captured(2).toDouble(), 45.0 / 25.4 * 72.0, 0.05);
}

TEST_F(BatchRun, SpeaksEnglishWhenTheLocaleAsks) {
    ASSERT_TRUE(test::WriteNotAnImage(In(QStringLiteral("broken.jpg"))));
    // Called directly because Run() takes no language, so these runs check Finished themselves. A
    // wrong option is reported on stderr after the program's name, whereas a bad file gets its
    // line on stdout.
    const test::BatchOutcome bad =
        test::RunBatchProgram(dir_.path(), {"--dpi", "0", "broken.jpg"}, 60000, "en");
    ASSERT_TRUE(bad.Finished);
    EXPECT_EQ(bad.ExitCode, 2);
    EXPECT_EQ(bad.Stderr.trimmed(),
              QStringLiteral("pixamund-batch: Invalid resolution: 0 (1 to 4800 dpi)"));
    const test::BatchOutcome run = test::RunBatchProgram(dir_.path(), {"broken.jpg"}, 60000, "en");
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Stdout.trimmed(),
              QStringLiteral("error    broken.jpg: The image could not be loaded!"));
    // The report's columns and status words stay the same in every language.
    const QList<QStringList> rows = test::ReadCsv(In(QStringLiteral("pixamund-batch.csv")));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][3], QStringLiteral("status"));
    EXPECT_EQ(rows[1][3], QStringLiteral("error"));
}

TEST_F(BatchRun, AnUnwritableFolderLeavesNoPartialFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, who may write into any folder; the failing write "
                        "itself is covered by BatchJob.FullDiskLeavesNoFileAndSaysWhy";
    ASSERT_TRUE(test::WriteFacelessPicture(In(QStringLiteral("bands.jpg"))));
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("locked")));
    const QString locked = In(QStringLiteral("locked"));
    // Read and execute without write: the folder can be entered and listed, but no file can be
    // created in it.
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    const test::BatchOutcome run =
        Run({"--no-align", "--no-checks", "--out", "locked", "--report", "r.csv", "bands.jpg"});
    EXPECT_EQ(run.ExitCode, 2);
    // Hidden files are listed too, so a temporary file with a leading dot would also be found.
    EXPECT_TRUE(QDir(locked).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // Deleting a file needs write permission on its folder, so this lets the temporary folder be
    // cleared even if something was left inside. The checks above are EXPECTs so that this line is
    // still reached when they fail.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
} // namespace pix
