/*
 * Builds the margin dialog from two small helpers, one for the captions and one for the two margin
 * edits, so both rows share the same widths and defaults. The finished dialog is published through
 * the global DruckForm, and callers read the margins from RandXEd and RandYED.
 */
#include "output/DruckFUnit.h"

#include "platform/rx/TRxSpinEdit.h"
#include "widgets/ButtonsXP.h"
#include "widgets/DesignFont.h"
#include "widgets/TopLineBevel.h"

#include <QLabel>

namespace pix {

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& caption, int left, int top) {
    auto* result = new QLabel(caption, parent);
    result->setObjectName(QString::fromLatin1(name));
    result->setGeometry(left, top, 70, 16);
    return result;
}

// Float type lets a margin carry fractions of a millimetre. The parent owns the edit returned.
TRxSpinEdit* marginEdit(QWidget* parent, const char* name, int top) {
    auto* edit = new TRxSpinEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setValueType(TRxSpinEdit::ValueType::Float);
    edit->setRange(0, 0); // no range
    edit->setValue(15);
    edit->setGeometry(88, top, 105, 21);
    return edit;
}

} // namespace

// The children are created in the initialiser list, which follows the member order of the header.
// Creation order is also Qt's default tab order: left margin, top margin, OK, Cancel.
TDruckForm::TDruckForm(QWidget* parent)
    : QDialog(parent), Label1(label(this, "Label1", tr("Rand links:"), 16, 22)),
      RandXEd(marginEdit(this, "RandXEd", 18)), Label3(label(this, "Label3", tr("mm"), 200, 22)),
      Label2(label(this, "Label2", tr("Rand oben:"), 16, 54)),
      RandYED(marginEdit(this, "RandYED", 50)), Label4(label(this, "Label4", tr("mm"), 200, 54)),
      Bevel1(new TopLineBevel(this)), BitBtn1(new TBitBtnXP(TBitBtnXP::Kind::OK, this)),
      BitBtn2(new TBitBtnXP(TBitBtnXP::Kind::Cancel, this)) {
    setObjectName(QStringLiteral("DruckForm"));
    setFont(DesignFont());
    setWindowTitle(tr("Passbild Drucken"));
    setFixedSize(241, 148);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setGeometry(0, 148 - 50, 241, 50);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(28, 110, 89, 27);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(124, 110, 89, 27);
    DruckForm = this;
}

TDruckForm::~TDruckForm() {
    // A later instance may have taken over the global, and then it must keep it.
    if (DruckForm == this)
        DruckForm = nullptr;
}

} // namespace pix
