// The small dialog of the online file ("JPEG für Online-Antrag"): the exact
// pixel size and the file-size bounds, filled in from a document of the
// built-in rules ("Vorgabe") or typed. Keeps its values for the run.
#pragma once

#include "output/core/OnlineJpeg.h"

#include <QCoreApplication>
#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;

namespace pix {

class TBitBtnXP;
class TopLineBevel;
class TRxSpinEdit;

class OnlineFileDialog final : public QDialog {
    Q_DECLARE_TR_FUNCTIONS(OnlineFileDialog)

public:
    explicit OnlineFileDialog(QWidget* parent = nullptr);

    // The photo's size in millimetres, for the proportions of the sizes a
    // document or the defaults leave open; sets the defaults on first use.
    void SetPhotoSizeMm(double widthMm, double heightMm);
    // Shows the request's values.
    void Show(const OnlineJpegRequest& request);
    // Fills in a document's rule, as choosing it under "Vorgabe" does.
    void FillFrom(const OnlinePhotoRule& rule);
    // The values shown, each brought into its edit's range.
    OnlineJpegRequest Request() const;

    QComboBox* VorgabeBox;
    TRxSpinEdit* BreiteEd;
    TRxSpinEdit* HoeheEd;
    TRxSpinEdit* MinKbEd;
    TRxSpinEdit* MaxKbEd;
    TopLineBevel* Bevel1;
    TBitBtnXP* BitBtn1; // OK
    TBitBtnXP* BitBtn2; // Abbrechen

private:
    void VorgabeBoxChange(int index);

    double widthMm_ = 35;
    double heightMm_ = 45;
    bool shownOnce_ = false;
};

// Shows dialog modally for a photo of widthMm x heightMm: the request on OK,
// nullopt for Abbrechen, Escape or the close box.
std::optional<OnlineJpegRequest> RunOnlineFileDialog(OnlineFileDialog& dialog, double widthMm,
                                                     double heightMm);

} // namespace pix
