#pragma once

// Makes the layers without Qt speak the program's language: installs a text
// translator that asks Qt's installed translations (QCoreApplication::
// translate), so their German source texts come out in the language of the
// translators the program has installed, and unchanged without one.

namespace pix {

void InstallQtTextTranslator();
void RemoveTextTranslator();

} // namespace pix
