/*
 * Lays out the resolution dialog in fixed pixels and publishes it through the global DPIForm from
 * the end of construction until destruction. Nothing here handles the result: the caller runs the
 * dialog and reads the resolution from DPIED.
 */
#include "output/DPIFUnit.h"

#include "platform/rx/TRxSpinEdit.h"
#include "widgets/ButtonsXP.h"
#include "widgets/DesignFont.h"
#include "widgets/TopLineBevel.h"

#include <QLabel>

namespace pix {

TDPIForm::TDPIForm(QWidget* parent)
    : QDialog(parent), Label1(new QLabel(tr("DPI:"), this)), DPIED(new TRxSpinEdit(this)),
      Bevel1(new TopLineBevel(this)), BitBtn1(new TBitBtnXP(TBitBtnXP::Kind::OK, this)),
      BitBtn2(new TBitBtnXP(TBitBtnXP::Kind::Cancel, this)) {
    setObjectName(QStringLiteral("DPIForm"));
    setFont(DesignFont());
    setWindowTitle(tr("Auflösung wählen"));
    setFixedSize(233, 124);

    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 22, 40, 16);
    DPIED->setObjectName(QStringLiteral("DPIED"));
    DPIED->setRange(1, 4800);
    DPIED->setValue(600);
    DPIED->setGeometry(64, 18, 153, 21);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    // The bevel starts at 124 - 50 = 74, so the buttons at 86 lie inside its strip.
    Bevel1->setGeometry(0, 124 - 50, 233, 50);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(24, 86, 89, 27);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(120, 86, 89, 27);
    DPIForm = this;
}

TDPIForm::~TDPIForm() {
    // Cleared only while it still names this dialog, so destroying an older instance leaves a
    // newer one reachable.
    if (DPIForm == this)
        DPIForm = nullptr;
}

} // namespace pix
