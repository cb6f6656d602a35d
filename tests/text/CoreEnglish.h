// The English translation of the layers without widgets, installed for a
// test: the embedded catalogue in a QTranslator and the text hook of
// the layers without Qt pointed at Qt's translations. Undone on destruction.
#pragma once

#include <QString>
#include <QTranslator>
#include <memory>
#include <string_view>

namespace pix::test {

class CoreEnglish {
public:
    CoreEnglish();
    ~CoreEnglish();
    CoreEnglish(const CoreEnglish&) = delete;
    CoreEnglish& operator=(const CoreEnglish&) = delete;

    // Whether the translation file was found and installed.
    bool Installed() const { return installed_; }
    // Where it was looked for, for a failure message.
    static QString FilePath();

private:
    QTranslator translator_;
    bool installed_ = false;
};

// A German word in the text: an umlaut, ß, German quotes, or one of the
// common German words the program's messages use.
bool HasGerman(std::string_view utf8);
bool HasGerman(const QString& text);

// The first German word found, for a failure message ("" when none).
QString GermanWordIn(const QString& text);

} // namespace pix::test
