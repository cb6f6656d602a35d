// Where the open and save dialogs start: the user's pictures folder (from the
// XDG user-dirs file) until a file is chosen in this run, then that file's
// folder, shared by every dialog; a folder that is gone gives way to the
// next, down to the home folder. HOME and XDG_CONFIG_HOME point into a
// temporary folder of the test's own.
#include "platform/vcl/FileDialogFolder.h"

#include "platform/vcl/FileDialog.h"
#include "tests/support/ModalCheck.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pix {
namespace {

// Sets an environment variable for the object's life.
class ScopedEnvironment {
public:
    // The members take the old state before the body overwrites it. Only the pointer to the name
    // is kept, so name must outlive the object, as a string literal does.
    ScopedEnvironment(const char* name, const QString& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name)) {
        qputenv(name, value.toLocal8Bit());
    }
    ~ScopedEnvironment() {
        // qgetenv gives an empty array for an unset variable as well as for an empty one, so had_
        // decides whether to put the old value back or to remove the variable.
        if (had_)
            qputenv(name_, previous_);
        else
            qunsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray previous_;
};

class FileDialogFolder : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("home/.config")));
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("home/Bilder")));
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("elsewhere")));
        // HOME and XDG_CONFIG_HOME already point into root_ here, so this is the user-dirs file
        // that QStandardPaths reads. It has to be written and closed before the check below asks
        // for the pictures folder.
        QFile dirs(Home() + QStringLiteral("/.config/user-dirs.dirs"));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
        dirs.close();
        ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), Pictures())
            << "the pictures folder does not follow HOME and the user-dirs file";
        // The chosen folder outlives the dialogs, so a choice from an earlier test in the same
        // process would otherwise decide where this one starts.
        ForgetChosenFolderForTesting();
    }
    void TearDown() override { ForgetChosenFolderForTesting(); }

    QString Home() const { return root_.filePath(QStringLiteral("home")); }
    QString Pictures() const { return Home() + QStringLiteral("/Bilder"); }
    QString Elsewhere() const { return root_.filePath(QStringLiteral("elsewhere")); }

    // A dialog that answers with answer and notes where the real one would start.
    static void Answering(FileDialog& dialog, std::vector<std::string>& starts,
                          std::optional<FileDialogChoice> answer) {
        // The start folder is asked for inside the handler, before the answer is returned, so a
        // dialog notes the folder left by the dialogs before it. starts is held by reference and
        // must outlive the dialog's use; answer is copied.
        dialog.SetHandler([&starts, answer](const FileDialogRequest&) {
            starts.push_back(FileDialogStartFolder().toStdString());
            return answer;
        });
    }

    // root_ has to come first: the two variables below are built from its path, and as members die
    // in reverse order they are restored before the folder is deleted.
    QTemporaryDir root_;
    ScopedEnvironment home_{"HOME", root_.filePath(QStringLiteral("home"))};
    ScopedEnvironment config_{"XDG_CONFIG_HOME", root_.filePath(QStringLiteral("home/.config"))};
};

TEST_F(FileDialogFolder, EveryDialogStartsInThePicturesFolderUntilAFileIsChosen) {
    std::vector<std::string> starts;
    FileDialog open(FileDialogKind::Open);
    FileDialog save(FileDialogKind::Save);
    Answering(open, starts, std::nullopt);
    Answering(save, starts, std::nullopt);
    EXPECT_FALSE(open.Execute(nullptr));
    EXPECT_FALSE(save.Execute(nullptr));
    EXPECT_EQ(starts,
              (std::vector<std::string>{Pictures().toStdString(), Pictures().toStdString()}))
        << "cancelling chooses none";
}

TEST_F(FileDialogFolder, AfterAChoiceEveryDialogStartsInItsFolderWhileItIsThere) {
    std::vector<std::string> starts;
    FileDialog save(FileDialogKind::Save);
    FileDialog open(FileDialogKind::Open);
    // The test creates no file of this name; only its folder matters for the later dialogs.
    Answering(save, starts, FileDialogChoice{Elsewhere() + QStringLiteral("/blatt.png"), 1});
    Answering(open, starts, std::nullopt);
    EXPECT_TRUE(save.Execute(nullptr));
    EXPECT_FALSE(open.Execute(nullptr));
    // With the chosen folder gone the next dialog falls back to pictures, and with that gone too
    // to home, which makes four noted starts for four calls.
    ASSERT_TRUE(QDir(Elsewhere()).removeRecursively());
    EXPECT_FALSE(open.Execute(nullptr));
    ASSERT_TRUE(QDir(Pictures()).removeRecursively());
    EXPECT_FALSE(open.Execute(nullptr));
    EXPECT_EQ(starts, (std::vector<std::string>{Pictures().toStdString(), Elsewhere().toStdString(),
                                                Pictures().toStdString(), Home().toStdString()}))
        << "pictures, the chosen folder, then pictures and home once they are gone";
}

// The path still exists but is no folder, so a check for mere existence would not be enough.
TEST_F(FileDialogFolder, AFileInsteadOfThePicturesFolderGivesTheHomeFolder) {
    ASSERT_TRUE(QDir(Pictures()).removeRecursively());
    QFile file(Pictures());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(FileDialogStartFolder().toStdString(), Home().toStdString());
}

TEST_F(FileDialogFolder, TheRealDialogOpensInTheStartFolder) {
    for (const FileDialogKind kind : {FileDialogKind::Open, FileDialogKind::Save}) {
        std::string shown;
        // No handler is set here, so Execute shows a real modal dialog; this callback reads its
        // folder and rejects it, which lets Execute return false.
        const test::OnNextModal look([&shown](QWidget& modal) {
            auto* dialog = qobject_cast<QFileDialog*>(&modal);
            ASSERT_NE(dialog, nullptr);
            shown = dialog->directory().absolutePath().toStdString();
            static_cast<QDialog*>(dialog)->reject();
        });
        FileDialog dialog(kind);
        dialog.Filter = QStringLiteral("BMP|*.bmp");
        EXPECT_FALSE(dialog.Execute(nullptr));
        EXPECT_EQ(shown, Pictures().toStdString());
    }
}

} // namespace
} // namespace pix
