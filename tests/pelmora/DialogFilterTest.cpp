// The file-dialog filters and the helper that reads them.
#include "platform/pelmora/DialogFilter.h"

#include "platform/pelmora/Pelmora2.h"

#include <gtest/gtest.h>
#include <set>

namespace pix {
namespace {

// Runs the two filter strings through ParseDialogFilter, which turns them into descriptions with
// pattern lists, and DialogFilterExtension, which gives the extension for an entry number counted
// from 1. A filter is a row of fields parted by "|", description and patterns in turn, with ";"
// between patterns. The real filters are checked for structure first and as whole texts at the
// end, while short hand-written strings in between pin down the edge cases of both helpers. The
// expected descriptions are German, so the tests count on no translation being active.
TEST(SaveFilter, HasFourteenEntriesInTheFixedOrder) {
    const std::vector<DialogFilterEntry> entries = ParseDialogFilter(GetDIBSaveFilter());
    const char* const extensions[] = {".bmp", ".dib", ".gif", ".iff", ".jif", ".jpg", ".lbm",
                                      ".pcx", ".rle", ".tga", ".tif", ".jp2", ".png", ".pdf"};
    // Stops the test on a wrong count, because the loop and the checks after it index entries up
    // to 13.
    ASSERT_EQ(entries.size(), 14u);
    // The loop counts from 1 as DialogFilterExtension does, so i = 12 belongs to index 11 in both
    // lists, ".jp2".
    for (int i = 1; i <= 14; ++i) {
        SCOPED_TRACE(i);
        const std::string ext = extensions[i - 1];
        EXPECT_EQ(DialogFilterExtension(GetDIBSaveFilter(), i), ext);
        const DialogFilterEntry& e = entries[std::size_t(i) - 1];
        // One pattern per entry, so the number of the chosen entry settles the extension.
        EXPECT_EQ(e.patterns, std::vector<std::string>{"*" + ext});
        EXPECT_NE(e.description.find("(*" + ext + ")"), std::string::npos) << e.description;
    }
    EXPECT_EQ(entries[0].description, "Windows Bitmap (*.bmp)");
    EXPECT_EQ(entries[13].description, "PDF-Dokument (*.pdf)");
    // 0 and 15 lie just outside 1 to 14 and give an empty string.
    EXPECT_EQ(DialogFilterExtension(GetDIBSaveFilter(), 0), "");
    EXPECT_EQ(DialogFilterExtension(GetDIBSaveFilter(), 15), "");
}

TEST(OpenFilter, ListsOnlyWhatOpenDibReadsAllImagesFirst) {
    const std::vector<DialogFilterEntry> entries = ParseDialogFilter(GetDIBOpenFilter());
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0].description, "Alle Bilder");
    // This is an upper bound: a pattern outside the set fails the test, but a pattern missing from
    // the filter does not.
    const std::set<std::string> readable = {
        "*.bmp", "*.dib", "*.rle", "*.jpg", "*.jpeg", "*.jpe",  "*.jif",  "*.jfif",
        "*.png", "*.pcx", "*.tga", "*.iff", "*.lbm",  "*.gif",  "*.tif",  "*.tiff",
        "*.jp2", "*.j2k", "*.j2c", "*.jpc", "*.webp", "*.heic", "*.heif", "*.avif"};
    // The loop below visits entry 0 too. There the lookup in this set is bound to succeed, and the
    // check against the readable set is the one that counts.
    std::set<std::string> all(entries[0].patterns.begin(), entries[0].patterns.end());
    for (const DialogFilterEntry& e : entries)
        for (const std::string& p : e.patterns) {
            EXPECT_TRUE(readable.count(p)) << p;
            EXPECT_TRUE(all.count(p)) << p << " missing from \"Alle Bilder\"";
        }
    for (const char* p : {"*.bmp", "*.jpg", "*.png"})
        EXPECT_TRUE(all.count(p)) << p;
}

