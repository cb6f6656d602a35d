/*
 * Builds its controls from what the device can do, fills them from earlier settings and reads them
 * back as ScanSettings. Either ResolutionBox or ResolutionEd exists, never both, and the four area
 * fields exist only when the device has an area; offer and settings test the same conditions
 * before they use those pointers. The area is edited as an offset and a size but kept as edges, so
 * both methods convert.
 */
#include "platform/scan/ui/ScanOptionsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

namespace pix::scan {

namespace {
// The range is set before the value, because a spin box clamps a value to the range it has at that
// moment. With one decimal, an edge of 215.87 shows as 215.9.
QDoubleSpinBox* millimetres(double min, double max, double value, QWidget* parent) {
    auto* edit = new QDoubleSpinBox(parent);
    edit->setRange(min, max);
    edit->setDecimals(1);
    edit->setSuffix(ScanOptionsDialog::tr(" mm"));
    edit->setValue(value);
    return edit;
}
} // namespace

ScanOptionsDialog::ScanOptionsDialog(const DeviceCapabilities& caps, const QString& deviceTitle,
                                     QWidget* parent)
    : QDialog(parent), caps_(caps) {
    setObjectName("ScanOptionsDialog");
    setWindowTitle(tr("Foto scannen"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(deviceTitle, this));
    auto* form = new QFormLayout;
    layout->addLayout(form);

    ModeBox = new QComboBox(this);
    ModeBox->setObjectName("ModeBox");
    // A device that reports no mode at all still gets Farbe, so the box is never empty and
    // settings finds a current entry.
    if (caps.color || (!caps.gray && !caps.lineArt))
        ModeBox->addItem(tr("Farbe"), int(ScanMode::Color));
    if (caps.gray)
        ModeBox->addItem(tr("Graustufen"), int(ScanMode::Gray));
    if (caps.lineArt)
        ModeBox->addItem(tr("Strichzeichnung (schwarz-weiß)"), int(ScanMode::LineArt));
    form->addRow(tr("Modus:"), ModeBox);

    if (!caps.dpiList.empty()) {
        ResolutionBox = new QComboBox(this);
        ResolutionBox->setObjectName("ResolutionBox");
        // The listed value nearest to 300 becomes the default, the first one if two are equally
        // near. For 75, 150 and 600 the distances are 225, 150 and 300, so 150 is chosen.
        const int nearest =
            *std::min_element(caps.dpiList.begin(), caps.dpiList.end(),
                              [](int a, int b) { return std::abs(a - 300) < std::abs(b - 300); });
        for (const int dpi : caps.dpiList) {
            ResolutionBox->addItem(tr("%1 dpi").arg(dpi), dpi);
            if (dpi == nearest)
                ResolutionBox->setCurrentIndex(ResolutionBox->count() - 1);
        }
        form->addRow(tr("Auflösung:"), ResolutionBox);
    } else {
        ResolutionEd = new QSpinBox(this);
        ResolutionEd->setObjectName("ResolutionEd");
        // Without a usable limit from the device the range is 1 to 4800. It must be set before the
        // value: a new spin box ends at 99 and would cut 300 down to that.
        ResolutionEd->setRange(std::max(1, caps.minDpi), caps.maxDpi > 0 ? caps.maxDpi : 4800);
        ResolutionEd->setSuffix(tr(" dpi"));
        ResolutionEd->setValue(300);
        form->addRow(tr("Auflösung:"), ResolutionEd);
    }

    if (caps.area) {
        const ScanAreaMm& a = *caps.area;
        LeftEd = millimetres(a.left, a.right, a.left, this);
        TopEd = millimetres(a.top, a.bottom, a.top, this);
        WidthEd = millimetres(1, a.right - a.left, a.right - a.left, this);
        HeightEd = millimetres(1, a.bottom - a.top, a.bottom - a.top, this);
        form->addRow(tr("Links:"), LeftEd);
        form->addRow(tr("Oben:"), TopEd);
        form->addRow(tr("Breite:"), WidthEd);
        form->addRow(tr("Höhe:"), HeightEd);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void ScanOptionsDialog::offer(const ScanSettings& earlier) {
    // findData gives -1 for a mode or resolution this device lacks; the box then keeps its present
    // choice.
    if (const int mode = ModeBox->findData(int(earlier.mode)); mode >= 0)
        ModeBox->setCurrentIndex(mode);
    if (ResolutionBox != nullptr) {
        if (const int dpi = ResolutionBox->findData(earlier.dpi); dpi >= 0)
            ResolutionBox->setCurrentIndex(dpi);
    } else {
        ResolutionEd->setValue(earlier.dpi); // brought into the device's range
    }
    if (caps_.area && earlier.area) {
        const ScanAreaMm& a = *earlier.area;
        LeftEd->setValue(a.left);
        TopEd->setValue(a.top);
        // Edges become sizes here: left 10 and right 110 give a width of 100.
        WidthEd->setValue(a.right - a.left);
        HeightEd->setValue(a.bottom - a.top);
    }
}

ScanSettings ScanOptionsDialog::settings() const {
    ScanSettings s;
    s.mode = static_cast<ScanMode>(ModeBox->currentData().toInt());
    s.dpi = ResolutionBox != nullptr ? ResolutionBox->currentData().toInt() : ResolutionEd->value();
    if (caps_.area) {
        const double left = LeftEd->value();
        const double top = TopEd->value();
        // Offset and size are limited separately, so their sum can pass the device's edge. With
        // left 50, width 200 and a right edge of 215.9, the sum of 250 is cut to 215.9.
        s.area = ScanAreaMm{left, top, std::min(caps_.area->right, left + WidthEd->value()),
                            std::min(caps_.area->bottom, top + HeightEd->value())};
    }
    return s;
}

} // namespace pix::scan
