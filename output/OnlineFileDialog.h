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
    // The document chosen in the main window (empty strings: "Freie Größe").
    // When it differs from the last one the dialog was opened for, its rule
    // is filled in where the built-in rules have one, else the defaults for
    // the photo's size; the same document keeps the values as left.
    void SetDocument(const QString& country, const QString& document);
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
    bool documentSet_ = false;
    QString documentKey_; // "US/visa"; empty for "Freie Größe"
};

// Shows dialog modally for a photo of widthMm x heightMm: the request on OK,
// nullopt for Abbrechen, Escape or the close box.
// country and document name the main window's chosen document (empty for
// "Freie Größe"), whose rule, where one exists, fills in the dialog.
std::optional<OnlineJpegRequest> RunOnlineFileDialog(OnlineFileDialog& dialog, double widthMm,
                                                     double heightMm, const QString& country = {},
                                                     const QString& document = {});

} // namespace pix
