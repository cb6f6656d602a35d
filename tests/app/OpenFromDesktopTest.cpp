// Opening an image from the desktop: a file named on the command line at
// start, a file dropped on the main window, and the installed desktop entry
// that passes the file and names the readable formats. Each opens as
// "Bild öffnen..." does: the image shows at once, or the load error box
// comes and the old image stays.
#include "editor/PaintBoxWidget.h"
#include "platform/pelmora/DialogFilter.h"
#include "platform/pelmora/Pelmora2.h"
#include "tests/app/MainWindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QMimeDatabase>
#include <QScrollArea>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>

namespace pix::test {
namespace {

class OpenFromDesktop : public MainWindow {
protected:
    QString writeBmp(const QString& name, QSize size, QColor colour) {
        QImage image(size, QImage::Format_RGB888);
        image.fill(colour);
        const QString path = QDir(folder.path()).filePath(name);
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }

    QString writeGarbage(const QString& name) {
        const QString path = QDir(folder.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BM this is no bitmap");
        return path;
    }

    // The view's pixel 2 mm right of and 3 mm below the frame's corner,
    // where an image at offsets (0, 0) and 35 mm wide shows.
    QColor viewColourInsideFrame() const {
        const QImage view = form.PaintBox1->raster();
        const int fw = form.State.FrameWidthPx;
        const int left = (view.width() - fw) / 2;
        const int top = (view.height() - fw * 45 / 35) / 2;
        return view.pixelColor(left + fw * 2 / 35, top + fw * 3 / 35);
    }

    void expectLoadErrorBox() {
        ASSERT_EQ(boxes.requests().size(), 1u);
        const MessageBoxRequest& box = boxes.requests()[0];
        EXPECT_EQ(box.text, "Das Bild konnte nicht geladen werden!");
        EXPECT_FALSE(box.caption.has_value()) << "the default title";
        EXPECT_EQ(box.type, MB_OK | MB_ICONERROR);
    }

    QTemporaryDir folder;
};

// --- Command line ----------------------------------------------------------------

TEST_F(OpenFromDesktop, FileOnTheCommandLineOpensAtStartAndShows) {
    const QString path = writeBmp(QStringLiteral("rot äö.bmp"), QSize(40, 20), Qt::red);
    form.SchabloneCheck->setChecked(false); // the plain image in the view
    const long live = LiveDibCount();

    ShowMainWindow(form, {QStringLiteral("pixamund"), path});

    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(boxes.requests().empty());
    const TDib& dib = form.CurrentDib.get();
    ASSERT_NE(dib.Bits, nullptr);
    EXPECT_EQ(dib.Info->bmiHeader.biWidth, 40);
    EXPECT_EQ(dib.Info->bmiHeader.biHeight, 20);
    EXPECT_EQ(LiveDibCount(), live + 1) << "the starting image is kept for undo";
    EXPECT_EQ(form.State.ImageOffsetX, 0.0);
    EXPECT_EQ(form.State.ImageWidthMm, 35.0);
    ASSERT_GT(form.State.FrameWidthPx, 0);
    EXPECT_EQ(viewColourInsideFrame(), QColor(Qt::red)) << "already in the view";
}

TEST_F(OpenFromDesktop, UnreadableFileOnTheCommandLineShowsTheLoadErrorAndKeepsTheImage) {
    for (const QString& path : {QDir(folder.path()).filePath(QStringLiteral("fehlt.bmp")),
                                writeGarbage(QStringLiteral("kaputt.bmp"))}) {
        SCOPED_TRACE(path.toStdString());
        PixamundWindows fresh;
        boxes.clear();
        const std::uint8_t* bits = fresh.mainForm().CurrentDib.get().Bits;
        const long live = LiveDibCount();

        ShowMainWindow(fresh.mainForm(), {QStringLiteral("pixamund"), path});

        expectLoadErrorBox();
        EXPECT_TRUE(fresh.mainForm().isVisible());
        EXPECT_EQ(fresh.mainForm().CurrentDib.get().Bits, bits);
        EXPECT_EQ(LiveDibCount(), live);
    }
}

TEST_F(OpenFromDesktop, WithoutAFileTheStartingImageStays) {
    const std::uint8_t* bits = form.CurrentDib.get().Bits;
    ShowMainWindow(form, {QStringLiteral("pixamund")});
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(boxes.requests().empty());
    EXPECT_EQ(form.CurrentDib.get().Bits, bits);
}

// --- Dropping ----------------------------------------------------------------------

// The widget a drop at pos (in form coordinates) reaches: the one under it,
// or its nearest ancestor that takes drops, as the application routes drags.
QWidget* dropTargetAt(QWidget& form, QPoint pos) {
    QWidget* target = form.childAt(pos);
    if (target == nullptr)
        target = &form;
    while (target != nullptr && !target->acceptDrops())
        target = target->parentWidget();
    return target;
}

// Drags data over the view and drops it there; whether the drag was taken.
bool dropOnView(TMainForm& form, const QMimeData& data) {
    const QPoint pos = form.PaintBox1->mapTo(&form, form.PaintBox1->rect().center());
    QWidget* target = dropTargetAt(form, pos);
    if (target == nullptr)
        return false;
    const QPointF at = target->mapFrom(&form, pos);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QCoreApplication::processEvents(); // the file opens once the drop is over
    return drop.isAccepted();
}

TEST_F(OpenFromDesktop, DroppedFileOpensTheFirstLocalOne) {
    showForm();
    form.SchabloneCheck->setChecked(false); // the plain image in the view
    const QString red = writeBmp(QStringLiteral("rot.bmp"), QSize(40, 20), Qt::red);
    const QString blue = writeBmp(QStringLiteral("blau.bmp"), QSize(10, 10), Qt::blue);
    QMimeData data;
    data.setUrls({QUrl(QStringLiteral("https://example.org/bild.bmp")), QUrl::fromLocalFile(red),
                  QUrl::fromLocalFile(blue)});
    const long live = LiveDibCount();

    EXPECT_TRUE(dropOnView(form, data));

    EXPECT_TRUE(boxes.requests().empty());
    const TDib& dib = form.CurrentDib.get();
    ASSERT_NE(dib.Bits, nullptr);
    EXPECT_EQ(dib.Info->bmiHeader.biWidth, 40);
    EXPECT_EQ(dib.Info->bmiHeader.biHeight, 20);
    EXPECT_EQ(LiveDibCount(), live + 1) << "the previous image is kept for undo";
    EXPECT_EQ(viewColourInsideFrame(), QColor(Qt::red));
}

TEST_F(OpenFromDesktop, DroppedUnreadableFileShowsTheLoadErrorAndKeepsTheImage) {
    showForm();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(writeGarbage(QStringLiteral("kaputt.png")))});
    const std::uint8_t* bits = form.CurrentDib.get().Bits;

