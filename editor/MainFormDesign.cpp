// The main window's design: controls, their places and captions, the menu
// bar and the tool bar, and which handler each event runs.
#include "editor/MainUnit.h"
#include "editor/PaintBoxWidget.h"
#include "editor/ToolBarGlyphs.h"
#include "editor/core/ImageRotation.h"
#include "platform/rx/TRxSpinEdit.h"
#include "widgets/ButtonsXP.h"
#include "widgets/DesignFont.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace pix {

namespace {

// Gives the object its name and hands back the same pointer with its own type, so creation, naming
// and assignment to a member fit in one expression. The characters are copied into a QString, so
// the caller's buffer may be temporary, as in the Messung loop.
template <typename T> T* named(T* object, const char* name) {
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// The menu owns the action. Shortcuts are cleared here, so a command that needs keys must get them
// after this call, as undo and redo do in CreateDesign.
QAction* addItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = named(menu->addAction(caption), name);
    action->setShortcuts({}); // no shortcut keys anywhere in the menu
    return action;
}

QAction* addSeparator(QMenu* menu, const char* name) {
    return named(menu->addSeparator(), name);
}

TBitBtnXP* addToolButton(QWidget* panel, const char* name, const QString& caption, int left,
                         int width) {
    auto* button = named(new TBitBtnXP(panel), name);
    button->setCaption(caption);
    // Eight pixels above and below the 33 pixel button make up the 49 pixel height of Panel1.
    button->setGeometry(left, 8, width, 33);
    // Reached with the Tab key only: a click leaves the keyboard focus where it was, for instance
    // in an edit being typed in.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

TRxSpinEdit* addSpinEdit(QWidget* panel, const char* name, int top, int minValue, int maxValue,
                         int value) {
    auto* edit = named(new TRxSpinEdit(panel), name);
    // The range goes in before the value, so that the value is set against the limits meant for
    // it.
    edit->setRange(minValue, maxValue);
    edit->setValue(value);
    // The left edge at 8 and the width of 169 leave 8 pixels on the right of the 185 pixel wide
    // Panel2. Labels use the same column.
    edit->setGeometry(8, top, 169, 21);
    return edit;
}

QLabel* addLabel(QWidget* panel, const char* name, const QString& caption, int top) {
    auto* label = named(new QLabel(caption, panel), name);
    label->setGeometry(8, top, 169, 16);
    return label;
}

// The smallest size at which all of the panel's controls stay whole: their
// bounding box and the same margin on the far sides as on the near ones.
QSize ControlsExtent(const QWidget* panel) {
    QRect controls;
    // Direct children only, because a widget's geometry is relative to its parent; a grandchild's
    // rectangle would be in other coordinates.
    for (const QWidget* control : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        controls |= control->geometry();
    // QRect::right() and bottom() name the last pixel inside, hence the + 1. Panel1's buttons
    // reach from 8 to 648 + 97 = 745, which gives 745 + 8 = 753. A panel without children gives 0
    // x 0.
    return QSize(controls.right() + 1 + controls.left(), controls.bottom() + 1 + controls.top());
}

} // namespace

// Runs once from the constructor, before BindEvents and FormCreate. The starting values set here
// therefore reach none of the window's change handlers, which would paint into PaintBox1 before it
// exists. Parents own their controls, so the members are plain pointers that are not deleted by
// hand.
void TMainForm::CreateDesign() {
    setWindowTitle(QStringLiteral("Valdrune Pixamund 1.0"));
    setFont(DesignFont());

    MainMenu1 = named(new QMenuBar(this), "MainMenu1");
    QFont menuFont = QApplication::font(MainMenu1); // menus keep the desktop's font
    // Marks each font property as set explicitly; otherwise the menu bar would take over the
    // window's font set above.
    menuFont.setResolveMask(QFont::AllPropertiesResolved);
    MainMenu1->setFont(menuFont);
    setMenuBar(MainMenu1);
    Datei1 = named(MainMenu1->addMenu(tr("Datei")), "Datei1");
    ffnen1 = addItem(Datei1, "ffnen1", tr("Öffnen"));
    Speichern1 = addItem(Datei1, "Speichern1", tr("Speichern einzeln..."));
    SpeichernalsBlatt1 =
        addItem(Datei1, "SpeichernalsBlatt1", tr("Mehrere speichern als Blatt..."));
    N1 = addSeparator(Datei1, "N1");
    Drucken1 = addItem(Datei1, "Drucken1", tr("Drucken einzeln"));
    Mehreredrucken1 = addItem(Datei1, "Mehreredrucken1", tr("Mehrere drucken..."));
    Druckereinrichten1 = addItem(Datei1, "Druckereinrichten1", tr("Drucker einrichten..."));
    N3 = addSeparator(Datei1, "N3");
    Fotoscannen1 = addItem(Datei1, "Fotoscannen1", tr("Foto scannen..."));
    Scannerauswhlen1 = addItem(Datei1, "Scannerauswhlen1", tr("Scanner auswählen..."));
    N2 = addSeparator(Datei1, "N2");
    Beenden1 = addItem(Datei1, "Beenden1", tr("Beenden"));
    Bearbeiten1 = named(MainMenu1->addMenu(tr("Bearbeiten")), "Bearbeiten1");
    Rueckgaengig1 = addItem(Bearbeiten1, "Rueckgaengig1", tr("Rückgängig"));
    // Has to follow addItem, which clears the shortcuts. IsUndoKey reads the keys back from the
    // two actions, so a change here also changes which keys the edits leave to the window.
    Rueckgaengig1->setShortcuts(QKeySequence::Undo);
    Wiederholen1 = addItem(Bearbeiten1, "Wiederholen1", tr("Wiederholen"));
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    // The platform's redo keys differ, and Ctrl+Y is added only where it is not among them.
    // Appended last, it leaves the platform's first key as the one the menu shows.
    if (!redoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)))
        redoKeys.append(QKeySequence(Qt::CTRL | Qt::Key_Y));
    Wiederholen1->setShortcuts(redoKeys);
    N4 = addSeparator(Bearbeiten1, "N4");
    Gesichtausrichten1 = addItem(Bearbeiten1, "Gesichtausrichten1", tr("Gesicht ausrichten"));
    Hilfe1 = named(MainMenu1->addMenu(tr("Hilfe")), "Hilfe1");
    ber1 = addItem(Hilfe1, "ber1", tr("Über..."));
    DokumentBtn = named(new QToolButton(MainMenu1), "DokumentBtn");
    DokumentBtn->setAutoRaise(true);
    DokumentBtn->setText(DocumentButtonText(FreeSizeText()));
    // Set explicitly because the button's parent is the menu bar, whose desktop font it would
    // otherwise inherit.
    DokumentBtn->setFont(DesignFont());
    MainMenu1->setCornerWidget(DokumentBtn, Qt::TopRightCorner);

