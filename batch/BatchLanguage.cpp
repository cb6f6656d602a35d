#include "batch/BatchLanguage.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace pix {

bool BatchWantsEnglish() {
    // The first language the user prefers decides; "C" and "POSIX" keep German.
    const QStringList languages = QLocale::system().uiLanguages();
    return !languages.isEmpty() && languages.first().startsWith(QStringLiteral("en"));
}

void InstallBatchLanguage() {
    if (!BatchWantsEnglish())
        return;
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (translator->load(QStringLiteral(":/i18n/pixamund-batch_en.qm")))
        QCoreApplication::installTranslator(translator.release());
}

} // namespace pix
