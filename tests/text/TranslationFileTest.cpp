// The English translation of the layers without widgets is complete: every
// entry of translations/pixamund_core_en.ts is finished, English and keeps
// its source's place markers, and reading those layers' sources again finds
// no text the file lacks.
#include "tests/text/CoreEnglish.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace pix {
namespace {

struct Entry {
    QString context, source, translation, type;
};

std::vector<Entry> ReadEntries(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + path;
        return {};
    }
    std::vector<Entry> entries;
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            entries.push_back({context, {}, {}, {}});
        } else if (xml.name() == QLatin1String("source") && !entries.empty()) {
            entries.back().source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation") && !entries.empty()) {
            entries.back().type = xml.attributes().value(QLatin1String("type")).toString();
            entries.back().translation = xml.readElementText();
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return entries;
}

std::multiset<QString> Markers(const QString& text) {
    static const QRegularExpression marker(QStringLiteral("%\\d"));
    std::multiset<QString> found;
    for (QRegularExpressionMatchIterator it = marker.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured());
    return found;
}

const QString TsFile = QStringLiteral(PIXAMUND_SOURCE_DIR "/translations/pixamund_core_en.ts");

TEST(CoreTranslationFile, EveryEntryIsFinishedEnglishWithItsMarkers) {
    QString error;
    const std::vector<Entry> entries = ReadEntries(TsFile, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_GT(entries.size(), 100u);
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.context.toStdString() + ": " + e.source.toStdString());
        EXPECT_TRUE(e.type.isEmpty()) << "translation is " << e.type.toStdString();
        EXPECT_FALSE(e.translation.isEmpty());
        EXPECT_FALSE(test::HasGerman(e.translation))
            << e.translation.toStdString()
            << " (German: " << test::GermanWordIn(e.translation).toStdString() << ")";
        EXPECT_EQ(Markers(e.translation), Markers(e.source)) << e.translation.toStdString();
    }
}

TEST(CoreTranslationFile, HoldsEveryTextOfTheLayersWithoutWidgets) {
    const QString lupdate = QStringLiteral(PIXAMUND_LUPDATE);
    if (lupdate.isEmpty() || !QFile::exists(lupdate))
        GTEST_SKIP() << "lupdate (Qt Linguist tools, qt6-l10n-tools) not found; skipped";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("core.ts"));
    ASSERT_TRUE(QFile::copy(TsFile, copy));
    QProcess run;
    run.setWorkingDirectory(QStringLiteral(PIXAMUND_SOURCE_DIR));
    QStringList arguments = QString::fromUtf8(PIXAMUND_CORE_LUPDATE_OPTIONS).split(u'|');
    arguments << QStringLiteral("-ts") << copy;
    run.start(lupdate, arguments);
    ASSERT_TRUE(run.waitForFinished(120000)) << "lupdate did not finish within 2 minutes";
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    QString error;
    const std::vector<Entry> entries = ReadEntries(copy, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    for (const Entry& e : entries)
        EXPECT_TRUE(e.type.isEmpty())
            << e.context.toStdString() << ": \"" << e.source.toStdString() << "\" is "
            << e.type.toStdString() << " (run the update_translations target and translate it)";
}

} // namespace
} // namespace pix
