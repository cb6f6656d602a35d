// Starts the program's windows headless, opens a generated portrait through
// the real open command and saves a picture of the main window; with a second
// path, also one of the sheet dialog showing its preview of that portrait.
// With --guide, saves the guide's pictures of every step into a folder.
//
//   QT_QPA_PLATFORM=offscreen pixamund-screenshot out.png [sheet.png [photo]]
//   QT_QPA_PLATFORM=offscreen pixamund-screenshot --guide folder [photo]
#include "app/Norvix2.h"
#include "app/Pixamund.h"
#include "editor/DocumentChoiceDialog.h"
#include "editor/FaceAssistant.h"
#include "editor/MainUnit.h"
#include "editor/core/DocumentCatalogue.h"
#include "output/BlattSpeichernFUnit.h"
#include "output/DPIFUnit.h"
#include "platform/gdi/MessageBoxSeam.h"
#include "platform/scan/ui/ScannerSourceDialog.h"
#include "platform/vcl/Application.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <string_view>

namespace {

// A head-and-shoulders portrait, 700 x 900 (35 x 45 at 20 pixels per mm),
// laid out so that at zoom 100 the face meets the editor's template.
QImage makePortrait() {
    QImage image(700, 900, QImage::Format_RGB888);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wall(0, 0, 0, 900);
    wall.setColorAt(0, QColor(226, 232, 238));
    wall.setColorAt(1, QColor(188, 198, 210));
    p.fillRect(image.rect(), wall);
    p.setPen(Qt::NoPen);

    QPainterPath shoulders;
    shoulders.moveTo(20, 900);
    shoulders.cubicTo(40, 760, 200, 730, 350, 730);
    shoulders.cubicTo(500, 730, 660, 760, 680, 900);
    shoulders.closeSubpath();
    p.setBrush(QColor(52, 64, 96));
    p.drawPath(shoulders);
    p.setBrush(QColor(214, 172, 140));
    p.drawRect(QRectF(290, 640, 120, 110));

    QRadialGradient skin(QPointF(320, 380), 300);
    skin.setColorAt(0, QColor(246, 214, 184));
    skin.setColorAt(1, QColor(210, 166, 132));
    p.setBrush(skin);
    p.drawEllipse(QPointF(350, 433), 245, 339); // crown y 94, chin y 772

    QPainterPath hair;
    hair.moveTo(100, 420);
    hair.cubicTo(80, 40, 620, 40, 600, 420);
    hair.cubicTo(560, 220, 200, 230, 100, 420);
    p.setBrush(QColor(86, 56, 36));
    p.drawPath(hair);

    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(265, 406), 38, 20);
    p.drawEllipse(QPointF(435, 406), 38, 20);
    p.setBrush(QColor(70, 100, 130));
    p.drawEllipse(QPointF(265, 406), 16, 16);
    p.drawEllipse(QPointF(435, 406), 16, 16);
    p.setPen(QPen(QColor(150, 110, 90), 6));
    p.drawLine(QPointF(350, 430), QPointF(335, 514));
    p.drawLine(QPointF(335, 514), QPointF(365, 518));
    p.setPen(QPen(QColor(176, 88, 84), 10, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(290, 560, 120, 60), 200 * 16, 140 * 16);
    return image;
}

bool save(QWidget& widget, const QString& path) {
    QApplication::processEvents();
    if (widget.grab().save(path, "PNG"))
        return true;
    std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    return false;
}

// A dialog shown (not run modally) for its picture, then hidden.
bool saveShown(QWidget& dialog, const QString& path) {
    dialog.show();
    QApplication::processEvents();
    const bool saved = save(dialog, path);
    dialog.hide();
    return saved;
}

// Runs start, which shows a modal Dialog (after whatever searching it
// does), saves the dialog's picture once it is up and closes it. Gives up
// after 30 s. Returns whether the picture was saved.
template <typename Dialog> bool saveModal(const std::function<void()>& start, const QString& path) {
    bool saved = false;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr) {
            poll.stop();
            saved = save(*dialog, path);
            dialog->reject();
        } else if (clock.elapsed() > 30000) {
            poll.stop();
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                other->reject();
        }
    });
    poll.start();
    start();
    return saved;
}