    EXPECT_TRUE(dropOnView(form, data));

    expectLoadErrorBox();
    EXPECT_EQ(form.CurrentDib.get().Bits, bits);
}

TEST_F(OpenFromDesktop, DragsWithoutALocalFileAreRefused) {
    showForm();
    QMimeData text;
    text.setText(QStringLiteral("/tmp/bild.bmp"));
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.org/bild.bmp"))});
    const std::uint8_t* bits = form.CurrentDib.get().Bits;
    EXPECT_FALSE(dropOnView(form, text));
    EXPECT_FALSE(dropOnView(form, remote));
    EXPECT_EQ(form.CurrentDib.get().Bits, bits);
    EXPECT_TRUE(boxes.requests().empty());
}

// --- Desktop entry -----------------------------------------------------------------

TEST(DesktopEntry, PassesTheFileAndNamesEveryReadableFormat) {
    QFile file(QStringLiteral(PIXAMUND_DESKTOP_FILE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << PIXAMUND_DESKTOP_FILE;
    QString exec;
    QSet<QString> listed; // MimeType: names separated (and ended) by ';'
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Exec=")))
            exec = line.mid(5).trimmed();
        if (line.startsWith(QLatin1String("MimeType=")))
            for (const QString& name : line.mid(9).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                listed.insert(name.trimmed());
    }
    EXPECT_EQ(exec, QStringLiteral("pixamund %f"));
    ASSERT_FALSE(listed.isEmpty());

    // Every extension of the open filter whose MIME type is known is listed,
    // by its name or one of its aliases.
    const QMimeDatabase mimeDatabase;
    QSet<QString> filterSuffixes;
    for (const DialogFilterEntry& filterEntry : ParseDialogFilter(GetDIBOpenFilter()))
        for (const std::string& pattern : filterEntry.patterns) {
            const QString suffix = QString::fromStdString(pattern).section(QLatin1Char('.'), 1);
            if (suffix.isEmpty() || suffix == QLatin1String("*"))
                continue;
            filterSuffixes.insert(suffix.toLower());
            const QMimeType type = mimeDatabase.mimeTypeForFile(QStringLiteral("bild.") + suffix,
                                                                QMimeDatabase::MatchExtension);
            if (type.isDefault())
                continue; // no MIME type of its own (.jif, .jfif): the desktop cannot name it
            QStringList names = type.aliases();
            names.append(type.name());
            const bool covered =
                std::any_of(names.cbegin(), names.cend(),
                            [&](const QString& name) { return listed.contains(name); });
            EXPECT_TRUE(covered) << "." << suffix.toStdString() << " (" << type.name().toStdString()
                                 << ") is missing from MimeType";
        }
    ASSERT_FALSE(filterSuffixes.isEmpty());

    // And nothing is claimed that the open filter does not offer.
    for (const QString& name : listed) {
        const QMimeType type = mimeDatabase.mimeTypeForName(name);
        ASSERT_TRUE(type.isValid()) << name.toStdString();
        const QStringList suffixes = type.suffixes();
        const bool offered = std::any_of(suffixes.cbegin(), suffixes.cend(), [&](const QString& s) {
            return filterSuffixes.contains(s.toLower());
        });
        EXPECT_TRUE(offered) << name.toStdString() << " is not in the open filter";
    }
}

} // namespace
} // namespace pix::test
