#include "output/PrintJob.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cups/cups.h>
#include <memory>

namespace pix {
namespace {

constexpr const char* Title = "Pixamund";

QString Quoted(const QString& name) {
    return QCoreApplication::translate("PrintJob", "„%1“").arg(name);
}

QString NoPrinterText() {
    return QCoreApplication::translate(
        "PrintJob", "Es ist kein Drucker eingerichtet, es wurde nichts gedruckt.\n"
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
    return reason != nullptr && *reason != '\0'
               ? QString::fromUtf8(reason)
               : QCoreApplication::translate("PrintJob", "Fehler %1 des Druckdienstes")
                     .arg(int(cupsLastError()));
}

struct DestDeleter {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct DestInfoDeleter {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};

// The queue's default resolution in dots per inch as the print service gives
// it (for the finer axis where the two differ), or 0 when it gives none.
int QueueResolution(const QString& queue) {
    const QByteArray name = queue.toUtf8();
    const std::unique_ptr<cups_dest_t, DestDeleter> dest(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr));
    if (!dest)
        return 0;
    const std::unique_ptr<cups_dinfo_t, DestInfoDeleter> info(
        cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
    if (!info)
        return 0;
    ipp_attribute_t* attribute =
        cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest.get(), info.get(), "printer-resolution");
    if (attribute == nullptr || ippGetValueTag(attribute) != IPP_TAG_RESOLUTION)
        return 0;
    int y = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    int x = ippGetResolution(attribute, 0, &y, &units);
    x = std::max(x, y);
    if (units == IPP_RES_PER_CM)
        x = int(x * 2.54 + 0.5);
    return x > 0 && x <= 9600 ? x : 0;
}

// The German reason why printer cannot take a job now, or empty when it can.
// A printer left without a name or output file is pointed at the system's
// default printer first, if there is one now.
QString PrinterUnavailableReason(QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return {};
    if (printer.outputFormat() == QPrinter::PdfFormat || printer.printerName().isEmpty()) {
        // No printer was there when the printer object was made, or none chosen:
        // the system's default printer, if one has been set up since.
        const QString fallback = QPrinterInfo::defaultPrinterName();
        if (fallback.isEmpty())
            return NoPrinterText();
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(fallback);
        if (printer.outputFormat() != QPrinter::NativeFormat)
            return NoPrinterText();
    }
    if (QPrinterInfo::printerInfo(printer.printerName()).isNull())
        return QCoreApplication::translate(
                   "PrintJob",
                   "Der Drucker %1 ist nicht mehr vorhanden, es wurde nichts gedruckt.\n"
                   "Bitte wählen Sie unter „Drucker einrichten...“ einen anderen "
                   "Drucker.")
            .arg(Quoted(printer.printerName()));
    return {};
}

// Prints the page; returns the German reason of a failure, or empty.
QString PrintOrReason(QPrinter& printer, const PageDrawing& drawing) {
    if (QString reason = PrinterUnavailableReason(printer); !reason.isEmpty())
        return reason;

    // Device pixels are the printer's own dots, from the paper's own corner,
    // not from the printable area.
    if (printer.outputFormat() == QPrinter::NativeFormat)
        if (const int dpi = QueueResolution(printer.printerName()); dpi > 0)
            printer.setResolution(dpi);
    printer.setFullPage(true);
    PrintPage page;
    page.Dpi = printer.resolution();
    page.Paper = printer.pageLayout().fullRectPixels(page.Dpi);
    if (const std::string reason = drawing.Prepare(page); !reason.empty())
        return QString::fromStdString(reason);

    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    const QString target = Quoted(TargetName(printer));
    QPainter painter;
    if (!painter.begin(&printer))
        return toFile ? QCoreApplication::translate(
                            "PrintJob", "Die Druckdatei %1 konnte nicht angelegt werden, es "
                                        "wurde nichts gedruckt.")
                            .arg(target)
                      : QCoreApplication::translate("PrintJob",
                                                    "Der Drucker %1 hat den Druckauftrag nicht "
                                                    "angenommen, es wurde nichts gedruckt.")
                            .arg(target);
    drawing.Draw(painter, page);
    const bool ended = painter.end();

    if (!ended || printer.printerState() == QPrinter::Error)
        return toFile ? QCoreApplication::translate(
                            "PrintJob", "Die Druckdatei %1 konnte nicht geschrieben werden.")
                            .arg(target)
                      : QCoreApplication::translate("PrintJob",
                                                    "Der Druckauftrag für den Drucker %1 ist "
                                                    "fehlgeschlagen.")
                            .arg(target);
    if (!toFile)
        if (const QString reason = RefusedByPrintService(); !reason.isEmpty())
            return QCoreApplication::translate(
                       "PrintJob", "Der Drucker %1 hat den Druckauftrag abgelehnt, es wurde "
                                   "nichts gedruckt.\nGrund: %2")
                .arg(target, reason);
    return {};
}

} // namespace

bool PrintOnePage(QPrinter& printer, const PageDrawing& drawing, HWND messageOwner) {
    const QString reason = PrintOrReason(printer, drawing);
    if (reason.isEmpty())
        return true;
    MessageBox(messageOwner, reason.toStdString().c_str(), Title, MB_OK | MB_ICONERROR);
    return false;
}

} // namespace pix
