// "Scanner auswählen": SANE's devices, local and network, by maker, model
// and kind; the chosen one is preselected.
#pragma once

#include "platform/scan/core/SaneScanner.h"

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

namespace pix::scan {

class ScannerSourceDialog final : public QDialog {
    Q_OBJECT
public:
    ScannerSourceDialog(const std::vector<ScannerInfo>& devices, const std::string& chosen,
                        QWidget* parent);
    // The device name of the selected row ("" when none).
    std::string selectedName() const;

    QListWidget* DeviceList = nullptr;

private:
    std::vector<ScannerInfo> devices_;
};

} // namespace pix::scan
