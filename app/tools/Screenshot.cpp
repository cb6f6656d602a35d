// Starts the program's windows headless, opens a generated portrait through
// the real open command and saves a picture of the main window; with a second
// path, also one of the sheet dialog showing its preview of that portrait.
//
//   QT_QPA_PLATFORM=offscreen pixamund-screenshot out.png [sheet.png]
#include "app/Pixamund.h"
#include "editor/FaceAssistant.h"
#include "editor/MainUnit.h"
#include "output/BlattSpeichernFUnit.h"
#include "platform/gdi/MessageBoxSeam.h"
#include "platform/vcl/Application.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <cstdio>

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

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s screenshot.png [sheet.png [portrait photo]]\n", argv[0]);
        return 2;
    }
    pix::Application app(argc, argv);
    pix::StartApplication();
    // Nobody is there to answer a box: report it on stderr instead.
    pix::SetMessageBoxHandler(&pix::DefaultMessageBoxHandler);

    // A photograph given on the command line, else a drawn portrait.
    QTemporaryDir folder;
    const bool photo = argc == 4;
    const QString portrait =
        photo ? QString::fromLocal8Bit(argv[3]) : folder.filePath(QStringLiteral("portrait.bmp"));
    if (!photo && (!folder.isValid() || !makePortrait().save(portrait, "BMP"))) {
        std::fprintf(stderr, "could not write the portrait\n");
        return 1;
    }

    pix::PixamundWindows windows;
    pix::TMainForm& form = windows.mainForm();
    form.show();
    QApplication::processEvents();
    form.OpenDialog1.SetHandler([&portrait](const pix::FileDialogRequest&) {
        return std::optional<pix::FileDialogChoice>(pix::FileDialogChoice{portrait, 1});
    });
    form.ffnen1Click();
    QApplication::processEvents();
    // The measurement lines show once the face search has finished.
    while (form.Faces().Running())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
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