TEST(DialogFilterParse, SplitsEntriesAndPatterns) {
    struct Case {
        const char* text;
        std::vector<DialogFilterEntry> entries;
    };
    // A description with no field after it gives no entry, but an empty pattern field, as in
    // "Leer||", gives an entry with an empty list. Empty pieces around ";" vanish, so ";*.b;"
    // yields just "*.b".
    const Case cases[] = {
        {"", {}},
        {"Bilder|*.a;*.b|Text|*.txt", {{"Bilder", {"*.a", "*.b"}}, {"Text", {"*.txt"}}}},
        {"Ohne Muster", {}},
        {"A|*.a|Rest ohne Muster", {{"A", {"*.a"}}}},
        {"Leer||B|;*.b;", {{"Leer", {}}, {"B", {"*.b"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<DialogFilterEntry> got = ParseDialogFilter(c.text);
        // Guards the indexing of c.entries below; a failure here also ends the test, so later
        // cases do not run.
        ASSERT_EQ(got.size(), c.entries.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].description, c.entries[i].description);
            EXPECT_EQ(got[i].patterns, c.entries[i].patterns);
        }
    }
}

TEST(DialogFilterParse, ExtensionOnlyForPatternsThatNameOne) {
    // Only entry 3 names an extension, taken from the last dot: ".gz", not ".tar.gz". The others
    // have a wildcard after the dot, no dot, no pattern, or nothing behind the dot.
    const char* filter = "Alle|*.*|Jede|*|Tar|*.tar.gz|Leer||Punkt|*.|Foto|foto?.jp*";
    EXPECT_EQ(DialogFilterExtension(filter, 1), "");
    EXPECT_EQ(DialogFilterExtension(filter, 2), "");
    EXPECT_EQ(DialogFilterExtension(filter, 3), ".gz");
    EXPECT_EQ(DialogFilterExtension(filter, 4), "");
    EXPECT_EQ(DialogFilterExtension(filter, 5), "");
    EXPECT_EQ(DialogFilterExtension(filter, 6), "");
    EXPECT_EQ(DialogFilterExtension(filter, -1), "");
}

// Without a translation the filters are the German texts, byte for byte.
TEST(DialogFilterTexts, AreTheGermanTextsWithoutATranslation) {
    // The order inside "Alle Bilder" is fixed as well and differs from that of the single entries.
    EXPECT_STREQ(GetDIBOpenFilter(),
                 "Alle Bilder|*.bmp;*.dib;*.rle;*.jpg;*.jpeg;*.jpe;*.jif;*.jfif;*.png"
                 ";*.gif;*.tif;*.tiff;*.jp2;*.j2k;*.j2c;*.jpc"
                 ";*.webp;*.heic;*.heif;*.avif"
                 ";*.pcx;*.tga;*.iff;*.lbm"
                 "|Windows Bitmap (*.bmp;*.dib;*.rle)|*.bmp;*.dib;*.rle"
                 "|JPEG-Bild (*.jpg;*.jpeg;*.jpe;*.jif;*.jfif)|*.jpg;*.jpeg;*.jpe;*.jif;*.jfif"
                 "|PNG-Bild (*.png)|*.png"
                 "|GIF-Bild (*.gif)|*.gif"
                 "|TIFF-Bild (*.tif;*.tiff)|*.tif;*.tiff"
                 "|JPEG-2000-Bild (*.jp2;*.j2k;*.j2c;*.jpc)|*.jp2;*.j2k;*.j2c;*.jpc"
                 "|WebP-Bild (*.webp)|*.webp"
                 "|HEIF-Bild (*.heic;*.heif;*.avif)|*.heic;*.heif;*.avif"
                 "|PCX-Bild (*.pcx)|*.pcx"
                 "|TGA-Bild (*.tga)|*.tga"
                 "|IFF-Bild (*.iff;*.lbm)|*.iff;*.lbm");
    // The comparison is bytewise, so the umlaut must have the same encoding here as in the
    // returned text.
    EXPECT_STREQ(GetDIBSaveFilter(), "Windows Bitmap (*.bmp)|*.bmp"
                                     "|Geräteunabhängige Bitmap (*.dib)|*.dib"
                                     "|GIF-Bild (*.gif)|*.gif"
                                     "|IFF-Bild (*.iff)|*.iff"
                                     "|JPEG-Bild (*.jif)|*.jif"
                                     "|JPEG-Bild (*.jpg)|*.jpg"
                                     "|LBM-Bild (*.lbm)|*.lbm"
                                     "|PCX-Bild (*.pcx)|*.pcx"
                                     "|RLE-Bitmap (*.rle)|*.rle"
                                     "|TGA-Bild (*.tga)|*.tga"
                                     "|TIFF-Bild (*.tif)|*.tif"
                                     "|JPEG-2000-Bild (*.jp2)|*.jp2"
                                     "|PNG-Bild (*.png)|*.png"
                                     "|PDF-Dokument (*.pdf)|*.pdf");
}

} // namespace
} // namespace pix
