// The command line read into the batch's options: good values taken, bad
// ones refused with a German message before any file is touched.
#include "batch/BatchOptions.h"

#include "editor/core/DocumentCatalogue.h"
#include "output/core/SheetArrangement.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pix {
namespace {

// Feeds argument lists to ParseBatchOptions and checks which of its three outcomes comes back:
// filled options, an error text, or a text together with the wish to exit at once. Parse puts the
// program's name in front of the arguments and passes 8, the number of jobs that holds when --jobs
// is absent. Its folder is the base for relative output and report paths, so the tests give it a
// fresh temporary one. The document and paper names are checked by walking the catalogue and the
// paper list themselves, so new entries are covered too.
ParsedOptions Parse(QStringList arguments, const QString& dir) {
    arguments.prepend(QStringLiteral("pixamund-batch"));
    return ParseBatchOptions(arguments, dir, 8);
}

TEST(BatchOptions, DefaultsAreTheEditorsFramingAtSixHundredDpiAsJpeg) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // No a.jpg exists in the folder: the parser takes file names without opening them and keeps
    // them as typed.
    const ParsedOptions parsed = Parse({QStringLiteral("a.jpg")}, dir.path());
    ASSERT_TRUE(parsed.Options) << parsed.Error.toStdString();
    const BatchOptions& o = *parsed.Options;
    EXPECT_EQ(o.Document, nullptr);
    EXPECT_EQ(o.Dpi, 600);
    EXPECT_EQ(o.FilterIndex, 6);
    EXPECT_EQ(o.Sheet, nullptr);
    EXPECT_FALSE(o.Online);
    EXPECT_TRUE(o.Align);
    EXPECT_TRUE(o.Checks);
    EXPECT_EQ(o.Framing.ZoomPercent, 100);
    EXPECT_EQ(o.Framing.OffsetXMm, 0.0);
    EXPECT_EQ(o.Framing.OffsetYMm, 0.0);
    EXPECT_EQ(o.OutDir, QDir(dir.path()).absolutePath());
    EXPECT_EQ(o.ReportFile,
              QDir(dir.path()).absoluteFilePath(QStringLiteral("pixamund-batch.csv")));
    EXPECT_EQ(o.Jobs, 8);
    EXPECT_EQ(o.Files, QStringList{QStringLiteral("a.jpg")});
}

TEST(BatchOptions, GoodValuesAreTaken) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder must exist before parsing, since a missing one is refused.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("out")));
    // The spellings are loose on purpose: us-visa is found as US-visa, PNG in capitals is taken,
    // and an offset may have a decimal comma or a point. "-2,5" also begins with a dash and must
    // still be read as the value of --offset-x. --no-align is needed here, because zoom and
    // offsets are refused without it.
    const ParsedOptions parsed = Parse(
        {QStringLiteral("--document"), QStringLiteral("us-visa"),    QStringLiteral("--dpi"),
         QStringLiteral("300"),        QStringLiteral("--format"),   QStringLiteral("PNG"),
         QStringLiteral("--sheet"),    QStringLiteral("4x6in"),      QStringLiteral("--no-align"),
         QStringLiteral("--zoom"),     QStringLiteral("150"),        QStringLiteral("--offset-x"),
         QStringLiteral("-2,5"),       QStringLiteral("--offset-y"), QStringLiteral("1.25"),
         QStringLiteral("--out"),      QStringLiteral("out"),        QStringLiteral("--report"),
         QStringLiteral("r.csv"),      QStringLiteral("--jobs"),     QStringLiteral("2"),
         QStringLiteral("a.jpg"),      QStringLiteral("b.png")},
        dir.path());
    ASSERT_TRUE(parsed.Options) << parsed.Error.toStdString();
    const BatchOptions& o = *parsed.Options;
    ASSERT_NE(o.Document, nullptr);
    EXPECT_EQ(DocumentKey(*o.Document), QStringLiteral("US-visa"));
    EXPECT_EQ(o.Dpi, 300);
    EXPECT_EQ(o.FilterIndex, 13);
    ASSERT_NE(o.Sheet, nullptr);
    EXPECT_STREQ(o.Sheet->Name, "4 × 6 in");
    EXPECT_FALSE(o.Align);
    EXPECT_EQ(o.Framing.ZoomPercent, 150);
    EXPECT_DOUBLE_EQ(o.Framing.OffsetXMm, -2.5);
    EXPECT_DOUBLE_EQ(o.Framing.OffsetYMm, 1.25);
    EXPECT_EQ(o.OutDir, QDir(dir.path()).absoluteFilePath(QStringLiteral("out")));
    EXPECT_EQ(o.ReportFile, QDir(dir.path()).absoluteFilePath(QStringLiteral("r.csv")));
    EXPECT_EQ(o.Jobs, 2);
    EXPECT_EQ(o.Files.size(), 2);
}

