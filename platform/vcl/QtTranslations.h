// Qt's own translations (standard button captions, file dialog texts), so the
// platform's dialogs speak the user's language.
#pragma once

class QLocale;

namespace pix {

// Installs qtbase_<language>.qm from Qt's translations folder for locale;
// the translator lives as long as the application. Returns false when Qt
// ships no translation for it (the dialogs then stay English).
bool LoadQtTranslations(const QLocale& locale);

} // namespace pix
