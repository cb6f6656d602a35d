// TMainForm, the main window: the passport photo editor with its menu bar,
// tool bar and editor panel. Its controls keep their design names (also as
// objectName); the handlers are thin and leave the work to editor/core.
#pragma once

#include "editor/DocumentChoice.h"
#include "editor/PrintCommand.h"
#include "editor/SaveCommand.h"
#include "editor/core/EditorPicture.h"
#include "editor/core/EditorState.h"
#include "editor/core/FramingHistory.h"
#include "editor/core/PhotoBlockCopy.h"
#include "editor/core/ReducedImage.h"
#include "platform/gdi/WindowHandle.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/vcl/FileDialog.h"

#include <QMainWindow>
#include <QPoint>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QDialog;
class QKeyEvent;
class QLabel;
class QMenu;
class QToolButton;
class QMenuBar;
class QScrollArea;
class QStatusBar;

namespace pix {

class FaceAssistant;
class PaintBoxWidget;
class TBitBtnXP;
class TRxSpinEdit;

class TMainForm final : public QMainWindow {
    Q_OBJECT
public:
    // Runs FormCreate.
    explicit TMainForm(QWidget* parent = nullptr);
    // Runs FormDestroy.
    ~TMainForm() override;
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    // --- Design (owned by their Qt parents) ---------------------------------
    QMenuBar* MainMenu1 = nullptr;
    QMenu* Datei1 = nullptr;
    QAction* ffnen1 = nullptr;
    QAction* Speichern1 = nullptr;
    QAction* SpeichernalsBlatt1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Drucken1 = nullptr;
    QAction* Mehreredrucken1 = nullptr;
    QAction* Druckereinrichten1 = nullptr;
    QAction* N3 = nullptr;
    QAction* Fotoscannen1 = nullptr;
    QAction* Scannerauswhlen1 = nullptr;
    QAction* N2 = nullptr;
    QAction* Beenden1 = nullptr;
    QMenu* Bearbeiten1 = nullptr;
    QAction* Rueckgaengig1 = nullptr;
    QAction* Wiederholen1 = nullptr;
    QAction* N4 = nullptr;
    QAction* Gesichtausrichten1 = nullptr;
    // Beside the menus: the current document, one click to choose another.
    QToolButton* DokumentBtn = nullptr;
    QMenu* Hilfe1 = nullptr;
    QAction* Anleitung1 = nullptr;
    QAction* ber1 = nullptr;

    QWidget* Panel1 = nullptr; // tool bar
    TBitBtnXP* BitBtnXP1 = nullptr;
    TBitBtnXP* BitBtn2 = nullptr;
    TBitBtnXP* BitBtnXP2 = nullptr;
    TBitBtnXP* BitBtnXP3 = nullptr;
    TBitBtnXP* BitBtnXP4 = nullptr;

    QWidget* Panel2 = nullptr; // editor panel
    QLabel* Label1 = nullptr;
    TRxSpinEdit* BreitEd = nullptr;
    QLabel* Label2 = nullptr;
    TRxSpinEdit* HochEd = nullptr;
    QLabel* Label3 = nullptr;
    TRxSpinEdit* ZoomEd = nullptr;
    QCheckBox* SchabloneCheck = nullptr;
    TBitBtnXP* BitBtnXP5 = nullptr;    // "Gesicht ausrichten"
    std::array<QLabel*, 11> Messung{}; // the framing measurements, one per line
    // The first lines show their reason on a second row; the expression and
    // light checks after them take half a row each (the full line in the tool tip).
    static constexpr std::size_t MessungWithReasonRow = 7;
    QLabel* Label4 = nullptr;         // "Drehung in Grad"
    TRxSpinEdit* DrehungEd = nullptr; // the image's turn, degrees

    QScrollArea* ScrollBox1 = nullptr;
    PaintBoxWidget* PaintBox1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    FileDialog OpenDialog1{FileDialogKind::Open};
    FileDialog SaveDialog1{FileDialogKind::Save};

    // --- Working state ------------------------------------------------------
    DibOwner CurrentDib; // the image being edited; released once, when replaced or at the end
    EditorState State;   // offsets and width on the photo (mm), drag, FrameWidthPx