TEST(BatchOptions, EveryDocumentKeyIsUniqueAndFound) {
    const DocumentCatalogueResult& loaded = BuiltInDocumentCatalogue();
    ASSERT_TRUE(loaded.Catalogue) << loaded.Error.toStdString();
    // A document is chosen by its key, so two rules with the same key could not be told apart on
    // the command line.
    QSet<QString> keys;
    for (const DocumentRule& rule : loaded.Catalogue->Rules) {
        const QString key = DocumentKey(rule);
        EXPECT_FALSE(keys.contains(key)) << key.toStdString();
        keys.insert(key);
        EXPECT_TRUE(DocumentList().contains(key));
    }
    // With an empty catalogue the loop would check nothing and pass; this known key rules that
    // out.
    EXPECT_TRUE(keys.contains(QStringLiteral("DE-passport")));
}

TEST(BatchOptions, EveryPaperAndFormatByItsName) {
    for (const PaperSize& paper : PhotoPapers()) {
        QTemporaryDir dir;
        const ParsedOptions parsed = Parse(
            {QStringLiteral("--sheet"), PaperKey(paper), QStringLiteral("a.jpg")}, dir.path());
        ASSERT_TRUE(parsed.Options) << PaperKey(paper).toStdString();
        // Addresses are compared: the option has to point at the entry in the paper list itself,
        // not at a copy, which is why the loop takes each paper by reference.
        EXPECT_EQ(parsed.Options->Sheet, &paper);
    }
    QStringList keys;
    for (const PaperSize& paper : PhotoPapers())
        keys << PaperKey(paper);
    // The order counts as well. The message for an unknown paper lists the same keys in the same
    // order, so a new paper changes both this list and that row of the table below.
    EXPECT_EQ(keys, (QStringList{"10x15", "9x13", "13x18", "4x6in", "5x7in", "A6", "A5", "A4"}));
    // The entry is found from a bare ending, from one with a dot, or from the whole filter text.
    // It is the number kept as FilterIndex, 6 for JPEG and 13 for PNG. A format that cannot be
    // written gives no entry, and --format then reports it as unknown.
    EXPECT_EQ(SaveFilterEntry(QStringLiteral("jpg")), 6);
    EXPECT_EQ(SaveFilterEntry(QStringLiteral(".tif")), 11);
    EXPECT_EQ(SaveFilterEntry(QStringLiteral("bmp")), 1);
    EXPECT_EQ(SaveFilterEntry(QStringLiteral("pdf")), 14);
    EXPECT_EQ(SaveFilterEntry(QStringLiteral("PNG-Bild (*.png)")), 13);
    EXPECT_EQ(SaveFilterEntry(QStringLiteral("webp")), std::nullopt); // read only
}

