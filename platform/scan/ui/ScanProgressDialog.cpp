/*
 * Polls the worker's shared counters ten times a second and turns them into a bar. The button,
 * Escape and the close box all end in reject, which only asks for the scan to stop.
 */
#include "platform/scan/ui/ScanProgressDialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace pix::scan {

ScanProgressDialog::ScanProgressDialog(std::shared_ptr<const ScanProgress> progress,
                                       std::function<void()> cancel, QWidget* parent)
    : QDialog(parent), progress_(std::move(progress)), cancel_(std::move(cancel)) {
    setObjectName("ScanProgressDialog");
    setWindowTitle(tr("Foto scannen"));
    auto* layout = new QVBoxLayout(this);
    text_ = new QLabel(tr("Das Foto wird gescannt..."), this);
    layout->addWidget(text_);
    Bar = new QProgressBar(this);
    Bar->setRange(0, 0);
    layout->addWidget(Bar);
    CancelButton = new QPushButton(tr("Abbrechen"), this);
    CancelButton->setObjectName("CancelButton");
    connect(CancelButton, &QPushButton::clicked, this, &ScanProgressDialog::reject);
    layout->addWidget(CancelButton, 0, Qt::AlignRight);
    connect(&timer_, &QTimer::timeout, this, &ScanProgressDialog::refresh);
    timer_.start(100);
}

void ScanProgressDialog::refresh() {
    const auto expected = progress_->expected.load();
    if (expected <= 0) {
        Bar->setRange(0, 0); // unknown length: busy indicator
        return;
    }
    Bar->setRange(0, 1000);
    // In thousandths, with expected above zero here: 300 received of 1200 gives 250.
    Bar->setValue(static_cast<int>(1000 * progress_->received.load() / expected));
}

// QDialog::reject is not called, so the dialog stays open with its new text until its owner
// deletes it. Escape still gets here after the button is disabled, so cancel_ must bear repeated
// calls.
void ScanProgressDialog::reject() {
    CancelButton->setEnabled(false);
    text_->setText(tr("Der Scan wird abgebrochen..."));
    if (cancel_)
        cancel_();
}

} // namespace pix::scan
