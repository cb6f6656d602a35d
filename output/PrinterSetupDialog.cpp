/*
 * Lets the user pick a printer and one of its papers, and writes both to the caller's QPrinter
 * only on acceptance. The constructor fills the printer list, then the papers through ListPapers;
 * a change of printer runs ListPapers again, and acceptance runs Apply.
 */
#include "output/PrinterSetupDialog.h"

#include "widgets/ButtonsXP.h"
#include "widgets/DesignFont.h"
#include "widgets/TopLineBevel.h"

#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>

namespace pix {

namespace {

template <typename T> T* named(T* object, const char* name) {
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption, int top) {
    auto* result = named(new QLabel(caption, parent), name);
    // Three pixels below the combo box of the same row, which centres 16 pixels of caption on its
    // 22.
    result->setGeometry(16, top + 3, 64, 16);
    return result;
}

QComboBox* combo(QWidget* parent, const char* name, int top) {
    auto* result = named(new QComboBox(parent), name);
    result->setGeometry(84, top, 240, 22);
    return result;
}

// The printer the dialog starts on: the one set, else the system's default.
QString StartPrinter(const QPrinter& printer, const QStringList& available) {
    // A printer set to PDF output, or one no longer listed, does not count as set.
    if (printer.outputFormat() == QPrinter::NativeFormat &&
        available.contains(printer.printerName()))
        return printer.printerName();
    const QString fallback = QPrinterInfo::defaultPrinterName();
    return available.contains(fallback) ? fallback
                                        : (available.isEmpty() ? QString() : available.front());
}

constexpr int Width = 340;
constexpr int Height = 148;

} // namespace

PrinterSetupDialog::PrinterSetupDialog(QPrinter& printer, QWidget* parent)
    : QDialog(parent), PrinterLabel(label(this, "PrinterLabel", tr("Drucker:"), 18)),
      PrinterCombo(combo(this, "PrinterCombo", 18)),
      PaperLabel(label(this, "PaperLabel", tr("Papier:"), 50)),
      PaperCombo(combo(this, "PaperCombo", 50)),
      NoPrinterLabel(named(new QLabel(this), "NoPrinterLabel")),
      OkBtn(named(new TBitBtnXP(TBitBtnXP::Kind::OK, this), "OkBtn")),
      CancelBtn(named(new TBitBtnXP(TBitBtnXP::Kind::Cancel, this), "CancelBtn")),
      printer_(&printer) {
    setObjectName(QStringLiteral("PrinterSetupDialog"));
    setFont(DesignFont());
    setWindowTitle(tr("Drucker einrichten"));
    setFixedSize(Width, Height);
    auto* bevel = named(new TopLineBevel(this), "Bevel1");
    bevel->setGeometry(0, Height - 50, Width, 50);
    // With Width 340, OK spans 74 to 163 and Cancel starts at 177, so the gap is centred on 170.
    OkBtn->setGeometry(Width / 2 - 96, Height - 38, 89, 27);
    CancelBtn->setGeometry(Width / 2 + 7, Height - 38, 89, 27);
    NoPrinterLabel->setGeometry(16, 78, Width - 32, 16);

    const QStringList printers = QPrinterInfo::availablePrinterNames();
    PrinterCombo->addItems(printers);
    const QString start = StartPrinter(printer, printers);
    // With no printers, start is empty and indexOf gives -1, which selects nothing.
    PrinterCombo->setCurrentIndex(int(printers.indexOf(start)));
    ListPapers(start, printer.pageLayout().pageSize());
    if (printers.isEmpty()) {
        NoPrinterLabel->setText(tr("Es ist kein Drucker eingerichtet."));
        PrinterCombo->setEnabled(false);
        PaperCombo->setEnabled(false);
    }

    // Connected after the first fill, so that choosing the start printer above does not list the
    // papers twice. The paper selected so far is read before ListPapers clears the box, and stays
    // chosen if the new printer has an equivalent.
    connect(PrinterCombo, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        ListPapers(name, PaperCombo->currentData().value<QPageSize>());
    });
    connect(this, &QDialog::accepted, this, &PrinterSetupDialog::Apply);
}

void PrinterSetupDialog::ListPapers(const QString& printerName, const QPageSize& wanted) {
    PaperCombo->clear();
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (info.isNull())
        return;
    const QList<QPageSize> papers = info.supportedPageSizes();
    // Both are positions in PaperCombo; count() is read before addItem, so it is the index the
    // paper is about to get. If the wanted paper comes third and the default first, chosen is 2,
    // fallback is 0 and the third is selected. Without either match the first paper is.
    int chosen = -1;
    int fallback = 0;
    for (const QPageSize& paper : papers) {
        if (wanted.isValid() && paper.isEquivalentTo(wanted) && chosen < 0)
            chosen = PaperCombo->count();
        if (paper.isEquivalentTo(info.defaultPageSize()))
            fallback = PaperCombo->count();
        PaperCombo->addItem(paper.name(), QVariant::fromValue(paper));
    }
    if (PaperCombo->count() > 0)
        PaperCombo->setCurrentIndex(chosen >= 0 ? chosen : fallback);
}

void PrinterSetupDialog::Apply() {
    const QString name = PrinterCombo->currentText();
    if (name.isEmpty())
        return; // no printer to choose: nothing changes
    // The printer is set before the page size, since the papers listed belong to it. An empty
    // paper list yields no QPageSize, and then none is set.
    printer_->setOutputFormat(QPrinter::NativeFormat);
    printer_->setPrinterName(name);
    if (const QVariant paper = PaperCombo->currentData(); paper.canConvert<QPageSize>())
        printer_->setPageSize(paper.value<QPageSize>());
}

} // namespace pix
