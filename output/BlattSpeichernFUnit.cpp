/*
 * Lays the editor's picture out on a sheet measured in millimetres, previews it, and starts saving
 * or printing it. The widgets themselves hold the settings: SheetValues and SheetChoices read them
 * at the time of use, so preview and saved sheet work from the same input at different
 * resolutions. A changed edit, check box or paper choice ends in a new rendering of the part of
 * the sheet that is visible in the scroll area. The paper list and the two size edits follow each
 * other, with signal blockers stopping the echo.
 */
#include "output/BlattSpeichernFUnit.h"

#include "editor/MainUnit.h"
#include "editor/ToolBarGlyphs.h"
#include "output/CurrentPrinter.h"
#include "output/DPIFUnit.h"
#include "output/PhotoSaveFlow.h"
#include "output/SheetPaintBox.h"
#include "output/SinglePhotoSave.h"
#include "output/core/SheetRender.h"
#include "platform/rx/TRxSpinEdit.h"
#include "widgets/ButtonsXP.h"
#include "widgets/DesignFont.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace pix {

namespace {

// Returns the object itself, so that a widget can be created, named and stored within a single
// member initializer.
template <typename T> T* named(T* object, const char* name) {
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// Left edge and width are shared, only the top differs: tops of 3, 31 and 59 with a height of 27
// leave one pixel between buttons and end at 86, inside the 89-pixel panel.
TBitBtnXP* button(QWidget* panel, const char* name, TBitBtnXP::Kind kind, const QString& caption,
                  int top) {
    auto* result = named(new TBitBtnXP(kind, panel), name);
    result->setCaption(caption);
    result->setGeometry(8, top, 201, 27);
    return result;
}

QLabel* label(QWidget* panel, const char* name, const QString& caption, int left, int top,
              int width) {
    auto* result = named(new QLabel(caption, panel), name);
    result->setGeometry(left, top, width, 16);
    return result;
}

// The range of 1 to 1000 mm serves sheet sides, margin and spacing alike, so 0 is outside it for a
// margin too.
TRxSpinEdit* sheetEdit(QWidget* panel, const char* name, double value, int left, int top) {
    auto* edit = named(new TRxSpinEdit(panel), name);
    edit->setValueType(TRxSpinEdit::ValueType::Float);
    edit->setRange(1, 1000);
    edit->setValue(value);
    edit->setGeometry(left, top, 89, 21);
    return edit;
}

// "Zurück zum Hauptprogramm...": an arrow pointing back, in the tool-bar glyphs' size.
QPixmap BackGlyph() {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 90, 30), 1));
    p.setBrush(QColor(70, 160, 70));
    const QPointF arrow[] = {{3, 12},    {11, 4},    {11, 8.5}, {21, 8.5},
                             {21, 15.5}, {11, 15.5}, {11, 20}};
    p.drawPolygon(arrow, int(std::size(arrow)));
    return pixmap;
}

// Edit columns: label, edit, "mm".
constexpr int Column1 = 232;
constexpr int Column2 = 472;
constexpr int Row1 = 18;
constexpr int Row2 = 52;
constexpr int LabelWidth = 80;
// EditLeft and UnitLeft count from the column's left edge: in column 2 the edit starts at 472 + 84
// = 556, ends at 645, and its "mm" stands at 652.
constexpr int EditLeft = 84;
constexpr int UnitLeft = 180;

// The paper row below the top panel.
constexpr int PaperPanelHeight = 30;

// The order of the entries is a contract: ChosenPaper takes entry n as paper n - 1 of PhotoPapers,
// and PrinterPaperEntry relies on the printer's entry being last. A new entry elsewhere means
// changing both.
QComboBox* paperChoice(QWidget* panel) {
    auto* box = named(new QComboBox(panel), "PapierBox");
    box->addItem(TBlattSpeichernForm::tr("Eigene Größe"));
    for (const PaperSize& paper : PhotoPapers())
        box->addItem(QString::fromUtf8(paper.Name));
    box->addItem(TBlattSpeichernForm::tr("Papier des Druckers"));
    box->setGeometry(Column1 + 84, 4, 150, 22);
    return box;
}

QCheckBox* check(QWidget* panel, const char* name, const QString& caption, int left, int width) {
    auto* box = named(new QCheckBox(caption, panel), name);
    box->setGeometry(left, 6, width, 18);
    return box;
}

// The full page without regard to margins, turned as the printer's orientation says. A printer
// that reports no usable size yields no paper.
std::optional<QSizeF> CurrentPrinterPaper() {
    const QPrinter& printer = CurrentPrinter();
    const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Millimeter);
    if (paper.width() <= 0 || paper.height() <= 0)
        return std::nullopt;
    return paper.size();
}

} // namespace

