// "Hilfe" -> "Anleitung": the guide of the user's language found beside the
// installed program or in the source tree, and handed to the browser.
#include "app/Guide.h"

#include "tests/app/MainWindowFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>

namespace pix::test {
namespace {

TEST_F(MainWindow, AnleitungComesRightBeforeUeber) {
    const QList<QAction*> items = form.Hilfe1->actions();
    const qsizetype about = items.indexOf(form.ber1);
    // indexOf gives -1 for a missing entry and 0 for the first one; either would make the index
    // about - 1 below invalid.
    ASSERT_GE(about, 1);
    EXPECT_EQ(items[about - 1], form.Anleitung1);
    EXPECT_EQ(form.Anleitung1->text(), QStringLiteral("Anleitung"));
}

// Runs against the real guide, so a German index.html has to be there in one of the default
// folders. The opener returns true, which means the browser took the address and no message box is
// due.
TEST_F(MainWindow, AnleitungOpensTheLocalGermanGuide) {
    std::vector<QUrl> opened;
    windows.SetGuideOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    form.Anleitung1->trigger();
    EXPECT_TRUE(boxes.requests().empty());
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_TRUE(opened[0].isLocalFile()) << opened[0].toString().toStdString();
    const QFileInfo index(opened[0].toLocalFile());
    EXPECT_TRUE(index.isFile()) << index.filePath().toStdString();
    EXPECT_EQ(index.fileName(), QStringLiteral("index.html"));
    EXPECT_EQ(index.dir().dirName(), QStringLiteral("de")) << "the test runs in German";
}

// Builds small guide trees in a temporary folder, so the search can be tested without the real
// guide. The recorder answers message boxes with OK, so none waits for a user.
class GuideFiles : public ::testing::Test {
protected:
    // Path of a guide folder below the temporary root; it does not create it, which the tests for
    // missing guides make use of.
    QString folder(const char* name) const {
        return QDir(root.path()).filePath(QLatin1String(name));
    }

    // Creates <name>/<language>/index.html with its parent folders. The function returns void
    // because ASSERT needs that.
    void writeIndex(const char* name, const char* language) {
        const QString dir = QDir(folder(name)).filePath(QLatin1String(language));
        ASSERT_TRUE(QDir().mkpath(dir));
        QFile file(QDir(dir).filePath(QStringLiteral("index.html")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<!DOCTYPE html><title>Anleitung</title>");
    }

    QTemporaryDir root;
    MessageBoxRecorder boxes{IDOK};
};

// The language outranks the folder: English exists in the second folder alone and still beats the
// German guide in the first. With French nowhere to be found, German is next, and there the first
// folder wins.
TEST_F(GuideFiles, FirstLanguageWinsThenTheFirstFolder) {
    ASSERT_TRUE(root.isValid());
    writeIndex("installed", "de");
    writeIndex("source", "de");
    writeIndex("source", "en");
    const QStringList folders{folder("installed"), folder("source")};
    EXPECT_EQ(FindGuideIndex(folders, {QStringLiteral("en"), QStringLiteral("de")}),
              QDir(folder("source")).filePath(QStringLiteral("en/index.html")));
    EXPECT_EQ(FindGuideIndex(folders, {QStringLiteral("fr"), QStringLiteral("de")}),
              QDir(folder("installed")).filePath(QStringLiteral("de/index.html")));
    // The search adds no fallback of its own: when the languages asked for are missing the result
    // is empty, although a German guide is there. A folder that does not exist is passed over in
    // the same way.
    EXPECT_TRUE(FindGuideIndex(folders, {QStringLiteral("fr")}).isEmpty());
    EXPECT_TRUE(FindGuideIndex({folder("nirgends")}, {QStringLiteral("de")}).isEmpty());
}

// The country is dropped and German comes last as the fallback. For an Austrian locale it is
// already in the list and must not appear twice.
TEST_F(GuideFiles, LanguagesFromTheLocaleThenGerman) {
    EXPECT_EQ(GuideLanguages(QLocale(QLocale::German, QLocale::Austria)),
              QStringList{QStringLiteral("de")});
    const QStringList english = GuideLanguages(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_FALSE(english.isEmpty());
    EXPECT_EQ(english.constFirst(), QStringLiteral("en"));
    EXPECT_EQ(english.constLast(), QStringLiteral("de"));
}

TEST_F(GuideFiles, MissingGuideIsNamedInGermanAndNothingOpens) {
    ASSERT_TRUE(root.isValid());
    bool asked = false;
    // The assignment in the lambda both notes the call and returns true, so an opener called by
    // mistake would be seen.
    OpenGuide([&](const QUrl&) { return asked = true; }, nullptr, {folder("leer")});
    EXPECT_FALSE(asked);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].caption, std::optional<std::string>("Anleitung"));
    EXPECT_TRUE(boxes.requests()[0].text.starts_with("Die Anleitung wurde nicht gefunden."))
        << boxes.requests()[0].text;
    // The message names the folder searched, so the user can tell where the guide was expected.
    EXPECT_NE(boxes.requests()[0].text.find(folder("leer").toStdString()), std::string::npos);
}

// The guide is found this time, but the opener reports failure, which needs a message different
// from that of the missing guide.
TEST_F(GuideFiles, BrowserThatFailsIsNamedInGerman) {
    ASSERT_TRUE(root.isValid());
    writeIndex("installed", "de");
    OpenGuide([](const QUrl&) { return false; }, nullptr, {folder("installed")});
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_TRUE(boxes.requests()[0].text.starts_with(
        "Die Anleitung konnte nicht im Browser geöffnet werden:"))
        << boxes.requests()[0].text;
}

} // namespace
} // namespace pix::test
