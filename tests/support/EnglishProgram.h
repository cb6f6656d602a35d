// The program in English for the scope of a test: the language installed as
// at start, for an environment that asks for English; German (as the other
// tests expect it) put back at the end.
#pragma once

#include "platform/vcl/ProgramLanguage.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace pix::test {

class ScopedEnglishProgram final {
public:
    ScopedEnglishProgram() {
        const ProgramLanguage chosen = InstallProgramLanguageFor([](const char* name) {
            return QString::fromLatin1(qstrcmp(name, "LANG") == 0 ? "en_GB.UTF-8" : "");
        });
        EXPECT_EQ(chosen, ProgramLanguage::English);
    }
    ~ScopedEnglishProgram() {
        InstallProgramLanguage(ProgramLanguage::German, QLocale(QLocale::German, QLocale::Germany));
    }
    ScopedEnglishProgram(const ScopedEnglishProgram&) = delete;
    ScopedEnglishProgram& operator=(const ScopedEnglishProgram&) = delete;
};

} // namespace pix::test
