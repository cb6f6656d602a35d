// Qt's own translations (standard button captions, file dialog texts), so the
// platform's dialogs speak the user's language.
#pragma once

#include <memory>

class QLocale;
class QTranslator;

namespace pix {

// qtbase_<language>.qm from Qt's translations folder for locale, loaded;
// null when Qt ships no translation for it.
std::unique_ptr<QTranslator> QtOwnTranslator(const QLocale& locale);

// Installs qtbase_<language>.qm from Qt's translations folder for locale;
// the translator lives as long as the application. Returns false when Qt
// ships no translation for it (the dialogs then stay English).
bool LoadQtTranslations(const QLocale& locale);

} // namespace pix
