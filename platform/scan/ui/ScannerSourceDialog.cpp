/*
 * Fills a list with one row per scanner and turns the selected row back into a device name. The
 * constructor copies the devices and adds the rows in the order of that copy, so a row number is
 * also an index into it, and selectedName relies on this. The dialog itself only accepts or
 * rejects; the caller asks for the name afterwards.
 */
#include "platform/scan/ui/ScannerSourceDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace pix::scan {

ScannerSourceDialog::ScannerSourceDialog(const std::vector<ScannerInfo>& devices,
                                         const std::string& chosen, QWidget* parent)
    : QDialog(parent), devices_(devices) {
    setObjectName("ScannerSourceDialog");
    setWindowTitle(tr("Scanner auswählen"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Quelle:"), this));
    DeviceList = new QListWidget(this);
    DeviceList->setObjectName("DeviceList");
    for (const ScannerInfo& d : devices_) {
        // SANE's name too, so that two devices of one model can be told apart.
        DeviceList->addItem(QStringLiteral("%1 (%2, %3)")
                                .arg(QString::fromStdString(deviceTitle(d)),
                                     QString::fromStdString(d.type),
                                     QString::fromStdString(d.name)));
        // The entry just added is the last row, hence count() - 1 here and for the preselection
        // below.
        DeviceList->item(DeviceList->count() - 1)->setToolTip(QString::fromStdString(d.name));
        if (d.name == chosen)
            DeviceList->setCurrentRow(DeviceList->count() - 1);
    }
    // Reached without a current row when chosen matches no listed device: the first row then
    // stands in, so that OK has an answer. An empty list keeps row -1.
    if (DeviceList->currentRow() < 0 && DeviceList->count() > 0)
        DeviceList->setCurrentRow(0);
    layout->addWidget(DeviceList);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(DeviceList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    layout->addWidget(buttons);
}

// Row -1 (no selection) is tested before the conversion to std::size_t, which would turn it into a
// huge index.
std::string ScannerSourceDialog::selectedName() const {
    const int row = DeviceList->currentRow();
    return row >= 0 && std::size_t(row) < devices_.size() ? devices_[std::size_t(row)].name
                                                          : std::string();
}

} // namespace pix::scan
