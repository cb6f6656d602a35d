#include "app/Pixamund.h"

#include "app/AboutBoxUnit.h"
#include "app/CommandLine.h"
#include "app/Guide.h"
#include "app/Norvix2.h"
#include "editor/MainUnit.h"
#include "output/BlattSpeichernFUnit.h"
#include "output/CurrentPrinter.h"
#include "output/DPIFUnit.h"
#include "output/DruckFUnit.h"
#include "output/PhotoPrintCommands.h"
#include "output/SheetPrinting.h"
#include "output/SinglePhotoSave.h"
#include "platform/rx/TRxSpinEdit.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ProgramLanguage.h"
#include "platform/vcl/QtMessageBox.h"

#include <QIcon>

namespace pix {

QIcon ApplicationIcon() {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/pixamund/icons/%1x%1/" PIXAMUND_APP_ID ".png").arg(size),
                     QSize(size, size));
    return icon;
}

void StartApplication() {
    Application::setTitle(QStringLiteral("Pixamund"));
    // The desktop entry's name, so that Wayland matches the windows to it.
    QGuiApplication::setDesktopFileName(QStringLiteral(PIXAMUND_APP_ID));
    QApplication::setWindowIcon(ApplicationIcon());
    InstallProgramLanguageFor(ProcessEnvironment);
    InstallQtMessageBox();
}

PixamundWindows::PixamundWindows()
    : mainForm_(std::make_unique<TMainForm>()), dpiForm_(std::make_unique<TDPIForm>()),
      druckForm_(std::make_unique<TDruckForm>()),
      blattSpeichernForm_(std::make_unique<TBlattSpeichernForm>()),
      aboutBox_(std::make_unique<TAboutBox>()) {
    blattSpeichernForm_->SetResolutionDialog(dpiForm_.get());
    mainForm_->SetSheetDialog(blattSpeichernForm_.get());
    mainForm_->SetAboutBox(aboutBox_.get());
    // The measurements judge the source resolution at the last chosen output resolution.
    mainForm_->SetResolutionSource([dpi = dpiForm_.get()] { return dpi->DPIED->asInteger(); });
    mainForm_->SetGuideCommand([this] { OpenGuide(guideOpener_, mainForm_->Handle()); });
}

// Defined here because the header only forward-declares the forms, and unique_ptr needs the
// complete types to delete them.
PixamundWindows::~PixamundWindows() = default;

void ShowMainWindow(TMainForm& mainForm, const QStringList& arguments) {
    mainForm.show();
    // The first argument is the program itself, so two are needed; an empty one is ignored.
    if (arguments.size() > 1 && !arguments[1].isEmpty())
        mainForm.OpenImageFile(arguments[1]);
}

int RunPixamund(Application& app) {
    StartApplication(); // the language first, so a refusal is worded in it
    // Qt has taken its own options out by now: whatever else is unknown is refused.
    const CommandLine line =
        ParseCommandLine(QCoreApplication::arguments(), UnknownOptions::Refuse);
    if (line.action != CommandLine::Action::Run)
        return ReportCommandLine(line);
    PixamundWindows windows;
    // "Speichern einzeln..." writes files in the running program; the windows
    // made alone (tests) keep the main window's stub.
    windows.mainForm().SetSaveCommand(MakeSinglePhotoSaveCommand(*DPIForm));
    windows.mainForm().SetPrintCommands(MakePrintCommands(*DruckForm));
    windows.mainForm().SetScanner({TWAIN_SelectScanner, TWAIN_ScanImage, GetScanedDib});
    // "Blatt drucken": at once, without a dialog, on the current printer.
    windows.sheetForm().SetPrintCommand([](TBlattSpeichernForm& sheet) {
        PrintSheet(CurrentPrinter(), sheet.Photo(), sheet.SheetValues(), sheet.SheetChoices(),
                   sheet.Handle());
    });
    QStringList opened{QCoreApplication::arguments().constFirst()};
    if (!line.file.isEmpty())
        opened.append(line.file);
    ShowMainWindow(windows.mainForm(), opened);
    return app.exec();
}

} // namespace pix
