// Test entry for the program's windows: the program's application object,
// headless, with a fixed locale.
#include "platform/vcl/Application.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    pix::Application app(argc, argv);
    pix::Application::setTitle(QStringLiteral("Pixamund"));
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
