// TDPIForm, the resolution dialog: pixels per inch for a saved photo or
// sheet, 1 to 4800, default 600. Created once; keeps its value for the run.
#pragma once

#include <QCoreApplication>
#include <QDialog>

class QLabel;

namespace pix {

class TBitBtnXP;
class TopLineBevel;
class TRxSpinEdit;

class TDPIForm final : public QDialog {
    Q_DECLARE_TR_FUNCTIONS(TDPIForm)

public:
    explicit TDPIForm(QWidget* parent = nullptr);
    ~TDPIForm() override;
    TDPIForm(const TDPIForm&) = delete;
    TDPIForm& operator=(const TDPIForm&) = delete;

    QLabel* Label1;
    TRxSpinEdit* DPIED;
    TopLineBevel* Bevel1;
    TBitBtnXP* BitBtn1; // OK
    TBitBtnXP* BitBtn2; // Abbrechen
};

inline TDPIForm* DPIForm = nullptr;

} // namespace pix
