#include "app/Pixamund.h"

#include "app/AboutBoxUnit.h"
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
#include "platform/vcl/QtMessageBox.h"
#include "platform/vcl/ProgramLanguage.h"

#include <QIcon>

namespace pix {

void StartApplication() {
    Application::setTitle(QStringLiteral("Pixamund"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pixamund/pixamund.png")));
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
}

PixamundWindows::~PixamundWindows() = default;

void ShowMainWindow(TMainForm& mainForm, const QStringList& arguments) {
    mainForm.show();
    if (arguments.size() > 1 && !arguments[1].isEmpty())
        mainForm.OpenImageFile(arguments[1]);
}

int RunPixamund(Application& app) {
    StartApplication();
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
    ShowMainWindow(windows.mainForm(), QCoreApplication::arguments());
    return app.exec();
}

} // namespace pix
