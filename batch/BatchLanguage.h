// The language of the batch's messages: German, or English when the locale
// asks for it (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, as the program decides).
#pragma once

#include <QString>

namespace pix {

// Whether the environment asks for English messages.
bool BatchWantsEnglish();
// Installs the English translation when wanted; German stays the source text.
void InstallBatchLanguage();

} // namespace pix
