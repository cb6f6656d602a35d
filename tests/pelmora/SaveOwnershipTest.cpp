// Saving over files of other users and through symbolic links: the replaced
// file keeps its owner, group and mode where the writer may keep them, and a
// link stays a link while the file it points to (existing or not) gets the
// image.
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"
#include "tests/pelmora/DibTestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <grp.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pix {
namespace {

// Plain numbers are enough for chown and setuid, so no such accounts need to exist. The two users
// differ, which lets the tests tell a kept owner from a new one.
constexpr uid_t kOwner = 1001;
constexpr gid_t kSharedGroup = 2000;
constexpr uid_t kGroupMember = 1000;

// Gives each test an empty temporary folder and a small image with one marked pixel, by which
// holdsTheImage recognises a saved file.
class SaveOwnership : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        image_.reset(newdib(8, 6, 24, nullptr, 0));
        ASSERT_TRUE(image_);
        setpixel(image_.get(), 3, 2, 0x123456u);
    }

    std::string path(const QString& name) const { return dir_.filePath(name).toStdString(); }
    // Unlike a list of files only, this one includes folders. The System flag matters for links:
    // without it Qt leaves out those whose target does not exist.
    QStringList entries(const QString& sub = {}) const {
        return QDir(dir_.filePath(sub))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    bool save(const std::string& file, std::string* message) const {
        return SaveDib(image_.get(), file.c_str(), SaveOptions{1, 300, 90}, message);
    }
    // The saved image is there: same size, the marked pixel in place.
    static bool holdsTheImage(const std::string& file) {
        // The test of back comes first, because Info may only be read when the file did open.
        const DibOwner back(OpenDib(file.c_str(), 0, nullptr));
        return back && back.get().Info->bmiHeader.biWidth == 8 &&
               getpixel(back.get(), 3, 2) == 0x123456u;
    }
    // Looks at the link itself, not at its target. On failure the test is marked as failed and the
    // zeroed struct is returned, which is neither a link nor a regular file.
    static struct stat lstatOf(const std::string& file) {
        struct stat st {};
        EXPECT_EQ(::lstat(file.c_str(), &st), 0) << file;
        return st;
    }
    static std::string linkText(const std::string& link) {
        char buffer[4096];
        // readlink adds no terminating zero, so the string is built from the returned length. A
        // failure gives an empty string.
        const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
        return n < 0 ? std::string() : std::string(buffer, std::size_t(n));
    }

    QTemporaryDir dir_;
    DibOwner image_;
};

TEST_F(SaveOwnership, RootKeepsOwnerGroupAndMode) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give files to other users";
    const std::string target = path("fremd.bmp");
    ASSERT_TRUE(test::writeFile(QString::fromStdString(target), "old"));
    // The test process is root and has created the file, so the owner and group seen after the
    // save can only come from the old file.
    ASSERT_EQ(::chown(target.c_str(), kOwner, kSharedGroup), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    std::string message;
    ASSERT_TRUE(save(target, &message)) << message;
    const struct stat st = lstatOf(target);
    EXPECT_EQ(st.st_uid, kOwner);
    EXPECT_EQ(st.st_gid, kSharedGroup);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_TRUE(holdsTheImage(target));
}

