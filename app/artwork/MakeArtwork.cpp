// Draws the about box's picture (a framed portrait silhouette, 306 x 322,
// written as JPEG with libjpeg-turbo). Run once by make-artwork.sh; the
// result is committed.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>
#include <memory>
#include <turbojpeg.h>

namespace {

// Every measure is a fraction of r, so the portrait scales with the rectangle. The parts are
// painted back to front, each covering the joints of the one before; changing the order would
// expose them.
void drawPortrait(QPainter& p, const QRectF& r) {
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(196, 222, 240));
    sky.setColorAt(1, QColor(120, 160, 200));
    p.fillRect(r, sky);

    const double cx = r.center().x();
    const double w = r.width();
    const double h = r.height();
    // Shoulders.
    QPainterPath shoulders;
    shoulders.moveTo(r.left() + w * 0.05, r.bottom());
    shoulders.cubicTo(r.left() + w * 0.08, r.top() + h * 0.72, cx - w * 0.22, r.top() + h * 0.68,
                      cx, r.top() + h * 0.68);
    shoulders.cubicTo(cx + w * 0.22, r.top() + h * 0.68, r.right() - w * 0.08, r.top() + h * 0.72,
                      r.right() - w * 0.05, r.bottom());
    shoulders.closeSubpath();
    QLinearGradient coat(r.left(), 0, r.right(), 0);
    coat.setColorAt(0, QColor(40, 52, 80));
    coat.setColorAt(0.5, QColor(70, 86, 124));
    coat.setColorAt(1, QColor(40, 52, 80));
    p.setPen(Qt::NoPen);
    p.setBrush(coat);
    p.drawPath(shoulders);
    // Neck and head.
    p.setBrush(QColor(226, 184, 150));
    // Runs from 0.52 to 0.70 of the height: the head, ending at 0.38 + 0.19 = 0.57, hides its top,
    // and its foot overlaps the shoulders, which begin at 0.68.
    p.drawRect(QRectF(cx - w * 0.07, r.top() + h * 0.52, w * 0.14, h * 0.18));
    QRadialGradient skin(QPointF(cx - w * 0.05, r.top() + h * 0.36), w * 0.25);
    skin.setColorAt(0, QColor(244, 210, 178));
    skin.setColorAt(1, QColor(214, 170, 136));
    p.setBrush(skin);
    p.drawEllipse(QPointF(cx, r.top() + h * 0.38), w * 0.17, h * 0.19);
    // Hair.
    QPainterPath hair;
    // The first curve rises just above the crown, the second returns lower down as the fringe and
    // ends at the starting point, closing the shape.
    hair.moveTo(cx - w * 0.18, r.top() + h * 0.38);
    hair.cubicTo(cx - w * 0.2, r.top() + h * 0.12, cx + w * 0.2, r.top() + h * 0.1, cx + w * 0.18,
                 r.top() + h * 0.36);
    hair.cubicTo(cx + w * 0.1, r.top() + h * 0.24, cx - w * 0.06, r.top() + h * 0.26, cx - w * 0.18,
                 r.top() + h * 0.38);
    p.setBrush(QColor(92, 60, 38));
    p.drawPath(hair);
    // Eyes and mouth, kept quiet.
    p.setBrush(QColor(60, 50, 45));
    p.drawEllipse(QPointF(cx - w * 0.06, r.top() + h * 0.37), w * 0.013, h * 0.01);
    p.drawEllipse(QPointF(cx + w * 0.06, r.top() + h * 0.37), w * 0.013, h * 0.01);
    p.setPen(QPen(QColor(170, 90, 80), w * 0.008));
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock: from 200 degrees
    // over 140 to 340 is the lower part of the ellipse, a smile.
    p.drawArc(QRectF(cx - w * 0.05, r.top() + h * 0.43, w * 0.1, h * 0.05), 200 * 16, 140 * 16);
}

QImage aboutPicture() {
    QImage image(306, 322, QImage::Format_RGB888);
    // The same colour as the about box's panel, so the margin around the frame blends into it;
    // JPEG has no transparency to do this.
    image.fill(QColor(240, 202, 166));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A wooden frame with a light mat around the portrait.
    p.setPen(Qt::NoPen);
    QLinearGradient wood(0, 0, 306, 322);
    wood.setColorAt(0, QColor(150, 96, 52));
    wood.setColorAt(1, QColor(104, 62, 30));
    p.setBrush(wood);
    p.drawRoundedRect(QRectF(8, 8, 290, 306), 6, 6);
    p.setBrush(QColor(248, 244, 236));
    p.drawRect(QRectF(26, 26, 254, 270));
    // The mat shows 20 pixels wide on each side: it spans 26 to 280 across and 26 to 296 down, the
    // portrait 46 to 260 and 46 to 276.
    drawPortrait(p, QRectF(46, 46, 214, 230));
    p.setPen(QPen(QColor(80, 80, 80), 1));
    p.setBrush(Qt::NoBrush);
    // The half pixels centre the one-pixel pen on the row and column just outside the portrait:
    // around 45.5 it covers 45 to 46, where the portrait begins.
    p.drawRect(QRectF(45.5, 45.5, 215, 231));
    return image;
}

bool writeJpeg(const QImage& image, const char* path) {
    std::unique_ptr<void, int (*)(tjhandle)> compressor(tjInitCompress(), &tjDestroy);
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // TJPF_RGB has to match the image's Format_RGB888. The line length is passed because QImage
    // pads rows to four bytes: 306 * 3 = 918 becomes 920, and assuming 918 would skew the picture.
    if (!compressor ||
        tjCompress2(compressor.get(), image.constBits(), image.width(), int(image.bytesPerLine()),
                    image.height(), TJPF_RGB, &jpeg, &size, TJSAMP_444, 92, 0) != 0)
        return false;
    // The library allocated the buffer, as jpeg went in null, so it has to be released with
    // tjFree.
    std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(jpeg, &tjFree);
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(jpeg, 1, size, file) == size;
    // fclose comes first so that the file is closed after a short write too; its result counts
    // because buffered bytes may fail only then.
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s about.jpg\n", argv[0]);
        return 2;
    }
    // Has to be set before the application object is constructed, which is when Qt chooses its
    // platform; no display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!writeJpeg(aboutPicture(), argv[1]))
        return 1;
    return 0;
}
