// Shown while a scan runs: how far the current frame is, and "Abbrechen",
// which cancels the scan. Reads the worker's counters, which it shares, so
// a dialog still alive after its worker has gone reads valid memory; never
// waits for the worker.
#pragma once

#include "platform/scan/core/SaneScanner.h"

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace pix::scan {

class ScanProgressDialog final : public QDialog {
    Q_OBJECT
public:
    ScanProgressDialog(std::shared_ptr<const ScanProgress> progress, std::function<void()> cancel,
                       QWidget* parent);

    QProgressBar* Bar = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void reject() override; // Escape and the close box cancel too

private:
    void refresh();

    std::shared_ptr<const ScanProgress> progress_;
    std::function<void()> cancel_;
    QLabel* text_ = nullptr;
    QTimer timer_;
};

} // namespace pix::scan