// A member of the file's group saves over another member's file: the owner
// cannot be kept, the group and mode are, so the owner can still open it.
TEST_F(SaveOwnership, AGroupMemberKeepsTheGroupAndMode) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two users of one group";
    // QTemporaryDir makes its folder accessible to its owner only. The other user must be able to
    // enter it and to create and rename files there.
    ASSERT_EQ(::chmod(dir_.path().toUtf8().constData(), 0777), 0);
    const std::string target = path("gemeinsam.bmp");
    ASSERT_TRUE(test::writeFile(QString::fromStdString(target), "old"));
    ASSERT_EQ(::chown(target.c_str(), kOwner, kSharedGroup), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0660), 0);

    // Giving up root cannot be undone within a process, so a child does it while the parent stays
    // root for the checks and the cleanup.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child ends with _exit, so it runs no destructors: the fixture's would delete the folder
    // that the parent still needs. Its exit code is the only thing it reports.
    if (child == 0) {
        const gid_t groups[] = {kSharedGroup};
        // The groups must be set while the process is still root, so setuid comes last. The
        // child's main group is not the shared one; it has access to the file only through the
        // supplementary group.
        const bool becameMember = ::setgroups(1, groups) == 0 && ::setgid(kGroupMember) == 0 &&
                                  ::setuid(kGroupMember) == 0;
        ::_exit(!becameMember ? 2 : save(target, nullptr) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // False if a signal ended the child; the exit code would then mean nothing.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "1: the save failed, 2: could not switch users";

    const struct stat st = lstatOf(target);
    // An ordinary user cannot give a file away, so the replacement belongs to the writer. The
    // group can be set because the writer is a member of it.
    EXPECT_EQ(st.st_uid, kGroupMember);
    EXPECT_EQ(st.st_gid, kSharedGroup);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    EXPECT_TRUE(holdsTheImage(target));
    EXPECT_EQ(entries(), QStringList{"gemeinsam.bmp"});
}

TEST_F(SaveOwnership, LinksStayLinksAndTheirTargetGetsTheImage) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("ablage"));
    ASSERT_TRUE(test::writeFile(dir_.filePath("ablage/vorhanden.bmp"), "old"));
    // The last two fields default to empty, so only the case with a second link fills them. Each
    // case has its own link and final file, so they can share one folder.
    const struct {
        const char* what;
        std::string link;
        std::string pointsTo;  // as written into the link
        std::string finalFile; // where the image must arrive
        std::string secondLink = {}, secondPointsTo = {};
    } cases[] = {
        {"to an existing file", path("a.bmp"), path("ablage/vorhanden.bmp"),
         path("ablage/vorhanden.bmp")},
        {"dangling, absolute", path("b.bmp"), path("ablage/neu1.bmp"), path("ablage/neu1.bmp")},
        {"dangling, relative to the link's folder", path("c.bmp"), "ablage/neu2.bmp",
         path("ablage/neu2.bmp")},
        {"dangling, through a second link", path("d.bmp"), "ablage/weiter.bmp",
         path("ablage/neu3.bmp"), path("ablage/weiter.bmp"), "neu3.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // symlink stores the text as it is and does not check the target, which is how the
        // dangling cases come about.
        ASSERT_EQ(::symlink(c.pointsTo.c_str(), c.link.c_str()), 0);
        if (!c.secondLink.empty()) {
            // Here d.bmp leads to ablage/weiter.bmp, which says only neu3.bmp. That name counts
            // from the folder of the second link, so the image must arrive in ablage and not
            // beside d.bmp.
            ASSERT_EQ(::symlink(c.secondPointsTo.c_str(), c.secondLink.c_str()), 0);
        }
        std::string message;
        ASSERT_TRUE(save(c.link, &message)) << message;
        EXPECT_TRUE(S_ISLNK(lstatOf(c.link).st_mode));
        // The text must be unchanged, so a relative link has to stay relative.
        EXPECT_EQ(linkText(c.link), c.pointsTo);
        if (!c.secondLink.empty()) {
            EXPECT_TRUE(S_ISLNK(lstatOf(c.secondLink).st_mode));
        }
        EXPECT_TRUE(S_ISREG(lstatOf(c.finalFile).st_mode));
        EXPECT_TRUE(holdsTheImage(c.finalFile));
    }
    // Both folders are compared in full, so a temporary file left in either would show. The outer
    // parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(entries(), (QStringList{"a.bmp", "ablage", "b.bmp", "c.bmp", "d.bmp"}));
    EXPECT_EQ(entries("ablage"),
              (QStringList{"neu1.bmp", "neu2.bmp", "neu3.bmp", "vorhanden.bmp", "weiter.bmp"}));
}

TEST_F(SaveOwnership, ALinkIntoAMissingFolderIsRefusedAndLeftAlone) {
    const std::string link = path("verweis.bmp");
    // Only the last folder is missing. The message must name the link that was chosen and the
    // folder it leads to.
    const std::string pointsTo = path("fehlt/bild.bmp");
    ASSERT_EQ(::symlink(pointsTo.c_str(), link.c_str()), 0);
    std::string message;
    EXPECT_FALSE(save(link, &message));
    EXPECT_EQ(message, "Die Datei „" + link + "“ konnte nicht gespeichert werden: " +
                           "Die Verknüpfung zeigt in den Ordner „" + path("fehlt") +
                           "“, den es nicht gibt.");
    EXPECT_TRUE(S_ISLNK(lstatOf(link).st_mode));
    // The link must survive the refusal with its text intact, and no folder or file may appear.
    EXPECT_EQ(linkText(link), pointsTo);
    EXPECT_EQ(entries(), QStringList{"verweis.bmp"});
}

TEST_F(SaveOwnership, ALinkThatLeadsInACircleIsRefused) {
    const std::string first = path("eins.bmp");
    const std::string second = path("zwei.bmp");
    // The first link can be made before the second exists. After the next line each one leads to
    // the other, so following them never reaches a file.
    ASSERT_EQ(::symlink(second.c_str(), first.c_str()), 0);
    ASSERT_EQ(::symlink(first.c_str(), second.c_str()), 0);
    std::string message;
    EXPECT_FALSE(save(first, &message));
    EXPECT_EQ(message, "Die Datei „" + first +
                           "“ konnte nicht gespeichert werden: Die Verknüpfung führt im Kreis.");
    EXPECT_TRUE(S_ISLNK(lstatOf(first).st_mode));
    // Both links are still there and nothing was written beside them.
    EXPECT_EQ(entries(), (QStringList{"eins.bmp", "zwei.bmp"}));
}

} // namespace
} // namespace pix
