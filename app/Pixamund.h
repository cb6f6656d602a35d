// The program module: start-up, the windows in their creation order, and the
// run of the message loop.
#pragma once

#include "app/Guide.h"

#include <QIcon>
#include <QStringList>
#include <memory>

namespace pix {

class Application;
class TAboutBox;
class TBlattSpeichernForm;
class TDPIForm;
class TDruckForm;
class TMainForm;

// The program's icon at every size it is drawn in.
QIcon ApplicationIcon();

// Application-wide settings made before any window exists: the title
// "Pixamund", the desktop entry's name, the window icon, Qt's translations for the system's
// language and the real message boxes.
void StartApplication();

// The program's windows, created once in this order and living until the
// end: main window, resolution dialog, print-margin dialog, sheet dialog,
// about box. Destroyed in reverse order; the main window last.
class PixamundWindows final {
public:
    PixamundWindows();
    ~PixamundWindows();
    PixamundWindows(const PixamundWindows&) = delete;
    PixamundWindows& operator=(const PixamundWindows&) = delete;

    TMainForm& mainForm() { return *mainForm_; }
    TBlattSpeichernForm& sheetForm() { return *blattSpeichernForm_; }
    TAboutBox& aboutBox() { return *aboutBox_; }
    // Where "Anleitung" sends the guide's address (the browser by default).
    void SetGuideOpener(UrlOpener opener) { guideOpener_ = std::move(opener); }

private:
    std::unique_ptr<TMainForm> mainForm_;
    std::unique_ptr<TDPIForm> dpiForm_;
    std::unique_ptr<TDruckForm> druckForm_;
    std::unique_ptr<TBlattSpeichernForm> blattSpeichernForm_;
    std::unique_ptr<TAboutBox> aboutBox_;
    UrlOpener guideOpener_ = OpenInBrowser;
};

// Shows the main window; an image file named on the command line (the first
// argument after the program's, as the desktop passes it: "pixamund %f")
// opens at once, as "Bild öffnen..." would open it.
void ShowMainWindow(TMainForm& mainForm, const QStringList& arguments);

// Refuses an option it does not know (exit code 2, a German line on
// stderr); otherwise starts the application, creates the windows, shows the main window and
// runs until it has closed. Returns the exit code.
int RunPixamund(Application& app);

} // namespace pix