// Members are initialized in the order of their declaration, so Panel1 and PaperPanel must be
// declared before the widgets that take them as parent. Start values and list entries are set
// before the signals are connected, so none of the handlers runs on a half-built dialog.
TBlattSpeichernForm::TBlattSpeichernForm(QWidget* parent)
    : QDialog(parent), Panel1(named(new QWidget(this), "Panel1")),
      BitBtn1(button(Panel1, "BitBtn1", TBitBtnXP::Kind::OK, tr("Zurück zum Hauptprogramm..."), 3)),
      BitBtn2(button(Panel1, "BitBtn2", TBitBtnXP::Kind::Custom, tr("Blatt Speichern..."), 31)),
      DruckBtn(button(Panel1, "DruckBtn", TBitBtnXP::Kind::Custom, tr("Blatt drucken"), 59)),
      Label1(label(Panel1, "Label1", tr("Blatt Breite:"), Column1, Row1 + 3, LabelWidth)),
      BreitEd(sheetEdit(Panel1, "BreitEd", 150, Column1 + EditLeft, Row1)),
      Label5(label(Panel1, "Label5", tr("mm"), Column1 + UnitLeft, Row1 + 3, 24)),
      Label2(label(Panel1, "Label2", tr("Blatt Höhe:"), Column1, Row2 + 3, LabelWidth)),
      HochEd(sheetEdit(Panel1, "HochEd", 100, Column1 + EditLeft, Row2)),
      Label6(label(Panel1, "Label6", tr("mm"), Column1 + UnitLeft, Row2 + 3, 24)),
      Label3(label(Panel1, "Label3", tr("Rand:"), Column2, Row1 + 3, LabelWidth)),
      RandEd(sheetEdit(Panel1, "RandEd", 2, Column2 + EditLeft, Row1)),
      Label7(label(Panel1, "Label7", tr("mm"), Column2 + UnitLeft, Row1 + 3, 24)),
      Label4(label(Panel1, "Label4", tr("Abstand:"), Column2, Row2 + 3, LabelWidth)),
      AbstandEd(sheetEdit(Panel1, "AbstandEd", 2, Column2 + EditLeft, Row2)),
      Label8(label(Panel1, "Label8", tr("mm"), Column2 + UnitLeft, Row2 + 3, 24)),
      PaperPanel(named(new QWidget(this), "PaperPanel")),
      PapierLabel(label(PaperPanel, "PapierLabel", tr("Papier:"), Column1, 8, LabelWidth)),
      PapierBox(paperChoice(PaperPanel)),
      SchnittmarkenCheck(
          check(PaperPanel, "SchnittmarkenCheck", tr("Schnittmarken"), Column2, 120)),
      AusnutzungCheck(
          check(PaperPanel, "AusnutzungCheck", tr("Beste Ausnutzung"), Column2 + 124, 150)),
      ScrollBox1(named(new QScrollArea(this), "ScrollBox1")),
      PaintBox1(named(new SheetPaintBox, "PaintBox1")),
      StatusBar1(named(new QStatusBar(this), "StatusBar1")) {
    setObjectName(QStringLiteral("BlattSpeichernForm"));
    setFont(DesignFont());
    setWindowTitle(tr("Blatt speichern/drucken"));
    resize(780, 580);
    setSizeGripEnabled(false);

    BitBtn1->setGlyph(BackGlyph());
    BitBtn2->setGlyph(SaveGlyph());
    DruckBtn->setGlyph(PrinterGlyph());
    Panel1->setFixedHeight(89);
    PaperPanel->setFixedHeight(PaperPanelHeight);

    // The workspace colour behind the sheet, as in the main window's view.
    QPalette workspace = ScrollBox1->viewport()->palette();
    workspace.setColor(QPalette::Window, workspace.color(QPalette::Dark));
    ScrollBox1->viewport()->setPalette(workspace);
    ScrollBox1->viewport()->setAutoFillBackground(true);
    // The paint box's size is the sheet's size in pixels, set by SizeAndRenderVisiblePart; a
    // resizable widget would be stretched to the viewport instead.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PaintBox1->setPalette(workspace);
    PaintBox1->resize(105, 105);
    // PaintBox1 was created without a parent; from here on the scroll area owns it.
    ScrollBox1->setWidget(PaintBox1);
    paintBoxHandle_.object = PaintBox1;

    StatusBar1->setFixedHeight(19);
    StatusBar1->setSizeGripEnabled(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(Panel1);
    column->addWidget(PaperPanel);
    column->addWidget(ScrollBox1, 1);
    column->addWidget(StatusBar1);

    connect(BreitEd, &TRxSpinEdit::changed, this, &TBlattSpeichernForm::BreitEdChange);
    connect(HochEd, &TRxSpinEdit::changed, this, &TBlattSpeichernForm::HochEdChange);
    connect(RandEd, &TRxSpinEdit::changed, this, &TBlattSpeichernForm::BreitEdChange);
    connect(AbstandEd, &TRxSpinEdit::changed, this, &TBlattSpeichernForm::BreitEdChange);
    // A second slot on the size edits: margin and spacing leave the paper choice alone, so RandEd
    // and AbstandEd do without it.
    connect(BreitEd, &TRxSpinEdit::changed, this, &TBlattSpeichernForm::SheetSizeTyped);
    connect(HochEd, &TRxSpinEdit::changed, this, &TBlattSpeichernForm::SheetSizeTyped);
    connect(PapierBox, &QComboBox::currentIndexChanged, this,
            &TBlattSpeichernForm::PapierBoxChange);
    connect(SchnittmarkenCheck, &QCheckBox::toggled, this, &TBlattSpeichernForm::PaintBox1Paint);
    connect(AusnutzungCheck, &QCheckBox::toggled, this, &TBlattSpeichernForm::PaintBox1Paint);
    connect(BitBtn2, &QPushButton::clicked, this, &TBlattSpeichernForm::BitBtn2Click);
    connect(DruckBtn, &QPushButton::clicked, this, &TBlattSpeichernForm::DruckBtnClick);
    // Scrolling moves the box to negative positions in the viewport. Scrolled down by 200, a box
    // of 600 x 900 in a viewport of 700 x 400 gives (0, 200, 700 x 400), cut to 600 x 400 by its
    // own rectangle.
    PaintBox1->visiblePart = [this] {
        return QRect(-PaintBox1->pos(), ScrollBox1->viewport()->size()) & PaintBox1->rect();
    };
    PaintBox1->paint = [this] {
        QPoint origin;
        const QImage picture = SizeAndRenderVisiblePart(origin);
        PaintBox1->setRaster(picture, origin);
    };
    BlattSpeichernForm = this;
}

TBlattSpeichernForm::~TBlattSpeichernForm() {
    // The children outlive this body: an edit losing the focus while they are
    // torn down clamps its value and would call a handler of a dialog that is
    // no longer one.
    for (TRxSpinEdit* edit : {BreitEd, HochEd, RandEd, AbstandEd})
        disconnect(edit, nullptr, this, nullptr);
    disconnect(PapierBox, nullptr, this, nullptr);
    disconnect(SchnittmarkenCheck, nullptr, this, nullptr);
    disconnect(AusnutzungCheck, nullptr, this, nullptr);
    PaintBox1->paint = nullptr;
    // A dialog created later may have put itself here; its entry must stay.
    if (BlattSpeichernForm == this)
        BlattSpeichernForm = nullptr;
}

SheetMm TBlattSpeichernForm::SheetValues() const {
    return {BreitEd->value(), HochEd->value(), RandEd->value(), AbstandEd->value()};
}

SheetOptions TBlattSpeichernForm::SheetChoices() const {
    return {SchnittmarkenCheck->isChecked(), AusnutzungCheck->isChecked()};
}

int TBlattSpeichernForm::PrinterPaperEntry() const {
    return PapierBox->count() - 1;
}

// The printer's entry is tested first because it lies one past the photo papers and would fail the
// range check. With five papers, entries 1 to 5 are papers 0 to 4 and entry 6 is the printer's.
std::optional<QSizeF> TBlattSpeichernForm::ChosenPaper() const {
    const int entry = PapierBox->currentIndex();
    if (entry == PrinterPaperEntry())
        return printerPaper_ ? printerPaper_() : CurrentPrinterPaper();
    const auto papers = PhotoPapers();
    if (entry <= OwnSheetEntry || entry > int(papers.size()))
        return std::nullopt;
    const PaperSize& paper = papers[std::size_t(entry - 1)];
    return QSizeF(paper.WidthMm, paper.HeightMm);
}

void TBlattSpeichernForm::PapierBoxChange() {
    const std::optional<QSizeF> paper = ChosenPaper();
    if (!paper)
        return; // "Eigene Größe": the edits stay as they are
    {
        // One repaint for both edits, not one for each.
        const QSignalBlocker width(BreitEd);
        // The blockers also hold back SheetSizeTyped. Going from 150 x 100 to 130 x 90, it would
        // see 130 x 100 after the first edit, find no match and set the list back to the own size.
        const QSignalBlocker height(HochEd);
        BreitEd->setValue(paper->width());
        HochEd->setValue(paper->height());
    }
    PaintBox1Paint();
}

void TBlattSpeichernForm::SheetSizeTyped() {
    if (PapierBox->currentIndex() == OwnSheetEntry)
        return;
    const std::optional<QSizeF> paper = ChosenPaper();
    // The edits show two decimals; a paper given finer still counts as chosen.
    const auto same = [](double typed, double chosen) {
        // Half of the last decimal shown: a width of 215.896 appears as 215.90, is 0.004 off and
        // still matches, while 215.91 does not.
        return std::abs(typed - chosen) < 0.005;
    };
    if (paper && same(BreitEd->value(), paper->width()) && same(HochEd->value(), paper->height()))
        return;
    // The typed size is already the wanted one, so PapierBoxChange need not hear of this change.
    const QSignalBlocker quiet(PapierBox);
    PapierBox->setCurrentIndex(OwnSheetEntry);
}

EditorPicture TBlattSpeichernForm::Photo() const {
    if (photoSource_)
        return photoSource_();
    return MainForm != nullptr ? MainForm->Picture() : EditorPicture{};
}

// The horizontal resolution serves both directions. It is kept at 1 or more because the layout is
// scaled by it.
int TBlattSpeichernForm::PaintBoxDpi() {
    const WindowDC dc(&paintBoxHandle_);
    return std::max(1, GetDeviceCaps(dc.get(), LOGPIXELSX));
}

void TBlattSpeichernForm::BreitEdChange() {
    PaintBox1Paint();
}

void TBlattSpeichernForm::HochEdChange() {
    PaintBox1Paint();
}

void TBlattSpeichernForm::PaintBox1Paint() {
    QPoint origin;
    const QImage picture = SizeAndRenderVisiblePart(origin);
    PaintBox1->showRaster(picture, origin);
}

// Photo and settings are read once, so that the layout and the rendering agree. The box is resized
// before its visible part is asked for, since that part is cut to the box's new rectangle. The
// origin receives the raster's top-left corner in box coordinates; a failed rendering gives a null
// image.
QImage TBlattSpeichernForm::SizeAndRenderVisiblePart(QPoint& origin) {
    const int dpi = PaintBoxDpi();
    const EditorPicture photo = Photo();
    const SheetMm sheet = SheetValues();
    const SheetOptions options = SheetChoices();
    const SheetPixels layout = SheetPlacementAt(photo, sheet, options, dpi).Layout;
    // A sheet typed beyond what a widget can be shows its top-left part.
    const auto side = [](std::int64_t pixels) {
        // Clamped in 64 bits before narrowing: a side of 4294967396 pixels cast first would come
        // out as 100.
        return static_cast<int>(std::clamp<std::int64_t>(pixels, 0, MaxPreviewSide));
    };
    if (const QSize size(side(layout.W), side(layout.H)); PaintBox1->size() != size)
        PaintBox1->resize(size);
    const QRect part = PaintBox1->visiblePart();
    // The box's ends lie one past the last pixel, whereas QRect::right() is the last pixel itself:
    // left 0 and width 600 must give 600, not 599.
    const PixelBox box{part.left(), part.top(), part.left() + part.width(),
                       part.top() + part.height()};
    const UniqueBitmap raster = RenderSheetPreview(photo, sheet, options, dpi, box);
    origin = part.topLeft();
    // The raster is implicitly shared: the box keeps the pixels after the
    // bitmap is freed, and nothing draws into it any more.
    return raster ? BitmapImage(raster.get()) : QImage();
}

UniqueBitmap TBlattSpeichernForm::GetPassBitBlatt(int Dpi) {
    // The qualifier is needed: inside the class the plain name finds this method and hides the
    // free function.
    return pix::GetPassBitBlatt(Photo(), SheetValues(), SheetChoices(), Dpi);
}

void TBlattSpeichernForm::BitBtn2Click() {
    // A form set on this dialog takes precedence over the global one; with neither, the click does
    // nothing.
    TDPIForm* resolution = dpiForm_ != nullptr ? dpiForm_ : DPIForm;
    if (resolution == nullptr)
        return;
    PhotoSaveFlow flow;
    flow.SaveDialog = &SaveDialog1;
    flow.Owner = this;
    flow.MessageOwner = Handle();
    flow.ChooseResolution = [resolution] {
        return RunResolutionDialog(*resolution);
    };
    // Photo and settings are read when the flow calls this, not when the button was clicked.
    flow.Render = RecordOfBitmap([this](int dpi) { return GetPassBitBlatt(dpi); });
    RunPhotoSave(flow);
}

// Printing is left to the command, which receives the dialog; with none set, the click has no
// effect.
void TBlattSpeichernForm::DruckBtnClick() {
    if (printCommand_)
        printCommand_(*this);
}

} // namespace pix
