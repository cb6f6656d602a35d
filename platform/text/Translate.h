#pragma once

// The translation hook of the layers without Qt. Their user-visible texts are
// German source texts; Translate hands a text back unchanged until the program
// installs a translator at start-up (one that asks Qt's installed
// translations), so German output stays byte for byte what it always was.
//
// The translation tools find the texts by these spellings: Translate(context,
// text) for a text translated where it is used, PIX_TRANSLATE_NOOP(context,
// text) for one kept in a table or constant and translated later.

#include <initializer_list>
#include <string>
#include <string_view>

// Marks a source text for the translation tools; expands to the text itself.
#define PIX_TRANSLATE_NOOP(context, sourceText) sourceText

namespace pix {

// Returns the translation of sourceText in context, or sourceText itself when
// no translator is installed or it has none.
using TextTranslator = std::string (*)(const char* context, const char* sourceText);

// Installs the translator (nullptr: none). Meant for start-up, before worker
// threads run; Translate may be called from any thread.
void SetTextTranslator(TextTranslator translator);

std::string Translate(const char* context, const char* sourceText);

// Fills %1 .. %9 of pattern with args in one pass (a filled-in text that
// itself holds "%2" stays as it is); a marker without an argument is kept.
// A composed message translates its whole pattern, then fills it in:
// FillIn(Translate("SaveDib", "Die Datei „%1“ …: %2"), {name, reason}).
std::string FillIn(std::string_view pattern, std::initializer_list<std::string_view> args);

} // namespace pix
