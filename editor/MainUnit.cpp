#include "editor/MainUnit.h"

#include "editor/FaceAssistant.h"
#include "editor/FramingPanel.h"
#include "editor/PaintBoxWidget.h"
#include "editor/PhotoSizeEdits.h"
#include "editor/core/EditorView.h"
#include "editor/core/FaceAlignment.h"
#include "editor/core/FaceMeasurements.h"
#include "editor/core/FrameFit.h"
#include "editor/core/ImageRotation.h"
#include "imaging/Pelmora.h"
#include "platform/gdi/Gdi.h"
#include "platform/pelmora/Pelmora2.h"
#include "platform/rx/TRxSpinEdit.h"
#include "platform/scan/core/ScanReadyEvent.h"
#include "platform/vcl/BusyProgress.h"
#include "platform/vcl/QtMessageBox.h"
#include "widgets/OuterSize.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace pix {

namespace {

// Whole wheel notches in event, keeping what is left of a finer (touchpad)
// turn in remainder for the next event. Positive: turned up, away from the user.
int WheelNotches(const QWheelEvent* event, int& remainder) {
    constexpr int Notch = 120; // QWheelEvent's angle units per notch
    remainder += event->angleDelta().y();
    const int notches = remainder / Notch;
    remainder -= notches * Notch;
    return notches;
}

// The first local file among dropped URLs; several files open only the first.
std::optional<QString> FirstLocalFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls())
        return std::nullopt;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return std::nullopt;
}

SaveResult SaveStub(TMainForm& /*form*/) {
    return SaveResult::Cancelled;
}

} // namespace

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent), saveCommand_(&SaveStub),
      history_(CurrentDib, FramingHistory::Callbacks{
                               [this](const FramingSnapshot& framing) { RestoreFraming(framing); },
                               [this] { CurrentImageReplaced(); },
                               [this] {
                                   UpdateUndoActions();
                               }}) {
    setAcceptDrops(true);
    faces_ = new FaceAssistant(this);
    connect(faces_, &FaceAssistant::Finished, this, [this] {
        if (PaintBox1 != nullptr) {
            PaintBox1->setHairTop(HairTopInView());
            PaintBox1->update();
        }
        UpdateFramingPanel();
    });
    CreateDesign();
    BindEvents();
    FormCreate();
    recordedFraming_ = CurrentFraming();
    UpdateUndoActions();
    MainForm = this;
}

TMainForm::~TMainForm() {
    FormDestroy();
    if (MainForm == this)
        MainForm = nullptr;
}

EditorPicture TMainForm::Picture() const {
    return EditorPicture{WholeMm(*BreitEd),
                         WholeMm(*HochEd),
                         SchabloneCheck->isChecked(),
                         CurrentDib.get(),
                         State,
                         documents_.Template(),
                         imageGeneration_,
                         &turnedViewCache_,
                         Hundredths(*BreitEd),
                         Hundredths(*HochEd),
                         &turnedPhotoCache_};
}

double TMainForm::PhotoWidthMm() const {
    return PhotoSideMm(WholeMm(*BreitEd), Hundredths(*BreitEd));
}

double TMainForm::PhotoHeightMm() const {
    return PhotoSideMm(WholeMm(*HochEd), Hundredths(*HochEd));
}

// --- Window ----------------------------------------------------------------

void TMainForm::FormCreate() {
    // A white 35 x 45 pixel picture until the user opens one.
    const TDib blank = newdib(35, 45, 24, nullptr, 0);
    if (blank.Bits != nullptr)
        std::memset(blank.Bits, 255, std::size_t(blank.LineBytes) * 45);
    CurrentDib.reset(blank);
    ++imageGeneration_;
    State = EditorState{};
    State.ImageWidthMm = 35.0;
    OpenDialog1.Filter = QString::fromUtf8(GetDIBOpenFilter());
}

void TMainForm::FormDestroy() {
    CurrentDib.reset();
    ++imageGeneration_;
}

