// "Drucker einrichten...": the choice of the printer and its paper for the
// current printer, nothing else (no page range, no copies, no print button).
// The printers and their papers come from the system's print service; OK
// applies both to the printer, "Abbrechen", Escape or the close box change
// nothing.
#pragma once

#include <QDialog>
#include <QPageSize>
#include <QString>

class QComboBox;
class QLabel;
class QPrinter;

namespace pix {

class TBitBtnXP;

class PrinterSetupDialog final : public QDialog {
    Q_OBJECT

public:
    // printer must outlive the dialog.
    explicit PrinterSetupDialog(QPrinter& printer, QWidget* parent = nullptr);

    QPrinter* printer() const { return printer_; }

    // Owned by their Qt parent.
    QLabel* PrinterLabel;
    QComboBox* PrinterCombo; // the print service's printers by name
    QLabel* PaperLabel;
    QComboBox* PaperCombo; // the chosen printer's papers
    QLabel* NoPrinterLabel;
    TBitBtnXP* OkBtn;
    TBitBtnXP* CancelBtn;

private:
    // Fills PaperCombo with the papers of the printer named, preferring
    // wanted, then that printer's default.
    void ListPapers(const QString& printerName, const QPageSize& wanted);
    void Apply();

    QPrinter* printer_;
};

} // namespace pix
