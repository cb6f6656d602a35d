/*
 * Builds the fixed-size about dialog and opens the maker's web page on request. The constructor's
 * initialisers create the labels and buttons, its body sets fonts, positions and colours, and
 * FormCreate then puts the current year into the notice line. Last, the box enters itself in the
 * global AboutBox, which the destructor clears again. A click on the web button goes through
 * urlOpener_, so a replaced opener gets the address instead of the desktop.
 */
#include "app/AboutBoxUnit.h"

#include "app/AboutPicture.h"
#include "widgets/BevelPanel.h"
#include "widgets/ButtonsXP.h"
#include "widgets/DesignFont.h"

#include <QDate>
#include <QDesktopServices>
#include <QLabel>
#include <QPixmap>
#include <QUrl>

namespace pix {

namespace {

// The size is measured in the font the label has at this moment; after a later change of font the
// caller has to run adjustSize again.
QLabel* label(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* result = new QLabel(text, parent);
    result->setObjectName(QString::fromLatin1(name));
    result->move(left, top);
    result->adjustSize();
    return result;
}

QLabel* wrapped(QLabel* label, int width, int height) {
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->resize(width, height);
    return label;
}

// Bold; family and size stay the window's.
QLabel* bold(QLabel* label) {
    QFont font;
    font.setBold(true);
    label->setFont(font);
    return label;
}

void openInBrowser(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

} // namespace

QString InsertYear(QString caption, int year) {
    const qsizetype at = caption.indexOf(QLatin1String("XXXX"));
    if (at >= 0)
        caption.replace(at, 4, QString::number(year));
    return caption;
}

// Members are initialised in the order the class declares them, so Panel1 has to stay declared
// before the widgets that take it as parent. Qt's parents delete their children, which is why the
// destructor frees none.
TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent), Panel1(new BevelPanel(this)), ProgramIcon(new QLabel(Panel1)),
      ProductName(label(Panel1, "ProductName", QStringLiteral("Valdrune Pixamund"), 8, 8)),
      Copyright(label(Panel1, "Copyright", QStringLiteral("Copyright © XXXX Valdrune"), 336, 40)),
      Comments(wrapped(label(Panel1, "Comments",
                             tr("Passbilder nach Maß: laden, einpassen, speichern und drucken."),
                             336, 56),
                       257, 33)),
      Label1(bold(label(Panel1, "Label1", QStringLiteral("Pixamund 1.0"), 336, 96))),
      Label2(label(Panel1, "Label2", tr("Ein Programm von Valdrune."), 336, 112)),
      Label3(wrapped(label(Panel1, "Label3",
                           tr("Die Schablone zeigt Gesichtshöhe, Augenbereich, Nasenspitze und "
                              "Kinnlinie. Bitte prüfen Sie vor dem Drucken die aktuellen Vorgaben "
                              "der Passbehörde."),
                           336, 128),
                     238, 121)),
      BitBtnXP1(new TBitBtnXP(Panel1)), BitBtn1(new TBitBtnXP(TBitBtnXP::Kind::OK, this)),
      urlOpener_(&openInBrowser) {
    setObjectName(QStringLiteral("AboutBox"));
    setFont(DesignFont());
    for (QLabel* sizedToText : {Label1, Label2})
        sizedToText->adjustSize(); // to their text in the window's font
    setWindowTitle(tr("Info"));
    setFixedSize(664, 453);

    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 649, 385);
    Panel1->setColor(QColor(240, 202, 166));

    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    const QPixmap picture = QPixmap::fromImage(AboutPicture());
    ProgramIcon->setPixmap(picture);
    // The label takes the picture's own size: 306 pixels wide, it ends at x = 16 + 306 = 322, just
    // left of the text column at 336.
    ProgramIcon->setGeometry(16, 40, picture.width(), picture.height());

    QFont productFont(QStringLiteral("Arial Narrow"));
    productFont.setPixelSize(24);
    productFont.setBold(true);
    ProductName->setFont(productFont);
    QPalette black = ProductName->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    ProductName->setPalette(black);
    ProductName->adjustSize();

    BitBtnXP1->setObjectName(QStringLiteral("BitBtnXP1"));
    BitBtnXP1->setCaption(QStringLiteral("www.valdrune.example"));
    BitBtnXP1->setGeometry(336, 240, 169, 25);
    // In a QDialog a focused auto-default button answers the Enter key; switched off, Enter does
    // not open the browser by way of this button.
    BitBtnXP1->setAutoDefault(false);
    connect(BitBtnXP1, &QPushButton::clicked, this, &TAboutBox::BitBtnXP1Click);

    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(241, 404, 181, 37);

    // Has to follow setFont, because it sizes the finished notice line in the window's font.
    FormCreate();
    AboutBox = this;
}

TAboutBox::~TAboutBox() {
    // A box created later may have taken over the pointer; destroying the older one then leaves it
    // alone.
    if (AboutBox == this)
        AboutBox = nullptr;
}

void TAboutBox::FormCreate() {
    // The label's own text is the template, so a second call finds no "XXXX" and keeps the year
    // already there.
    Copyright->setText(InsertYear(Copyright->text(), QDate::currentDate().year()));
    Copyright->adjustSize();
}

void TAboutBox::BitBtnXP1Click() {
    // The caption doubles as the address; fromUserInput adds the scheme it lacks.
    urlOpener_(QUrl::fromUserInput(BitBtnXP1->text()));
}

} // namespace pix
