// The language of the batch's messages: the program's own decision (German,
// or English when LANGUAGE, LC_ALL, LC_MESSAGES or LANG asks for it), with
// every embedded catalogue, the batch's among them.
#pragma once

namespace pix {

// Installs the language the environment asks for.
void InstallBatchLanguage();

} // namespace pix
