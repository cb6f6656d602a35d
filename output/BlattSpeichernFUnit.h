// TBlattSpeichernForm, the sheet dialog "Blatt speichern/drucken": copies of
// the passport photo laid out on a sheet of given size with a margin and a
// gap, previewed at screen size; saves or prints the sheet. Created once; its
// values last for the run. The handlers are thin: layout and rendering live in
// output/core (SheetLayout, SheetRender).
#pragma once

#include "editor/core/EditorPicture.h"
#include "output/core/SheetArrangement.h"
#include "output/core/SheetLayout.h"
#include "platform/gdi/GdiHandles.h"
#include "platform/gdi/WindowHandle.h"
#include "platform/vcl/FileDialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QSizeF>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QScrollArea;
class QStatusBar;

namespace pix {

class SheetPaintBox;
class TBitBtnXP;
class TDPIForm;
class TRxSpinEdit;
class TBlattSpeichernForm;

// "Blatt drucken": prints the dialog's sheet on the current printer. The
// program installs the real one; until then the button does nothing.
using SheetPrintCommand = std::function<void(TBlattSpeichernForm&)>;

class TBlattSpeichernForm final : public QDialog {
    Q_DECLARE_TR_FUNCTIONS(TBlattSpeichernForm)

public:
    explicit TBlattSpeichernForm(QWidget* parent = nullptr);
    ~TBlattSpeichernForm() override;
    TBlattSpeichernForm(const TBlattSpeichernForm&) = delete;
    TBlattSpeichernForm& operator=(const TBlattSpeichernForm&) = delete;

    // --- Design (owned by their Qt parents) ---------------------------------
    QWidget* Panel1;
    TBitBtnXP* BitBtn1; // OK kind: "Zurück zum Hauptprogramm..."
    TBitBtnXP* BitBtn2; // "Blatt Speichern..."
    TBitBtnXP* DruckBtn;
    QLabel* Label1;
    TRxSpinEdit* BreitEd;
    QLabel* Label5;
    QLabel* Label2;
    TRxSpinEdit* HochEd;
    QLabel* Label6;
    QLabel* Label3;
    TRxSpinEdit* RandEd;
    QLabel* Label7;
    QLabel* Label4;
    TRxSpinEdit* AbstandEd;
    QLabel* Label8;
    // Below Panel1: the photo paper and how the copies go on it.
    QWidget* PaperPanel;
    QLabel* PapierLabel;
    QComboBox* PapierBox; // "Eigene Größe", the photo papers, "Papier des Druckers"
    QCheckBox* SchnittmarkenCheck;
    QCheckBox* AusnutzungCheck;
    QScrollArea* ScrollBox1;
    SheetPaintBox* PaintBox1;
    QStatusBar* StatusBar1;

    FileDialog SaveDialog1{FileDialogKind::Save};

    // The edits' values as the layout reads them, in millimetres.
    SheetMm SheetValues() const;
    // The check boxes' choices.
    SheetOptions SheetChoices() const;
    // The photo as the main window shows it now (MainForm; a white 35 x 45 mm
    // photo when there is none).
    EditorPicture Photo() const;
    // The window as an owner for message boxes; lives as long as the window.
    HWND Handle() { return &handle_; }

    // --- Handlers ---------------------------------------------------------
    void BreitEdChange();
    void HochEdChange();
    void PaintBox1Paint();
    void BitBtn2Click();
    void PapierBoxChange();
    void DruckBtnClick();

    // The whole sheet at Dpi; the caller owns it. Throws SheetBitmapError (a
    // German text naming the size and the largest resolution that works) or
    // PassBitError when it cannot be made.
    UniqueBitmap GetPassBitBlatt(int Dpi);

    // --- Hooks the program wires --------------------------------------------
    void SetPrintCommand(SheetPrintCommand command) { printCommand_ = std::move(command); }
    // The resolution dialog shared with the single-photo save (DPIForm when unset).
    void SetResolutionDialog(TDPIForm* form) { dpiForm_ = form; }
    // The photo source (default: the main window's current photo).
    void SetPhotoSource(std::function<EditorPicture()> source) { photoSource_ = std::move(source); }
    // The current printer's paper in millimetres as it lies on the page
    // (default: CurrentPrinter's); nullopt when there is none.
    using PrinterPaperSource = std::function<std::optional<QSizeF>()>;
    void SetPrinterPaperSource(PrinterPaperSource source) { printerPaper_ = std::move(source); }

    // PapierBox's first entry (the edits as typed) and its last (the printer's paper).
    static constexpr int OwnSheetEntry = 0;
    int PrinterPaperEntry() const;

    // The largest side the preview's paint box takes; a sheet typed larger
    // shows its top-left part.
    static constexpr int MaxPreviewSide = 32767;

private:
    // Sizes PaintBox1 to the sheet (only on a difference: resizing repaints)
    // and renders the part the scroll box shows; returns that part's picture.
    QImage SizeAndRenderVisiblePart(QPoint& origin);
    int PaintBoxDpi();
    // Back to "Eigene Größe" when the typed sheet is no longer the chosen paper.
    void SheetSizeTyped();
    std::optional<QSizeF> ChosenPaper() const;

    WindowHandle handle_{this};
    WindowHandle paintBoxHandle_;
    SheetPrintCommand printCommand_;
    TDPIForm* dpiForm_ = nullptr;
    std::function<EditorPicture()> photoSource_;
    PrinterPaperSource printerPaper_;
};

inline TBlattSpeichernForm* BlattSpeichernForm = nullptr;

} // namespace pix
