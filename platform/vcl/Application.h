// The application object: a QApplication that catches every exception that
// escapes an event handler, shows its text in an error box titled with the
// application's title and lets the program go on.
#pragma once

#include <QApplication>

namespace pix {

class Application final : public QApplication {
public:
    Application(int& argc, char** argv);

    // The name on the task bar and the title of the error boxes. Set as the
    // application name only: a display name would be appended to every
    // window caption by the Linux platform plugins.
    static void setTitle(const QString& title);
    static QString title();

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows text in a modal error box (through the MessageBox seam) titled
    // with title().
    static void showException(const QString& text);
};

} // namespace pix