    auto* client = named(new QWidget(this), "ClientArea");
    auto* rows = new QVBoxLayout(client);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    Panel1 = named(new QWidget(client), "Panel1");
    Panel1->setFixedHeight(49);
    BitBtnXP1 = addToolButton(Panel1, "BitBtnXP1", tr("Bild öffnen..."), 8, 145);
    BitBtnXP1->setGlyph(OpenGlyph());
    BitBtn2 = addToolButton(Panel1, "BitBtn2", tr("Einzeln speichern..."), 160, 145);
    BitBtn2->setGlyph(SaveGlyph());
    BitBtnXP2 = addToolButton(Panel1, "BitBtnXP2", tr("Blatt speichern/drucken..."), 312, 177);
    BitBtnXP2->setGlyph(SheetGlyph());
    BitBtnXP3 = addToolButton(Panel1, "BitBtnXP3", tr("Drucker einrichten..."), 496, 145);
    BitBtnXP3->setGlyph(PrinterGlyph());
    BitBtnXP3->setDisabledGlyph(PrinterGlyphDisabled());
    BitBtnXP4 = addToolButton(Panel1, "BitBtnXP4", tr("Beenden"), 648, 97);
    BitBtnXP4->setKind(TBitBtnXP::Kind::Cancel);
    BitBtnXP4->setGlyph(style()->standardIcon(QStyle::SP_DialogCancelButton).pixmap(24, 24));
    // Measured after the last button is placed; a button added below this line would not count
    // towards the minimum width.
    Panel1->setMinimumWidth(ControlsExtent(Panel1).width());
    rows->addWidget(Panel1);

    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    // The stretch of 1 gives the columns all the height that the fixed tool bar leaves.
    rows->addLayout(columns, 1);

