// The file name a photo is saved under: the chosen entry's extension is added
// only to a name typed without one.
#include "output/core/PhotoFileName.h"

#include "platform/pelmora/DialogFilter.h"
#include "platform/pelmora/Pelmora2.h"

#include <gtest/gtest.h>

namespace pix {
namespace {

TEST(SaveExtensions, AgreeWithTheLibrarysSaveFilterEntryByEntry) {
    const std::string filter = GetDIBSaveFilter();
    ASSERT_EQ(ParseDialogFilter(filter).size(), SaveExtensions.size());
    for (int index = 1; index <= int(SaveExtensions.size()); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(DialogFilterExtension(filter, index), SaveExtensions[std::size_t(index) - 1]);
    }
}

TEST(FileNameForSave, AddsTheChosenEntrysExtensionToANameWithoutOne) {
    const char* const expected[] = {
        "/tmp/foto.bmp", "/tmp/foto.dib", "/tmp/foto.gif", "/tmp/foto.iff", "/tmp/foto.jif",
        "/tmp/foto.jpg", "/tmp/foto.lbm", "/tmp/foto.pcx", "/tmp/foto.rle", "/tmp/foto.tga",
        "/tmp/foto.tif", "/tmp/foto.jp2", "/tmp/foto.png", "/tmp/foto.pdf",
    };
    for (int index = 1; index <= 14; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(FileNameForSave("/tmp/foto", index), expected[index - 1]);
    }
}

struct NameCase {
    const char* typed;
    int filterIndex;
    const char* saved;
};

class FileNameRule : public testing::TestWithParam<NameCase> {};

TEST_P(FileNameRule, KeepsAnyExtensionAndOnlyExtendsTheFileItself) {
    const NameCase& c = GetParam();
    EXPECT_EQ(FileNameForSave(c.typed, c.filterIndex), c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileNameRule,
    testing::Values(
        // Any extension stays, whatever the format chosen.
        NameCase{"foto.JPG", 6, "foto.JPG"}, NameCase{"/home/u/foto.png", 1, "/home/u/foto.png"},
        NameCase{"foto.tar.gz", 13, "foto.tar.gz"}, NameCase{"pass.bild.x", 6, "pass.bild.x"},
        // A dot in a folder's name is no extension of the file.
        NameCase{"a.b/c", 6, "a.b/c.jpg"}, NameCase{"/tmp/x.y/pass", 13, "/tmp/x.y/pass.png"},
        // A hidden file's leading dot is part of its name.
        NameCase{".foto", 1, ".foto.bmp"}, NameCase{"/tmp/.foto", 6, "/tmp/.foto.jpg"},
        // Trailing dots make way for the extension.
        NameCase{"foto.", 6, "foto.jpg"}, NameCase{"foto..", 13, "foto.png"},
        // Non-ASCII names are extended byte-exactly.
        NameCase{"/tmp/Passbild Müller", 6, "/tmp/Passbild Müller.jpg"},
        // Nothing to extend: no file name, a folder's own name, an index outside the table.
        NameCase{"/tmp/", 6, "/tmp/"}, NameCase{"/tmp/..", 6, "/tmp/.."}, NameCase{"", 6, ""},
        NameCase{"foto", 0, "foto"}, NameCase{"foto", 15, "foto"}),
    [](const testing::TestParamInfo<NameCase>& param) {
        return "Case" + std::to_string(param.index);
    });

TEST(HasFileExtension, LooksAtTheLastPathComponentOnly) {
    EXPECT_TRUE(HasFileExtension("foto.jpg"));
    EXPECT_TRUE(HasFileExtension("dir/foto.JPG"));
    EXPECT_FALSE(HasFileExtension("a.b/c"));
    EXPECT_FALSE(HasFileExtension(".profile"));
    EXPECT_FALSE(HasFileExtension("foto."));
    EXPECT_FALSE(HasFileExtension(""));
}

} // namespace
} // namespace pix