    // The window as an owner for message boxes; lives as long as the window.
    HWND Handle() { return &handle_; }

    // The controls' values and the state, as the renderers read them.
    EditorPicture Picture() const;
    // The photo's size in mm as the edits give it: whole millimetres, or to
    // the hundredth while a document of fractional size is chosen.
    double PhotoWidthMm() const;
    double PhotoHeightMm() const;

    // --- Undo ---------------------------------------------------------------
    // Makes change (which may set the edits and the state) one undo step:
    // the framing before and after it are compared, and a difference is
    // recorded as a single step named text and shown with one repaint.
    void ChangeFraming(const QString& text, const std::function<void()>& change);
    // What decides the photo now: the three edits' values, offsets, width and turn.
    FramingSnapshot CurrentFraming() const;
    // The window's undo history (tests read it and set its clock).
    FramingHistory& History() { return history_; }

    // --- Hooks the program wires --------------------------------------------
    // The single-photo save command; the stub answers SaveResult::Cancelled.
    void SetSaveCommand(SaveCommand command) { saveCommand_ = std::move(command); }
    // "Drucken einzeln" and "Drucker einrichten..."; empty ones do nothing.
    void SetPrintCommands(PrintCommands commands) { printCommands_ = std::move(commands); }
    // The about box, shown modally by "Über..."; not owned.
    void SetAboutBox(QDialog* aboutBox) { aboutBox_ = aboutBox; }
    void SetGuideCommand(std::function<void()> command) { guideCommand_ = std::move(command); }
    // The sheet dialog, shown modally by "Mehrere speichern als Blatt..."; not owned.
    void SetSheetDialog(QDialog* sheetDialog) { sheetDialog_ = sheetDialog; }
    // How OpenImageFile reads a file, on a worker thread: OpenDib, unless a
    // test puts a fake in its place (a slow one, to see the busy dialog).
    using ImageReader = std::function<TDib(const char* fileName)>;
    void SetImageReader(ImageReader reader) { imageReader_ = std::move(reader); }
    // The scanner library's three functions (app/Norvix2); empty ones do nothing.
    struct ScannerCalls {
        std::function<void(HWND)> SelectScanner;
        std::function<void(HWND)> ScanImage;
        std::function<TDib(std::uint32_t)> GetScanedDib;
    };
    void SetScanner(ScannerCalls calls) { scanner_ = std::move(calls); }
    // The resolution the photo will be saved at (the resolution dialog's
    // value), for the measurements' source resolution; 600 when not set.
    void SetResolutionSource(std::function<int()> dpi) { resolution_ = std::move(dpi); }
    // The face detection for the current image.
    FaceAssistant& Faces() { return *faces_; }

    // --- Handlers ---------------------------------------------------------
    void FormCreate();
    void FormDestroy();
    void FormCloseQuery(bool& CanClose);
    void FormMouseWheelDown();
    void FormMouseWheelUp();

    void BreitEdChange();
    void HochEdChange();
    void ZoomEdChange();
    void DrehungEdChange();
    void SchabloneCheckClick();
    void PaintBox1Paint();
    void PaintBox1MouseDown(int X, int Y);
    void PaintBox1MouseMove(int X, int Y);
    void PaintBox1MouseUp(int X, int Y);
    void ScrollBox1MouseWheelDown();
    void ScrollBox1MouseWheelUp();