    Panel2 = named(new QWidget(client), "Panel2");
    Panel2->setFixedWidth(185);
    Label1 = addLabel(Panel2, "Label1", tr("Breite in mm:"), 8);
    // FormCreate starts the image at a width of 35.0 mm without reading this edit, so the two
    // starting values have to be changed together.
    BreitEd = addSpinEdit(Panel2, "BreitEd", 26, 1, 210, 35);
    Label2 = addLabel(Panel2, "Label2", tr("Höhe in mm:"), 56);
    HochEd = addSpinEdit(Panel2, "HochEd", 74, 1, 297, 45);
    Label3 = addLabel(Panel2, "Label3", tr("Vergrößerung:"), 104);
    ZoomEd = addSpinEdit(Panel2, "ZoomEd", 122, 10, 1000, 100);
    SchabloneCheck = named(new QCheckBox(tr("Schablone anzeigen"), Panel2), "SchabloneCheck");
    SchabloneCheck->setGeometry(8, 156, 169, 20);
    SchabloneCheck->setChecked(true);
    // The framing assistant: its command (the tool bar has no room left at
    // the window's design width) and one line per measurement.
    BitBtnXP5 = named(new TBitBtnXP(Panel2), "BitBtnXP5");
    BitBtnXP5->setCaption(tr("Gesicht ausrichten"));
    BitBtnXP5->setGlyph(FaceGlyph());
    BitBtnXP5->setGeometry(8, 182, 169, 30);
    BitBtnXP5->setFocusPolicy(Qt::TabFocus);
    // The first lines take two rows each (value, then reason); the checks
    // after them one row each, two side by side (the whole line in the tool tip).
    constexpr int linesTop = 218, twoRowPitch = 27, oneRowPitch = 16;
    // The checks begin right below the two-row lines: three such lines, for example, would put
    // them at 218 + 3 * 27 = 299.
    constexpr int checksTop = linesTop + int(MessungWithReasonRow) * twoRowPitch;
    constexpr int checkWidth = 83, checkPitch = 86;
    for (std::size_t i = 0; i < Messung.size(); ++i) {
        const QByteArray name = "Messung" + QByteArray::number(int(i) + 1);
        // UpdateFramingPanel takes a null first entry to mean that the design is not made yet.
        Messung[i] = named(new QLabel(Panel2), name.constData());
        if (i < MessungWithReasonRow) {
            Messung[i]->setGeometry(8, linesTop + int(i) * twoRowPitch, 169, twoRowPitch);
        } else {
            const int check = int(i - MessungWithReasonRow);
            // Even checks go to the left column at 8, odd ones to the right at 8 + 86 = 94, where
            // they end at 177 like the full-width controls. Check 3 thus lands in the right
            // column, one row down.
            Messung[i]->setGeometry(8 + check % 2 * checkPitch, checksTop + check / 2 * oneRowPitch,
                                    checkWidth, oneRowPitch);
        }
        Messung[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Keeps characters such as "<" in a line from being read as markup.
        Messung[i]->setTextFormat(Qt::PlainText);
    }
    // The image's turn, under the assistant that sets it when it levels the eyes.
    const int checkRows = (int(Messung.size() - MessungWithReasonRow) + 1) / 2;
    // The row count is rounded up, so an odd last check still gets its row: five checks take (5 +
    // 1) / 2 = 3 rows.
    const int turnTop = checksTop + checkRows * oneRowPitch;
    Label4 = addLabel(Panel2, "Label4", tr("Drehung in Grad"), turnTop);
    // The helper takes whole numbers only, so the range 0 to 0 is a placeholder until the edit is
    // switched to Float and given its real limits below.
    DrehungEd = addSpinEdit(Panel2, "DrehungEd", turnTop + 18, 0, 0, 0);
    DrehungEd->setValueType(TRxSpinEdit::ValueType::Float);
    DrehungEd->setRange(MinRotationDegrees, MaxRotationDegrees);
    DrehungEd->setValue(0.0);
    // Needs all of the panel's controls in place. DrehungEd is the lowest, so the height comes to
    // turnTop + 18 + 21 plus the margin of 8.
    Panel2->setMinimumHeight(ControlsExtent(Panel2).height());
    columns->addWidget(Panel2);

    ScrollBox1 = named(new QScrollArea(client), "ScrollBox1");
    // The paint box follows the size of the viewport, and RenderView draws the picture to the
    // paint box's size.
    ScrollBox1->setWidgetResizable(true);
    QPalette workspace = ScrollBox1->viewport()->palette();
    // The palette is a copy, so the change shows only once it is set back on the viewport, and the
    // viewport must fill its own background to use it.
    workspace.setColor(QPalette::Window, workspace.color(QPalette::Dark));
    ScrollBox1->viewport()->setPalette(workspace);
    ScrollBox1->viewport()->setAutoFillBackground(true);
    PaintBox1 = named(new PaintBoxWidget, "PaintBox1");
    // The scroll area takes ownership of the paint box, which was made without a parent.
    ScrollBox1->setWidget(PaintBox1);
    columns->addWidget(ScrollBox1, 1);

    setCentralWidget(client);

    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setFixedHeight(19);
    setStatusBar(StatusBar1);
}

// Needs the controls from CreateDesign and must run only once, since a second run would connect
// each signal twice and run its handler twice per event. Menu items and buttons for the same
// command share one handler.
void TMainForm::BindEvents() {
    connect(ffnen1, &QAction::triggered, this, &TMainForm::ffnen1Click);
    connect(BitBtnXP1, &QPushButton::clicked, this, &TMainForm::ffnen1Click);
    connect(Speichern1, &QAction::triggered, this, &TMainForm::Speichern1Click);
    // The signal drops the handler's SaveResult; FormCloseQuery calls the same handler directly
    // and uses it.
    connect(BitBtn2, &QPushButton::clicked, this, &TMainForm::Speichern1Click);
    connect(Drucken1, &QAction::triggered, this, &TMainForm::Drucken1Click);
    connect(SpeichernalsBlatt1, &QAction::triggered, this, &TMainForm::SpeichernalsBlatt1Click);
    connect(BitBtnXP2, &QPushButton::clicked, this, &TMainForm::SpeichernalsBlatt1Click);
    // "Mehrere drucken..." opens the sheet dialog too: its "Blatt drucken" prints the sheet.
    connect(Mehreredrucken1, &QAction::triggered, this, &TMainForm::SpeichernalsBlatt1Click);
    connect(Druckereinrichten1, &QAction::triggered, this, &TMainForm::Druckereinrichten1Click);
    connect(Scannerauswhlen1, &QAction::triggered, this, &TMainForm::Scannerauswhlen1Click);
    connect(Fotoscannen1, &QAction::triggered, this, &TMainForm::Fotoscannen1Click);
    connect(BitBtnXP3, &QPushButton::clicked, this, &TMainForm::Druckereinrichten1Click);
    // Only asks the window to close; closeEvent then puts the question about saving and may
    // refuse.
    connect(Beenden1, &QAction::triggered, this, &TMainForm::Beenden1Click);
    connect(BitBtnXP4, &QPushButton::clicked, this, &TMainForm::Beenden1Click);
    connect(ber1, &QAction::triggered, this, &TMainForm::ber1Click);
    connect(Rueckgaengig1, &QAction::triggered, this, &TMainForm::Rueckgaengig1Click);
    connect(Wiederholen1, &QAction::triggered, this, &TMainForm::Wiederholen1Click);

    // Values set by code arrive here too, not just typed ones. Code that must not trigger the
    // handlers sets framingMuted_, as RestoreFraming does, or blocks the edit's signals.
    connect(BreitEd, &TRxSpinEdit::changed, this, &TMainForm::BreitEdChange);
    connect(HochEd, &TRxSpinEdit::changed, this, &TMainForm::HochEdChange);
    connect(ZoomEd, &TRxSpinEdit::changed, this, &TMainForm::ZoomEdChange);
    connect(DrehungEd, &TRxSpinEdit::changed, this, &TMainForm::DrehungEdChange);
    connect(SchabloneCheck, &QCheckBox::toggled, this, &TMainForm::SchabloneCheckClick);
    connect(Gesichtausrichten1, &QAction::triggered, this, &TMainForm::Gesichtausrichten1Click);
    connect(DokumentBtn, &QToolButton::clicked, this, &TMainForm::DokumentBtnClick);
    connect(BitBtnXP5, &QPushButton::clicked, this, &TMainForm::Gesichtausrichten1Click);

    connect(PaintBox1, &PaintBoxWidget::mouseDown, this, &TMainForm::PaintBox1MouseDown);
    connect(PaintBox1, &PaintBoxWidget::mouseMove, this, &TMainForm::PaintBox1MouseMove);
    // Moves only repaint; the release records the whole drag as one undo step.
    connect(PaintBox1, &PaintBoxWidget::mouseUp, this, &TMainForm::PaintBox1MouseUp);
    // RenderView only supplies the new raster and hair mark. PaintBox1Paint would also repaint the
    // widget and refresh the measurements.
    PaintBox1->setRebuild([this] { RenderView(); });
    // Wheel turns over the picture arrive at the viewport, not at the scroll area. eventFilter
    // turns them into zoom steps and consumes them, so the area does not scroll as well.
    ScrollBox1->viewport()->installEventFilter(this);
    // A further edit has to be added both here and to the comparison in eventFilter, which checks
    // the edits by name.
    for (TRxSpinEdit* edit : {BreitEd, HochEd, ZoomEd, DrehungEd})
        edit->installEventFilter(this); // undo and redo keys go to the window
}

} // namespace pix
