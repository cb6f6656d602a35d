// TDruckForm, the print-margin dialog: the single photo's left and top
// margins in millimetres, default 15. The edits have no range: 0 and
// negative margins stand as typed. Created once; keeps its values for the run.
#pragma once

#include <QCoreApplication>
#include <QDialog>

class QLabel;

namespace pix {

class TBitBtnXP;
class TopLineBevel;
class TRxSpinEdit;

class TDruckForm final : public QDialog {
    Q_DECLARE_TR_FUNCTIONS(TDruckForm)

public:
    explicit TDruckForm(QWidget* parent = nullptr);
    ~TDruckForm() override;
    TDruckForm(const TDruckForm&) = delete;
    TDruckForm& operator=(const TDruckForm&) = delete;

    QLabel* Label1; // "Rand links:"
    TRxSpinEdit* RandXEd;
    QLabel* Label3; // "mm"
    QLabel* Label2; // "Rand oben:"
    TRxSpinEdit* RandYED;
    QLabel* Label4; // "mm"
    TopLineBevel* Bevel1;
    TBitBtnXP* BitBtn1; // OK
    TBitBtnXP* BitBtn2; // Abbrechen
};

inline TDruckForm* DruckForm = nullptr;

} // namespace pix