// One refused command line. Name becomes part of the test's name, so it must be unique and hold no
// spaces; Arguments leaves out the program's name; Message is the complete expected text.
struct BadCommandLine {
    const char* Name;
    QStringList Arguments;
    const char* Message;
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of
// BadCommandLine; a failure then shows the row's name instead of its raw bytes.
void PrintTo(const BadCommandLine& c, std::ostream* os) {
    *os << c.Name;
}

class BatchOptionsRefused : public ::testing::TestWithParam<BadCommandLine> {};

TEST_P(BatchOptionsRefused, WithAGermanMessage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ParsedOptions parsed = Parse(GetParam().Arguments, dir.path());
    EXPECT_FALSE(parsed.Options);
    // ExitAtOnce belongs to the list and the help; a refusal must not look like one of them.
    EXPECT_FALSE(parsed.ExitAtOnce);
    EXPECT_EQ(parsed.Error.toStdString(), GetParam().Message);
}

// Numbers are tried just outside their range: 0 and 4801 for 1 to 4800 dpi, 9 for a zoom from 10
// percent, 0 for at least one job. Each row should break one rule only, so the zoom and offset
// rows carry --no-align; without it the message about the forbidden combination could come
// instead. A new row needs the same care.
INSTANTIATE_TEST_SUITE_P(
    Table, BatchOptionsRefused,
    ::testing::Values(
        BadCommandLine{"NoFiles", {}, "Keine Bilddateien angegeben."},
        BadCommandLine{
            "DpiZero", {"--dpi", "0", "a.jpg"}, "Ungültige Auflösung: 0 (1 bis 4800 dpi)"},
        BadCommandLine{
            "DpiTooHigh", {"--dpi", "4801", "a.jpg"}, "Ungültige Auflösung: 4801 (1 bis 4800 dpi)"},
        BadCommandLine{"DpiNoNumber",
                       {"--dpi", "viele", "a.jpg"},
                       "Ungültige Auflösung: viele (1 bis 4800 dpi)"},
        BadCommandLine{"UnknownDocument",
                       {"--document", "XY-passport", "a.jpg"},
                       "Unbekanntes Dokument: XY-passport (Liste: --list-documents)"},
        BadCommandLine{
            "ReadOnlyFormat", {"--format", "webp", "a.jpg"}, "Unbekanntes Dateiformat: webp"},
        BadCommandLine{"UnknownPaper",
                       {"--sheet", "A3", "a.jpg"},
                       "Unbekanntes Fotopapier: A3 (10x15, 9x13, 13x18, 4x6in, 5x7in, A6, A5, A4)"},
        BadCommandLine{"ZoomTooSmall",
                       {"--no-align", "--zoom", "9", "a.jpg"},
                       "Ungültige Vergrößerung: 9 (10 bis 1000 Prozent)"},
        BadCommandLine{"OffsetNoNumber",
                       {"--no-align", "--offset-x", "links", "a.jpg"},
                       "Ungültiger Versatz: links mm"},
        BadCommandLine{"FramingWithAlignment",
                       {"--zoom", "120", "a.jpg"},
                       "--zoom, --offset-x und --offset-y gelten nur mit --no-align."},
        BadCommandLine{"NoChecksWithAlignment",
                       {"--no-checks", "a.jpg"},
                       "--no-checks geht nur mit --no-align."},
        BadCommandLine{"OnlineWithFormat",
                       {"--online", "--format", "png", "a.jpg"},
                       "--online schreibt immer JPEG; --format gilt dann nicht."},
        BadCommandLine{"JobsZero",
                       {"--jobs", "0", "a.jpg"},
                       "Ungültige Anzahl gleichzeitiger Dateien: 0 (1 bis 256)"},
        BadCommandLine{"UnknownOption", {"--schnell", "a.jpg"}, "Unbekannte Option: schnell"},
        BadCommandLine{"ReportOverInput",
                       {"--report", "a.jpg", "a.jpg"},
                       "Der Bericht würde die Eingabe a.jpg überschreiben."}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(BatchOptions, MissingOutDirIsNamed) {
    QTemporaryDir dir;
    // The message names the absolute path, so it shows which base folder the relative name was
    // joined to.
    const ParsedOptions parsed = Parse({"--out", "fehlt", "a.jpg"}, dir.path());
    EXPECT_EQ(parsed.Error, QStringLiteral("Zielordner nicht gefunden: ") +
                                QDir(dir.path()).absoluteFilePath(QStringLiteral("fehlt")));
}

TEST(BatchOptions, ListAndHelpExitAtOnce) {
    QTemporaryDir dir;
    // No picture is named, yet there is no complaint about missing files: the list and the help
    // are answered before that rule applies.
    const ParsedOptions list = Parse({QStringLiteral("--list-documents")}, dir.path());
    EXPECT_TRUE(list.ExitAtOnce);
    EXPECT_TRUE(list.Text.contains(QStringLiteral("DE-passport")));
    EXPECT_TRUE(list.Text.contains(QStringLiteral("Deutschland – Reisepass")));
    const ParsedOptions help = Parse({QStringLiteral("--help")}, dir.path());
    EXPECT_TRUE(help.ExitAtOnce);
    EXPECT_TRUE(help.Text.contains(QStringLiteral("--no-align")));
}

} // namespace
} // namespace pix
