// The step before a scan: colour, grey or line art, the resolution, and the
// area where the device has one. Colour at 300 dpi over the whole area by
// default.
#pragma once

#include "platform/scan/core/SaneScanner.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace pix::scan {

class ScanOptionsDialog final : public QDialog {
    Q_OBJECT
public:
    ScanOptionsDialog(const DeviceCapabilities& caps, const QString& deviceTitle, QWidget* parent);
    ScanSettings settings() const;
    // Shows earlier settings (the last scan's) as far as the device has them.
    void offer(const ScanSettings& earlier);

    QComboBox* ModeBox = nullptr;
    QComboBox* ResolutionBox = nullptr; // the device's values (list devices)
    QSpinBox* ResolutionEd = nullptr;   // any value in the device's range
    QDoubleSpinBox* LeftEd = nullptr;   // area in millimetres; null without an area
    QDoubleSpinBox* TopEd = nullptr;
    QDoubleSpinBox* WidthEd = nullptr;
    QDoubleSpinBox* HeightEd = nullptr;

private:
    DeviceCapabilities caps_;
};

} // namespace pix::scan
