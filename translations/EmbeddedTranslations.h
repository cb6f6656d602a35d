// The program's compiled catalogues, embedded as Qt resources under :/i18n/.
#pragma once

#include <QStringList>

namespace pix {

// Resource paths of every embedded catalogue for language ("en"): the files
// named <catalogue>_<language>.qm, sorted by name.
QStringList EmbeddedTranslationFiles(const QString& language);

} // namespace pix
