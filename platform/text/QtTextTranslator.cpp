/*
 * Connects the text hook to Qt's translators through a plain function, since the hook takes a
 * function pointer and hands out UTF-8 std::strings.
 */
#include "platform/text/QtTextTranslator.h"

#include "platform/text/Translate.h"

#include <QCoreApplication>

namespace pix {
namespace {

std::string TranslateThroughQt(const char* context, const char* sourceText) {
    return QCoreApplication::translate(context, sourceText).toStdString();
}

} // namespace

void InstallQtTextTranslator() {
    SetTextTranslator(&TranslateThroughQt);
}

void RemoveTextTranslator() {
    SetTextTranslator(nullptr);
}

} // namespace pix
