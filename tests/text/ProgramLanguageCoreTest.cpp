// The language chosen at start reaches the layers without Qt: under English
// the image library's messages are English, under German (and after going
// back to it) exactly the German texts.
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"
#include "platform/vcl/ProgramLanguage.h"
#include "tests/text/CoreEnglish.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace pix {
namespace {

std::string NoNameMessage() {
    const DibOwner image(newdib(4, 4, 24, nullptr, 0));
    std::string message;
    EXPECT_FALSE(SaveDib(image.get(), "", SaveOptions{}, &message));
    return message;
}

TEST(ProgramLanguageReachesThePlainLayers, EnglishThenGermanAgain) {
    int argc = 1;
    char name[] = "pixamund-test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    EXPECT_EQ(NoNameMessage(), "Es wurde kein Dateiname angegeben.");
    InstallProgramLanguage(ProgramLanguage::English, QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(NoNameMessage(), "No file name was given.");
    EXPECT_FALSE(test::HasGerman(std::string_view(GetDIBSaveFilter()))) << GetDIBSaveFilter();
    InstallProgramLanguage(ProgramLanguage::German, QLocale::c());
    EXPECT_EQ(NoNameMessage(), "Es wurde kein Dateiname angegeben.");
}

} // namespace
} // namespace pix
