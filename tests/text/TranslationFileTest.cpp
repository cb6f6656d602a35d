// The English of the layers without widgets: every entry of
// translations/pixamund_core_en.ts is finished, English and keeps its
// source's place markers (that lupdate finds no text the file lacks is
// TranslationCompletenessTest.pixamund_core_en).
#include "tests/text/CoreEnglish.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace pix {
namespace {

// One message element of the file, filled step by step as the reader meets its children. An empty
// type means finished; Qt's tools write "unfinished" and the like there.
struct Entry {
    QString context, source, translation, type;
};

// Writes to error only on failure, so the caller passes an empty string and checks it before using
// the result. After an XML error the entries read so far are still returned.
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
        // A context's name comes before its messages, so it is remembered and copied into each
        // that follows.
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            entries.push_back({context, {}, {}, {}});
        } else if (xml.name() == QLatin1String("source") && !entries.empty()) {
            entries.back().source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation") && !entries.empty()) {
            // The attributes have to be read first, because readElementText() moves the reader on
            // to the end tag.
            entries.back().type = xml.attributes().value(QLatin1String("type")).toString();
            entries.back().translation = xml.readElementText();
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return entries;
}

// A multiset ignores order but keeps count: "%2 before %1" matches "%1 before %2", while "%1%1"
// does not match "%1".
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
    // Guards against a file that parses but yields few or no messages, which would let the loop
    // pass almost unchecked.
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

} // namespace
} // namespace pix