// Opens portrait through the open command and waits for the face search,
// whose result the measurement lines show.
void openPortrait(pix::TMainForm& form, const QString& portrait) {
    form.show();
    QApplication::processEvents();
    form.OpenDialog1.SetHandler([&portrait](const pix::FileDialogRequest&) {
        return std::optional<pix::FileDialogChoice>(pix::FileDialogChoice{portrait, 1});
    });
    form.ffnen1Click();
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    while (form.Faces().Running() && clock.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::processEvents();
}

// The guide's pictures, one per step, named as the guide's pages use them.
int saveGuidePictures(pix::PixamundWindows& windows, const QString& portrait, const QDir& folder) {
    pix::TMainForm& form = windows.mainForm();
    const auto path = [&folder](const char* name) {
        return folder.filePath(QString::fromLatin1(name));
    };
    openPortrait(form, portrait);
    bool saved = save(form, path("open.png"));
    form.Gesichtausrichten1->trigger();
    saved = save(form, path("aligned.png")) && saved;
    saved = save(*form.Panel2, path("panel.png")) && saved;

    const pix::DocumentCatalogueResult& catalogue = pix::BuiltInDocumentCatalogue();
    if (catalogue.Catalogue) {
        pix::DocumentChoiceDialog documents(*catalogue.Catalogue, form.Documents().Current(),
                                            &form);
        saved = saveShown(documents, path("document.png")) && saved;
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(catalogue.Error));
        saved = false;
    }
    saved = saveShown(*pix::DPIForm, path("save.png")) && saved;

    pix::TBlattSpeichernForm& sheet = windows.sheetForm();
    sheet.show();
    QApplication::processEvents();
    sheet.BreitEdChange();
    saved = save(sheet, path("sheet.png")) && saved;
    sheet.hide();

    // The scanner choice as "Scanner auswählen..." shows it, when SANE finds one.
    if (!saveModal<pix::scan::ScannerSourceDialog>(
            [&form] { pix::TWAIN_SelectScanner(form.Handle()); }, path("scan.png")))
        std::fprintf(stderr, "no scanner found: scan.png not made\n");
    return saved ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const bool guide = argc >= 2 && std::string_view(argv[1]) == "--guide";
    if (argc < 2 || argc > 4 || (guide && argc < 3)) {
        std::fprintf(stderr,
                     "usage: %s screenshot.png [sheet.png [portrait photo]]\n"
                     "       %s --guide folder [portrait photo]\n",
                     argv[0], argv[0]);
        return 2;
    }
    pix::Application app(argc, argv);
    pix::StartApplication();
    // Nobody is there to answer a box: report it on stderr instead.
    pix::SetMessageBoxHandler(&pix::DefaultMessageBoxHandler);

    // A photograph given on the command line, else a drawn portrait.
    QTemporaryDir folder;
    const bool photo = argc == 4; // the third argument after the program in both forms
    const QString portrait =
        photo ? QString::fromLocal8Bit(argv[3]) : folder.filePath(QStringLiteral("portrait.bmp"));
    if (!photo && (!folder.isValid() || !makePortrait().save(portrait, "BMP"))) {
        std::fprintf(stderr, "could not write the portrait\n");
        return 1;
    }

    pix::PixamundWindows windows;
    if (guide) {
        const QDir pictures(QString::fromLocal8Bit(argv[2]));
        if (!QDir().mkpath(pictures.path())) {
            std::fprintf(stderr, "could not make %s\n", argv[2]);
            return 1;
        }
        return saveGuidePictures(windows, portrait, pictures);
    }
    pix::TMainForm& form = windows.mainForm();
    openPortrait(form, portrait);
    if (photo)
        form.Gesichtausrichten1->trigger();
    QApplication::processEvents();

    if (!form.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    if (argc >= 3) {
        // The dialog as "Blatt speichern/drucken..." shows it, without its modal loop.
        pix::TBlattSpeichernForm& sheet = windows.sheetForm();
        sheet.show();
        QApplication::processEvents();
        sheet.BreitEdChange();
        QApplication::processEvents();
        if (!sheet.grab().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
            std::fprintf(stderr, "could not write %s\n", argv[2]);
            return 1;
        }
    }
    return 0;
}
