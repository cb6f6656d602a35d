// Saving: format choice by filter entry, German messages, and the atomic
// replace (the old file survives any failure, no temporary is left behind).
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/FakeDiskFull.h"
#include "platform/pelmora/Pelmora2.h"
#include "tests/pelmora/DibTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace pix {
namespace {

// Gives each test its own temporary folder and a 20 x 10 image of 24 bits. The folder starts
// empty, so a test can compare the complete list of files afterwards.
class SaveDibTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        image_.reset(newdib(20, 10, 24, nullptr, 0));
        ASSERT_TRUE(image_);
        // Marks one pixel per column with a value that contains x, so a pixel read back later
        // shows its position as well as its colour: (7, 7) holds 0x204087.
        for (int x = 0; x < 20; ++x)
            setpixel(image_.get(), x, x % 10, 0x204080u + std::uint32_t(x));
    }
    // The limit is set through a free function and not held in the fixture, so it would otherwise
    // carry over into the next test. This also runs when an assertion ended the test early.
    void TearDown() override { detail::SetFakeDiskFullAfter(-1); }

    std::string path(const QString& name) const { return dir_.filePath(name).toStdString(); }
    // Hidden files are listed as well, so a temporary file with a leading dot would be noticed.
    // Folders are not listed.
    QStringList entries() const {
        return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    // Only the filter index varies between tests; the other two options stay fixed.
    bool save(const std::string& file, int index, std::string* message) const {
        return SaveDib(image_.get(), file.c_str(), SaveOptions{index, 300, 90}, message);
    }

    QTemporaryDir dir_;
    DibOwner image_;
};

TEST_F(SaveDibTest, FilterEntryPicksTheEncoder) {
    struct Entry {
        int index;
        QByteArray magic;
    };
    // Each entry pairs a filter index with the first bytes the file must have. Signatures that
    // contain zero bytes are given with an explicit length, because a plain C string would end at
    // the first zero and compare less, or nothing at all.
    for (const Entry& e :
         {Entry{1, "BM"}, Entry{2, "BM"}, Entry{9, "BM"}, Entry{5, "\xFF\xD8\xFF"},
          Entry{6, "\xFF\xD8\xFF"}, Entry{13, "\x89PNG"}, Entry{4, "FORM"}, Entry{7, "FORM"},
          Entry{8, "\x0A\x05\x01\x08"}, Entry{10, QByteArray("\0\0\x0A", 3)}, Entry{3, "GIF8"},
          Entry{11, QByteArray("II*\0", 4)}, Entry{12, QByteArray("\0\0\0\x0CjP  ", 8)}}) {
        SCOPED_TRACE(e.index);
        // The name has no extension, so the format can only come from the index.
        const std::string file = path(QString("bild%1").arg(e.index));
        std::string message;
        ASSERT_TRUE(save(file, e.index, &message)) << message;
        EXPECT_TRUE(test::readFile(QString::fromStdString(file)).startsWith(e.magic));
        // The signature alone proves little, so the file must also open again with the right size.
        DibOwner back(OpenDib(file.c_str(), 0, nullptr));
        ASSERT_TRUE(back);
        EXPECT_EQ(back.get().Info->bmiHeader.biWidth, 20);
        EXPECT_EQ(back.get().Info->bmiHeader.biHeight, 10);
    }
}