void TMainForm::FormCloseQuery(bool& CanClose) {
    const int answer =
        MessageBox(Handle(), tr("Wollen Sie das aktuelle Passbild vor dem Beenden speichern?"),
                   tr("Beenden"), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDYES)
        // Goes ahead after a save or a cancelled save; a failed one keeps the
        // window open so the photo is not lost.
        CanClose = Speichern1Click() != SaveResult::Failed;
    else if (answer == IDCANCEL)
        CanClose = false;
}

void TMainForm::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    FormCloseQuery(canClose);
    event->setAccepted(canClose);
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (placed_)
        return;
    // First shown at (192, 122) with an outer size of 780 x 580, frame included.
    placed_ = true;
    ApplyOuterSize(*this, QSize(780, 580));
    move(192, 122);
}

void TMainForm::wheelEvent(QWheelEvent* event) {
    // Reached by wheel turns over the window that no control took (the
    // scroll box takes its own, see eventFilter).
    for (int n = WheelNotches(event, formWheel_); n != 0; n += n > 0 ? -1 : 1) {
        if (n > 0)
            FormMouseWheelUp();
        else
            FormMouseWheelDown();
    }
    event->accept();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Wheel) {
        // Handled here and not passed on: one notch is one zoom step, never two.
        for (int n = WheelNotches(static_cast<QWheelEvent*>(event), scrollBoxWheel_); n != 0;
             n += n > 0 ? -1 : 1) {
            if (n > 0)
                ScrollBox1MouseWheelUp();
            else
                ScrollBox1MouseWheelDown();
        }
        event->accept();
        return true;
    }
    if (event->type() == QEvent::ShortcutOverride &&
        (watched == BreitEd || watched == HochEd || watched == ZoomEd || watched == DrehungEd) &&
        IsUndoKey(static_cast<const QKeyEvent*>(event))) {
        // Undo and redo in an edit are the window's: a typed value is a step
        // of its own, and the edit's text undo would retype it through the
        // change handlers (a zoom rescaled twice is not the old framing).
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TMainForm::IsUndoKey(const QKeyEvent* event) const {
    const QKeySequence pressed(event->keyCombination());
    return Rueckgaengig1->shortcuts().contains(pressed) ||
           Wiederholen1->shortcuts().contains(pressed);
}

void TMainForm::FormMouseWheelDown() {
    const QScopedValueRollback wheel(wheelZooming_, true);
    ZoomEd->setValue(ZoomEd->value() - 1);
}

void TMainForm::FormMouseWheelUp() {
    const QScopedValueRollback wheel(wheelZooming_, true);
    ZoomEd->setValue(ZoomEd->value() + 1);
}

// --- Editor panel and view ---------------------------------------------------

void TMainForm::BreitEdChange() {
    if (framingMuted_)
        return;
    ApplyWidthChange(State, PhotoWidthMm(), ZoomEd->asInteger());
    PaintBox1Paint();
    RecordFraming(FramingChangeKind::BreitEd, QStringLiteral("Breite"));
}

void TMainForm::HochEdChange() {
    if (framingMuted_)
        return;
    ApplyWidthChange(State, PhotoWidthMm(), ZoomEd->asInteger());
    PaintBox1Paint();
    RecordFraming(FramingChangeKind::HochEd, QStringLiteral("Höhe"));
}

void TMainForm::ZoomEdChange() {
    if (framingMuted_)
        return;
    ApplyZoomChange(State, PhotoWidthMm(), PhotoHeightMm(), ZoomEd->asInteger());
    PaintBox1Paint();
    RecordFraming(wheelZooming_ ? FramingChangeKind::Wheel : FramingChangeKind::ZoomEd,
                  QStringLiteral("Vergrößerung"));
}

void TMainForm::DrehungEdChange() {
    if (framingMuted_)
        return;
    // As typed until the edit brings it into range on losing the focus; a
    // text that is no number reads as the edit's minimum.
    const double degrees = DrehungEd->value();
    State.RotationDegrees = std::isfinite(degrees) ? degrees : 0.0;
    PaintBox1Paint();
    RecordFraming(FramingChangeKind::Rotation, QStringLiteral("Drehung"));
}

void TMainForm::SchabloneCheckClick() {
    PaintBox1Paint();
}

void TMainForm::PaintBox1Paint() {
    if (repaintsHeld_)
        return;
    RenderView();
    PaintBox1->repaint();
    UpdateFramingPanel();
}

void TMainForm::RenderView() {
    ++viewRenders_;
    const RenderedView view =
        RenderEditorView(nullptr, PaintBox1->width(), PaintBox1->height(), Picture());
    State.FrameWidthPx = view.FrameWidthPx;
    // The raster is implicitly shared: the widget keeps the pixels after the
    // bitmap is freed, and nothing draws into it any more, so no copy is needed.
    PaintBox1->setRaster(view.Bitmap ? BitmapImage(view.Bitmap.get()) : QImage());
    PaintBox1->setHairTop(HairTopInView());
}

void TMainForm::PaintBox1MouseDown(int X, int Y) {
    DragDown(State, X, Y);
}

void TMainForm::PaintBox1MouseMove(int X, int Y) {
    if (DragMove(State, X, Y, PhotoWidthMm()))
        PaintBox1Paint();
}

void TMainForm::PaintBox1MouseUp(int X, int Y) {
    if (!DragUp(State, X, Y, PhotoWidthMm()))
        return;
    PaintBox1Paint();
    RecordFraming(FramingChangeKind::Drag, QStringLiteral("Verschieben")); // the whole drag
}

void TMainForm::ScrollBox1MouseWheelDown() {
    const QScopedValueRollback wheel(wheelZooming_, true);
    ZoomEd->setValue(ZoomEd->value() + 1);
}

void TMainForm::ScrollBox1MouseWheelUp() {
    const QScopedValueRollback wheel(wheelZooming_, true);
    ZoomEd->setValue(ZoomEd->value() - 1);
}

// --- Undo --------------------------------------------------------------------

FramingSnapshot TMainForm::CurrentFraming() const {
    return FramingSnapshot{WholeMm(*BreitEd),     WholeMm(*HochEd),     ZoomEd->asInteger(),
                           State.ImageOffsetX,    State.ImageOffsetY,   State.ImageWidthMm,
                           State.RotationDegrees, documents_.Current(), Hundredths(*BreitEd),
                           Hundredths(*HochEd)};
}

void TMainForm::RecordFraming(FramingChangeKind kind, const QString& text) {
    if (framingCommandDepth_ > 0)
        return; // ChangeFraming records the whole command as one step
    const FramingSnapshot now = CurrentFraming();
    history_.RecordFramingChange(kind, text, recordedFraming_, now);
    recordedFraming_ = now;
}

void TMainForm::ChangeFraming(const QString& text, const std::function<void()>& change) {
    const FramingSnapshot before = CurrentFraming();
    {
        const QScopedValueRollback depth(framingCommandDepth_, framingCommandDepth_ + 1);
        change();
    }
    const FramingSnapshot after = CurrentFraming();
    if (after == before)
        return;
    if (framingCommandDepth_ == 0) {
        history_.RecordFramingChange(FramingChangeKind::Command, text, before, after);
        recordedFraming_ = after;
    }
    PaintBox1Paint();
}

void TMainForm::RestoreFraming(const FramingSnapshot& framing) {
    {
        const QScopedValueRollback muted(framingMuted_, true);
        if (framing.Document != documents_.Current()) {
            documents_.Choose(framing.Document);
            ShowChosenDocument();
        }
        ShowPhotoSize(framing);
        ShowValue(*ZoomEd, framing.ZoomEd);
        if (DrehungEd->value() != framing.RotationDegrees)
            DrehungEd->setValue(framing.RotationDegrees);
    }
    State.ImageOffsetX = framing.ImageOffsetX;
    State.ImageOffsetY = framing.ImageOffsetY;
    State.ImageWidthMm = framing.ImageWidthMm;
    State.RotationDegrees = framing.RotationDegrees;
    State.Dragging = false; // a drag held through an undo starts afresh
    recordedFraming_ = framing;
    PaintBox1Paint();
}

void TMainForm::CurrentImageReplaced() {
    ++imageGeneration_;
    faces_->Start(CurrentDib.get());
    PaintBox1Paint();
}

void TMainForm::ReplaceCurrentImage(const TDib& image) {
    // Offsets and width stay: the new image shows where the old one was.
    history_.ReplaceImage(QStringLiteral("Bild ersetzen"), DibOwner(image));
}

void TMainForm::UpdateUndoActions() {
    if (Rueckgaengig1 == nullptr)
        return; // the design is not made yet
    Rueckgaengig1->setEnabled(history_.CanUndo());
    Wiederholen1->setEnabled(history_.CanRedo());
}

void TMainForm::Rueckgaengig1Click() {
    history_.Undo();
}

void TMainForm::Wiederholen1Click() {
    history_.Redo();
}

// --- Commands ----------------------------------------------------------------

void TMainForm::ffnen1Click() {
    if (!OpenDialog1.Execute(this))
        return;
    const QString fileName = OpenDialog1.FileName;
    OpenDialog1.FileName.clear(); // used once, kept nowhere
    OpenImageFile(fileName);
}

bool TMainForm::OpenImageFile(const QString& fileName) {
    const QByteArray name = fileName.toUtf8();
    // Read on a worker thread behind the busy dialog (shown after half a
    // second), so that the window never looks frozen while a large file
    // loads; the image replaces the current one here, on this thread.
    TDib opened{};
    {
        BusyProgress busy(this, QStringLiteral("OpenProgress"), tr("Das Bild wird geladen …"));
        busy.RunInBackground([this, &name, &opened] {
            opened = imageReader_ ? imageReader_(name.constData())
                                  : OpenDib(name.constData(), 0, nullptr);
        });
    }
    if (opened.Bits == nullptr) {
        MessageBox(nullptr, tr("Das Bild konnte nicht geladen werden!"), QString(),
                   MB_OK | MB_ICONERROR);
        return false;
    }
    ReplaceCurrentImage(opened);
    return true;
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (FirstLocalFile(event->mimeData()))
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    const std::optional<QString> fileName = FirstLocalFile(event->mimeData());
    if (!fileName)
        return;
    event->acceptProposedAction();
    // Opened once the drop is over, so that the program the file came from is
    // not kept waiting by a load error box.
    QMetaObject::invokeMethod(
        this, [this, name = *fileName] { OpenImageFile(name); }, Qt::QueuedConnection);
}

SaveResult TMainForm::Speichern1Click() {
    return saveCommand_(*this);
}

void TMainForm::Drucken1Click() {
    if (printCommands_.PrintSinglePhoto)
        printCommands_.PrintSinglePhoto(*this);
}

void TMainForm::SpeichernalsBlatt1Click() {
    // The dialog's result is not used: it only closes.
    if (sheetDialog_ != nullptr)
        sheetDialog_->exec();
}

void TMainForm::Druckereinrichten1Click() {
    if (printCommands_.SetUpPrinter)
        printCommands_.SetUpPrinter(*this);
}

void TMainForm::Beenden1Click() {
    close();
}

void TMainForm::Scannerauswhlen1Click() {
    if (scanner_.SelectScanner)
        scanner_.SelectScanner(Handle());
}

void TMainForm::Fotoscannen1Click() {
    if (scanner_.ScanImage)
        scanner_.ScanImage(Handle());
}

void TMainForm::WMUser2(std::uint32_t wParam) {
    if (!scanner_.GetScanedDib)
        return;
    const TDib scanned = scanner_.GetScanedDib(wParam);
    if (scanned.Bits == nullptr)
        return; // no image: nothing to release, nothing changes
    ReplaceCurrentImage(scanned);
}

bool TMainForm::event(QEvent* event) {
    if (event->type() == scan::ScanReadyEvent::Type) {
        WMUser2(static_cast<scan::ScanReadyEvent*>(event)->WParam);
        return true;
    }
    return QMainWindow::event(event);
}

void TMainForm::Anleitung1Click() {
    if (guideCommand_)
        guideCommand_();
}

void TMainForm::ber1Click() {
    if (aboutBox_ != nullptr)
        aboutBox_->exec();
}

} // namespace pix