    void ffnen1Click();
    // Opens an image file as "Bild öffnen..." does once its dialog has given
    // the name (also for a name from the command line or a dropped file): the
    // image replaces the current one and shows at once, or the load error box
    // comes and the current image stays. Returns whether it was replaced.
    // A file that takes long to read shows the busy dialog meanwhile.
    bool OpenImageFile(const QString& fileName);
    SaveResult Speichern1Click();
    void Drucken1Click();
    void SpeichernalsBlatt1Click();
    void Druckereinrichten1Click();
    void Beenden1Click();
    void Scannerauswhlen1Click();
    void Fotoscannen1Click();
    // Message $0401: a scanned image is ready; wParam goes to GetScanedDib.
    void WMUser2(std::uint32_t wParam);
    // "Anleitung": runs the command the program set (the guide in the browser).
    void Anleitung1Click();
    void ber1Click();
    void Rueckgaengig1Click();
    void Wiederholen1Click();
    // Frames the detected face by the template as one undo step; without a
    // face a message box says so and nothing changes.
    void Gesichtausrichten1Click();
    // MainDocumentHandlers.cpp: the document choice.
    void DokumentBtnClick();
    // Sets the photo size to the document's exactly (a fractional size shows
    // two decimals), its template and the button's caption, as one undo step
    // and one repaint; nullptr is "Freie Größe", which keeps the size (in
    // whole millimetres).
    void ChooseDocument(const DocumentRule* rule);
    const DocumentChoice& Documents() const { return documents_; }
    // How often the view has been rendered (PaintBox1Paint's real work), so
    // tests can count what a command costs.
    std::uint64_t ViewRenderCount() const { return viewRenders_; }

protected:
    // Takes scan::ScanReadyEvent (message $0401) to WMUser2, in any event
    // loop that runs, nested dialog loops included.
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // An image file dropped on the window opens like "Bild öffnen...".
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // MainFormDesign.cpp: creates the controls, menu and tool bar and binds
    // their events to the handlers.
    void CreateDesign();
    void BindEvents();
    // Renders the view into PaintBox1's picture (no repaint).
    void RenderView();
    // Every change of CurrentDib ends here: open, scan, undo and redo of a
    // replacement.
    void CurrentImageReplaced();
    // Makes image the current one as an undo step (the old one is kept on
    // the stack).
    void ReplaceCurrentImage(const TDib& image);
    // Records the change from the last recorded framing to the current one
    // as a step of the given kind (merged with a run of the same kind).
    void RecordFraming(FramingChangeKind kind, const QString& text);
    // Sets the edits and the state to framing without running their change
    // handlers or recording anything, then repaints once.
    void RestoreFraming(const FramingSnapshot& framing);
    // Whether event is one of the undo or redo items' keys.
    bool IsUndoKey(const QKeyEvent* event) const;
    void UpdateUndoActions();
    // MainDocumentHandlers.cpp: the button's caption and tool tip from the
    // choice; the size edits set to a restored framing's size.
    void ShowChosenDocument();
    void ShowPhotoSize(const FramingSnapshot& framing);
    // The measurement lines and the status bar from the detection and the
    // framing now.
    void UpdateFramingPanel();
    // Where the view shows the found top of the hair: with the template
    // shown, inside the frame; none otherwise.
    std::optional<QPoint> HairTopInView() const;

    WindowHandle handle_{this};
    SaveCommand saveCommand_;
    PrintCommands printCommands_;
    ImageReader imageReader_;
    ScannerCalls scanner_;
    QDialog* aboutBox_ = nullptr;
    std::function<void()> guideCommand_;
    QDialog* sheetDialog_ = nullptr;
    bool placed_ = false;
    int formWheel_ = 0;      // wheel angle not yet a whole notch, window
    int scrollBoxWheel_ = 0; // and scroll box
    FramingHistory history_;
    FramingSnapshot recordedFraming_;   // the framing after the last recorded change
    std::uint64_t imageGeneration_ = 0; // counts replacements of CurrentDib
    // The turned view's reduced copy, kept between repaints, and the turned
    // photo's block averages, kept between photos (caches, so filled also
    // through the const Picture()).
    mutable ReducedImageCache turnedViewCache_;
    mutable PhotoCopyCache turnedPhotoCache_;
    bool framingMuted_ = false;   // a snapshot is being restored: edits' handlers do nothing
    int framingCommandDepth_ = 0; // inside ChangeFraming: handlers do not record
    bool wheelZooming_ = false;   // ZoomEd is being stepped by the wheel
    bool repaintsHeld_ = false;   // a command repaints once at its end
    std::uint64_t viewRenders_ = 0;
    FaceAssistant* faces_ = nullptr; // child object
    DocumentChoice documents_;       // "Freie Größe" at every start
    std::function<int()> resolution_;
};

// The one main window of the run (set while it exists); other windows read
// the photo size from it.
inline TMainForm* MainForm = nullptr;

} // namespace pix
