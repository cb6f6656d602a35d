/*
 * Picks German or English from environment variables and swaps the Qt translators to match.
 * Translators are installed through Install, which keeps them in one owning list, so that a later
 * call can take them all out before it adds the new set. InstallProgramLanguage switches the text
 * hook and the default locale along with them, so that Qt's texts, the texts of the layers without
 * Qt and the number formats agree.
 */
#include "platform/vcl/ProgramLanguage.h"

#include "platform/text/QtTextTranslator.h"
#include "platform/vcl/QtTranslations.h"
#include "translations/EmbeddedTranslations.h"

#include <QCoreApplication>
#include <QObject>
#include <QTranslator>
#include <memory>
#include <vector>

namespace pix {
namespace {

// The translators this unit installed; released with the application at the
// latest (a translator must not outlive the application it is installed in).
std::vector<std::unique_ptr<QTranslator>>& InstalledTranslators() {
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}

void RemoveInstalledTranslators() {
    auto& translators = InstalledTranslators();
    // Qt holds only bare pointers, so each translator is taken out of the application before
    // clear() deletes it.
    for (const auto& translator : translators)
        QCoreApplication::removeTranslator(translator.get());
    translators.clear();
}

void Install(std::unique_ptr<QTranslator> translator) {
    static QObject* watchedApplication = nullptr;
    auto* app = QCoreApplication::instance();
    if (watchedApplication != app) {
        QObject::connect(app, &QObject::destroyed, [] { InstalledTranslators().clear(); });
        watchedApplication = app;
    }
    QCoreApplication::installTranslator(translator.get());
    // Moving the unique_ptr leaves the translator at its address, so the pointer Qt has just
    // received stays valid.
    InstalledTranslators().push_back(std::move(translator));
}

void InstallQtOwn(const QLocale& locale) {
    if (std::unique_ptr<QTranslator> translator = QtOwnTranslator(locale))
        Install(std::move(translator));
}

// A British system locale keeps its own formats under English; a German one is replaced by US
// English.
QLocale EnglishLocale(const QLocale& systemLocale) {
    if (systemLocale.language() == QLocale::English)
        return systemLocale;
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

} // namespace

QString ProcessEnvironment(const char* name) {
    return qEnvironmentVariable(name);
}

ProgramLanguage ChooseProgramLanguage(const EnvironmentLookup& environment) {
    // "de:en" yields "de" and settles on German, whatever LANG says. An empty first entry, as in
    // ":en", counts as unset and the next variable is asked.
    QString chosen = environment("LANGUAGE").section(QLatin1Char(':'), 0, 0);
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (!chosen.isEmpty())
            break;
        chosen = environment(name);
    }
    return chosen.startsWith(QLatin1String("en")) ? ProgramLanguage::English
                                                  : ProgramLanguage::German;
}

void InstallProgramLanguage(ProgramLanguage language, const QLocale& systemLocale) {
    // Without an application object there is nothing to install into, and the default locale is
    // left alone too.
    if (QCoreApplication::instance() == nullptr)
        return;
    RemoveInstalledTranslators();
    if (language == ProgramLanguage::German) {
        RemoveTextTranslator(); // the layers without Qt keep their German texts
        InstallQtOwn(systemLocale);
        QLocale::setDefault(systemLocale);
        return;
    }
    const QLocale english = EnglishLocale(systemLocale);
    // Qt asks the translator installed last first, so the program's catalogues, added below, take
    // precedence over Qt's own.
    InstallQtOwn(english);
    for (const QString& file : EmbeddedTranslationFiles(QStringLiteral("en"))) {
        auto translator = std::make_unique<QTranslator>();
        // A catalogue that fails to load is dropped here and the others are still installed.
        if (translator->load(file))
            Install(std::move(translator));
    }
    // The layers without Qt ask the same catalogues.
    InstallQtTextTranslator();
    QLocale::setDefault(english);
}

ProgramLanguage InstallProgramLanguageFor(const EnvironmentLookup& environment) {
    const ProgramLanguage language = ChooseProgramLanguage(environment);
    InstallProgramLanguage(language, QLocale::system());
    return language;
}

} // namespace pix
