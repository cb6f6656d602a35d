#include "output/PrintJob.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cups/cups.h>

namespace pix {
namespace {

constexpr const char* Title = "Pixamund";

void ShowError(HWND owner, const QString& text) {
    MessageBox(owner, text.toStdString().c_str(), Title, MB_OK | MB_ICONERROR);
}

QString Quoted(const QString& name) {
    return QStringLiteral("„%1“").arg(name);
}

QString NoPrinterText() {
    return QStringLiteral("Es ist kein Drucker eingerichtet, es wurde nichts gedruckt.\n"
                          "Bitte richten Sie einen Drucker im System ein und wählen Sie ihn "
                          "unter „Drucker einrichten...“.");
}

QString TargetName(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName()
                                                         : printer.printerName();
}

// Where the print service refused the job it was just handed, its reason.
QString RefusedByPrintService() {
    if (cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return {};
    const char* reason = cupsLastErrorString();
    return QString::fromUtf8(reason != nullptr ? reason : "");
}

} // namespace

std::string PrinterUnavailableReason(QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return {};
    if (printer.outputFormat() == QPrinter::PdfFormat || printer.printerName().isEmpty()) {
        // No printer was there when the printer object was made, or none chosen:
        // the system's default printer, if one has been set up since.
        const QString fallback = QPrinterInfo::defaultPrinterName();
        if (fallback.isEmpty())
            return NoPrinterText().toStdString();
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(fallback);
        if (printer.outputFormat() != QPrinter::NativeFormat)
            return NoPrinterText().toStdString();
    }
    if (QPrinterInfo::printerInfo(printer.printerName()).isNull())
        return QStringLiteral("Der Drucker %1 ist nicht mehr vorhanden, es wurde nichts gedruckt.\n"
                              "Bitte wählen Sie unter „Drucker einrichten...“ einen anderen "
                              "Drucker.")
            .arg(Quoted(printer.printerName()))
            .toStdString();
    return {};
}

bool PrintOnePage(QPrinter& printer, const PageDrawing& drawing, HWND messageOwner) {
    if (const std::string reason = PrinterUnavailableReason(printer); !reason.empty()) {
        ShowError(messageOwner, QString::fromStdString(reason));
        return false;
    }

    // Device pixels from the paper's own corner, not from the printable area.
    printer.setFullPage(true);
    PrintPage page;
    page.Dpi = printer.resolution();
    page.Paper = printer.pageLayout().fullRectPixels(page.Dpi);
    if (const std::string reason = drawing.Prepare(page); !reason.empty()) {
        ShowError(messageOwner, QString::fromStdString(reason));
        return false;
    }

    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    const QString target = Quoted(TargetName(printer));
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowError(messageOwner,
                  toFile ? QStringLiteral("Die Druckdatei %1 konnte nicht angelegt werden, es "
                                          "wurde nichts gedruckt.")
                               .arg(target)
                         : QStringLiteral("Der Drucker %1 hat den Druckauftrag nicht "
                                          "angenommen, es wurde nichts gedruckt.")
                               .arg(target));
        return false;
    }
    drawing.Draw(painter, page);
    const bool ended = painter.end();

    if (!ended || printer.printerState() == QPrinter::Error) {
        ShowError(
            messageOwner,
            toFile
                ? QStringLiteral("Die Druckdatei %1 konnte nicht geschrieben werden.").arg(target)
                : QStringLiteral("Der Druckauftrag für den Drucker %1 ist "
                                 "fehlgeschlagen.")
                      .arg(target));
        return false;
    }
    if (!toFile) {
        if (const QString reason = RefusedByPrintService(); !reason.isEmpty()) {
            ShowError(messageOwner,
                      QStringLiteral("Der Drucker %1 hat den Druckauftrag abgelehnt, es wurde "
                                     "nichts gedruckt.\nGrund: %2")
                          .arg(target, reason));
            return false;
        }
    }
    return true;
}

} // namespace pix
