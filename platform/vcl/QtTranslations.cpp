/*
 * Loads Qt's qtbase catalogue for a locale and installs it in the running application.
 * LoadQtTranslations needs the application object to exist and hands the loaded translator over to
 * it.
 */
#include "platform/vcl/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace pix {

std::unique_ptr<QTranslator> QtOwnTranslator(const QLocale& locale) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    return translator;
}

bool LoadQtTranslations(const QLocale& locale) {
    auto* app = QCoreApplication::instance();
    if (app == nullptr)
        return false;
    std::unique_ptr<QTranslator> translator = QtOwnTranslator(locale);
    if (!translator)
        return false;
    translator->setParent(app); // the application owns it from here on
    // Without release() the unique_ptr would delete the translator on return, and a destroyed
    // translator drops out of the application.
    return QCoreApplication::installTranslator(translator.release());
}

} // namespace pix
