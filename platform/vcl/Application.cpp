/*
 * Puts a catch around Qt's event delivery, so that an exception from a handler ends in an error
 * box instead of unwinding through the event loop.
 */
#include "platform/vcl/Application.h"

#include "platform/gdi/Gdi.h"

#include <exception>

namespace pix {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

void Application::setTitle(const QString& title) {
    QCoreApplication::setApplicationName(title);
}

QString Application::title() {
    return QCoreApplication::applicationName();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        showException(QString::fromUtf8(error.what()));
    } catch (...) {
        showException(QCoreApplication::translate("Application", "Unbekannter Fehler."));
    }
    // After an exception the event counts as not handled.
    return false;
}

void Application::showException(const QString& text) {
    // The temporary byte arrays live until the end of the full expression, so both pointers stay
    // valid while the box is up.
    MessageBox(nullptr, text.toUtf8().constData(), title().toUtf8().constData(),
               MB_OK | MB_ICONERROR);
}

} // namespace pix
