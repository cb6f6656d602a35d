/*
 * Puts the core's English translation in place for the lifetime of an object and finds German left
 * over in a text. The constructor makes sure an application exists, loads the catalogue and then
 * connects the text translator; the destructor undoes this only if it succeeded.
 */
#include "tests/text/CoreEnglish.h"

#include "platform/text/QtTextTranslator.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace pix::test {

QString CoreEnglish::FilePath() {
    return QStringLiteral(":/i18n/pixamund_core_en.qm");
}

namespace {

// Translators need an application object; tests without one get a plain
// core application for the rest of the run.
void EnsureApplication() {
    if (QCoreApplication::instance() != nullptr)
        return;
    // QCoreApplication keeps referring to argc and argv, so they have to live as long as it does.
    static int argc = 1;
    static char name[] = "pixamund-test";
    static char* argv[] = {name, nullptr};
    static const std::unique_ptr<QCoreApplication> application =
        std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace

CoreEnglish::CoreEnglish() {
    EnsureApplication();
    // A failed load installs nothing, and installed_ then stays false, which also turns the
    // destructor into a no-op.
    installed_ = translator_.load(FilePath()) && QCoreApplication::installTranslator(&translator_);
    if (installed_)
        InstallQtTextTranslator();
}

CoreEnglish::~CoreEnglish() {
    if (installed_) {
        // Undone in reverse order, while translator_ still exists.
        RemoveTextTranslator();
        QCoreApplication::removeTranslator(&translator_);
    }
}

QString GermanWordIn(const QString& text) {
    static const QRegularExpression letters(QStringLiteral("[äöüÄÖÜß„]"));
    // Letters go first, so "Größe" is reported as "ö" and not as a word.
    if (const QRegularExpressionMatch m = letters.match(text); m.hasMatch())
        return m.captured();
    static const QStringList words = {
        QStringLiteral("der"),
        QStringLiteral("die"),
        QStringLiteral("das"),
        QStringLiteral("und"),
        QStringLiteral("nicht"),
        QStringLiteral("ist"),
        QStringLiteral("kein"),
        QStringLiteral("keine"),
        QStringLiteral("wurde"),
        QStringLiteral("werden"),
        QStringLiteral("konnte"),
        QStringLiteral("kann"),
        QStringLiteral("Datei"),
        QStringLiteral("Bild"),
        QStringLiteral("Bilder"),
        QStringLiteral("mit"),
        QStringLiteral("zu"),
        QStringLiteral("von"),
        QStringLiteral("Zeile"),
        QStringLiteral("Spalte"),
        QStringLiteral("Gesicht"),
        QStringLiteral("Ordner"),
        QStringLiteral("oder"),
        QStringLiteral("Speicher"),
        QStringLiteral("Fehler"),
        QStringLiteral("gefunden"),
        QStringLiteral("Augen"),
        QStringLiteral("Quelle"),
        QStringLiteral("Schnittstelle"),
        QStringLiteral("Hilfsprogramm"),
        QStringLiteral("Reisepass"),
        QStringLiteral("Personalausweis"),
        QStringLiteral("Visum"),
    };
    // Without Unicode properties \W would split at umlauts, but a text with any has already
    // returned above.
    const QStringList found =
        text.split(QRegularExpression(QStringLiteral("\\W+")), Qt::SkipEmptyParts);
    // Whole words only: "Bildung" does not match "Bild". The result is the first hit in the text's
    // order, spelled as it stands there.
    for (const QString& word : found)
        for (const QString& german : words)
            if (word.compare(german, Qt::CaseInsensitive) == 0)
                return word;
    return {};
}

bool HasGerman(const QString& text) {
    return !GermanWordIn(text).isEmpty();
}

bool HasGerman(std::string_view utf8) {
    return HasGerman(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

} // namespace pix::test