TEST_F(SaveDibTest, RefusesBadArgumentsWithAMessage) {
    std::string message;
    // 0 lies just below the lowest index that the table above accepts.
    EXPECT_FALSE(save(path("a.bmp"), 0, &message));
    EXPECT_NE(message.find("Unbekannter Dateityp"), std::string::npos) << message;
    EXPECT_FALSE(save(path("a.bmp"), 15, &message));
    EXPECT_FALSE(SaveDib(TDib{}, path("a.bmp").c_str(), SaveOptions{}, &message));
    EXPECT_EQ(message, "Es ist kein Bild zum Speichern vorhanden.");
    EXPECT_FALSE(SaveDib(image_.get(), "", SaveOptions{}, &message));
    EXPECT_FALSE(message.empty());
    // Passing no message string must be possible on the failing path too.
    EXPECT_FALSE(SaveDib(image_.get(), nullptr, SaveOptions{}, nullptr));
    // Each of the calls must fail before it creates a file.
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(SaveDibTest, WritesOnlyTheTargetAndGivesNewFilesTheUmaskMode) {
    // The umask belongs to the whole process, so it is put back right after the save, before an
    // assertion can leave the test. 027 takes write from the group and everything from others:
    // 0666 becomes 0640.
    const mode_t old = ::umask(027);
    std::string message;
    const bool saved = save(path("neu.bmp"), 1, &message);
    ::umask(old);
    ASSERT_TRUE(saved) << message;
    EXPECT_TRUE(message.empty());
    EXPECT_EQ(entries(), QStringList{"neu.bmp"});
    struct stat st {};
    ASSERT_EQ(::stat(path("neu.bmp").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "0666 less the umask, not a temporary file's 0600";
}

TEST_F(SaveDibTest, ReplacingAFileKeepsItsPermissions) {
    const std::string target = path("alt.bmp");
    ASSERT_TRUE(test::writeFile(QString::fromStdString(target), "old"));
    // 0604 is a mode that a common umask would not give a new file (022 gives 0644), so finding it
    // afterwards shows that it was taken over from the old file.
    ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
    std::string message;
    ASSERT_TRUE(save(target, 1, &message)) << message;
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask 07777 includes the set-id and sticky bits, so none of these may appear either.
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_NE(test::readFile(QString::fromStdString(target)), QByteArray("old"));
    DibOwner back(OpenDib(target.c_str(), 0, nullptr));
    ASSERT_TRUE(back);
    // The mark that SetUp placed in column 7: 0x204080 + 7.
    EXPECT_EQ(getpixel(back.get(), 7, 7), 0x204087u);
    EXPECT_EQ(entries(), QStringList{"alt.bmp"});
}

TEST_F(SaveDibTest, SavingThroughASymbolicLinkReplacesTheFileItPointsTo) {
    const std::string real = path("echt.bmp");
    const std::string link = path("verweis.bmp");
    ASSERT_TRUE(test::writeFile(QString::fromStdString(real), "old"));
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    std::string message;
    ASSERT_TRUE(save(link, 1, &message)) << message;
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and report on the picture.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // The real file held only the text \"old\", so it opens as an image only if the save reached
    // it through the link.
    DibOwner back(OpenDib(real.c_str(), 0, nullptr));
    EXPECT_TRUE(back);
}

// The fake full disk lets the writes fail at any point of the file, also
// when the tests run as root (where permission failures cannot be provoked).
class DiskFull : public SaveDibTest, public ::testing::WithParamInterface<long long> {};

TEST_P(DiskFull, LeavesTheOldFileAndNoTemporary) {
    const std::string target = path("passbild.bmp");
    const QByteArray old = "the previous photo";
    ASSERT_TRUE(test::writeFile(QString::fromStdString(target), old));
    // The budget is set only once the old photo is on disk, so that it limits the save alone.
    detail::SetFakeDiskFullAfter(GetParam());
    std::string message;
    EXPECT_FALSE(save(target, 1, &message));
    // The message must name the file the user chose, not a temporary one.
    EXPECT_EQ(message, "Die Datei „" + target +
                           "“ konnte nicht gespeichert werden: Kein Speicherplatz mehr auf dem "
                           "Datenträger.");
    EXPECT_EQ(test::readFile(QString::fromStdString(target)), old);
    EXPECT_EQ(entries(), QStringList{"passbild.bmp"});
}

// The bitmap is 54 header bytes and 10 rows of 60 bytes: fail before the
// first byte, inside the header, at its end, mid-pixels, one byte short.
INSTANTIATE_TEST_SUITE_P(Budgets, DiskFull, ::testing::Values(0, 10, 54, 300, 653));

TEST_F(SaveDibTest, TheFakeDiskAllowsAFileThatFitsExactly) {
    // 54 + 10 * 60 = 654 bytes. A row of 20 pixels takes 60 bytes, already a multiple of 4, so
    // there is no padding. Together with the failing budget of 653 this pins the limit to the
    // byte.
    detail::SetFakeDiskFullAfter(654);
    std::string message;
    EXPECT_TRUE(save(path("genau.bmp"), 1, &message)) << message;
    EXPECT_EQ(QFile(dir_.filePath("genau.bmp")).size(), 654);
}

TEST_F(SaveDibTest, MissingFolderIsNamedAndNothingIsCreated) {
    const std::string target = path("fehlt/bild.bmp");
    std::string message;
    EXPECT_FALSE(save(target, 1, &message));
    EXPECT_EQ(message,
              "Die Datei „" + target + "“ konnte nicht gespeichert werden: Ordner nicht gefunden.");
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(SaveDibTest, AFileInPlaceOfTheFolderIsRefused) {
    // A plain file stands where the path needs a folder; it gets the same reason as a missing
    // folder.
    ASSERT_TRUE(test::writeFile(dir_.filePath("datei"), "x"));
    const std::string target = path("datei/bild.bmp");
    std::string message;
    EXPECT_FALSE(save(target, 1, &message));
    EXPECT_NE(message.find("Ordner nicht gefunden"), std::string::npos) << message;
    EXPECT_EQ(entries(), QStringList{"datei"});
}

TEST_F(SaveDibTest, AFolderOfTheTargetsNameIsNotReplaced) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("bild.bmp"));
    std::string message;
    EXPECT_FALSE(save(path("bild.bmp"), 1, &message));
    EXPECT_NE(message.find("Ordner"), std::string::npos) << message;
    EXPECT_TRUE(QFileInfo(dir_.filePath("bild.bmp")).isDir());
    // entries() leaves folders out, so an empty list means that no temporary file stayed beside
    // the folder.
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(SaveDibTest, ReadOnlyFolderGivesAccessDenied) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root ignores folder permissions; the fake full disk covers this path";
    const QString sub = dir_.filePath("nurlesen");
    ASSERT_TRUE(QDir().mkdir(sub));
    const std::string target = (sub + "/bild.bmp").toStdString();
    ASSERT_TRUE(test::writeFile(QString::fromStdString(target), "old"));
    // Without write permission on the folder no file can be created or renamed in it, even though
    // the old picture itself is writable.
    ASSERT_EQ(::chmod(sub.toUtf8().constData(), 0555), 0);
    std::string message;
    // The result is kept and the permissions are restored before anything is checked, so the
    // temporary folder can be removed even if a check fails.
    const bool saved = save(target, 1, &message);
    ::chmod(sub.toUtf8().constData(), 0755);
    EXPECT_FALSE(saved);
    EXPECT_EQ(message,
              "Die Datei „" + target + "“ konnte nicht gespeichert werden: Zugriff verweigert.");
    EXPECT_EQ(test::readFile(QString::fromStdString(target)), QByteArray("old"));
    EXPECT_EQ(QDir(sub).entryList(QDir::Files | QDir::Hidden), QStringList{"bild.bmp"});
}

TEST_F(SaveDibTest, AWriteProtectedFileIsNotReplaced) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    const std::string target = path("geschuetzt.bmp");
    ASSERT_TRUE(test::writeFile(QString::fromStdString(target), "old"));
    // The folder stays writable, and renaming over a file needs only the folder's permission. The
    // refusal therefore has to come from looking at the target's own mode.
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    std::string message;
    EXPECT_FALSE(save(target, 1, &message));
    EXPECT_EQ(message,
              "Die Datei „" + target + "“ konnte nicht gespeichert werden: Zugriff verweigert.");
    EXPECT_EQ(test::readFile(QString::fromStdString(target)), QByteArray("old"));
    EXPECT_EQ(entries(), QStringList{"geschuetzt.bmp"});
}

TEST_F(SaveDibTest, AFileSystemWithoutFilesOfItsOwnIsRefused) {
    // /proc takes no new files, for root neither.
    std::string message;
    EXPECT_FALSE(save("/proc/pixamund-test.bmp", 1, &message));
    // Only the text up to the reason is compared, which leaves the reason itself open.
    EXPECT_NE(message.find("„/proc/pixamund-test.bmp“ konnte nicht gespeichert werden: "),
              std::string::npos)
        << message;
}

} // namespace
} // namespace pix
