// Under an English locale the program's messages are English: an unreadable
// file, the question before quitting, no face to align, a save without a
// picture, a file to replace, failed prints and an escaped exception.
#include "app/Pixamund.h"
#include "editor/MainUnit.h"
#include "output/PhotoPrinting.h"
#include "output/PhotoSaveFlow.h"
#include "output/core/PhotoFileName.h"
#include "platform/gdi/MessageBoxRecorder.h"
#include "platform/vcl/FileDialog.h"
#include "tests/support/EnglishProgram.h"
#include "tests/support/GermanText.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

namespace pix {
namespace {

// Drives the program into several of its message boxes and checks that neither text nor caption
// carries a German word. The fixture's members are built from top to bottom: first the English
// program, then the recorder, so the windows are made in English with the recorder already in
// place. The recorder answers Cancel to each box, which decides how the questions about quitting
// and replacing a file go on. ExpectEnglishBoxes counts from the start of the test, so a test
// passes the total it expects and then picks single boxes by index.
class EnglishMessages : public ::testing::Test {
protected:
    // Every box recorded so far: its text and caption without German.
    void ExpectEnglishBoxes(std::size_t count) {
        ASSERT_EQ(boxes.requests().size(), count);
        for (const MessageBoxRequest& box : boxes.requests()) {
            const QString text = QString::fromStdString(box.text);
            EXPECT_TRUE(test::GermanWordsIn(text).isEmpty()) << box.text;
            if (box.caption) {
                EXPECT_TRUE(test::GermanWordsIn(QString::fromStdString(*box.caption)).isEmpty())
                    << *box.caption;
            }
        }
    }

    test::ScopedEnglishProgram english;
    MessageBoxRecorder boxes{IDCANCEL};
    PixamundWindows windows;
    TMainForm& form = windows.mainForm();
};

TEST_F(EnglishMessages, AnUnreadableFile) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("not-a-picture.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The name ends in .jpg but the bytes are no image, so it is the content that makes the load
    // fail.
    file.write("plain text, no picture");
    file.close();
    EXPECT_FALSE(form.OpenImageFile(path));
    ExpectEnglishBoxes(1);
    EXPECT_EQ(boxes.requests()[0].text, "The picture could not be loaded!");
}

TEST_F(EnglishMessages, TheQuestionBeforeQuitting) {
    // Starts true, so the false below can only come from the call.
    bool canClose = true;
    form.FormCloseQuery(canClose);
    EXPECT_FALSE(canClose) << "answered Cancel";
    ExpectEnglishBoxes(1);
    EXPECT_EQ(boxes.requests()[0].caption, std::optional<std::string>("Exit"));
}

TEST_F(EnglishMessages, NoFaceToAlign) {
    form.Gesichtausrichten1->trigger();
    ExpectEnglishBoxes(1);
    EXPECT_EQ(boxes.requests()[0].caption, std::optional<std::string>("Align face"));
}

TEST_F(EnglishMessages, ASaveWithoutPictureAndAFileToReplace) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string typed = dir.filePath(QStringLiteral("photo")).toStdString();
    // The file has to exist under the name the save really uses for the typed one with filter 1,
    // otherwise the flow would find nothing to replace.
    const std::string existing = FileNameForSave(typed, 1);
    QFile file(QString::fromStdString(existing));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    FileDialog dialog(FileDialogKind::Save);
    int asked = 0;
    dialog.SetHandler([&](const FileDialogRequest&) -> std::optional<FileDialogChoice> {
        // First a name whose file exists (the answer Cancel brings the
        // dialog back), then a new one.
        ++asked;
        if (asked == 1)
            return FileDialogChoice{QString::fromStdString(typed), 1};
        if (asked == 2)
            return FileDialogChoice{dir.filePath(QStringLiteral("new.bmp")), 1};
        // A third request gets no choice, the same as a cancelled dialog, so the flow cannot go
        // round endlessly.
        return std::nullopt;
    });
    PhotoSaveFlow flow;
    flow.SaveDialog = &dialog;
    flow.ChooseResolution = [] {
        return std::optional<int>(300);
    };
    // The empty DIB is what brings the second box, once new.bmp has passed without a question
    // about replacing.
    flow.Render = [](int) {
        return DibOwner();
    };
    EXPECT_EQ(RunPhotoSave(flow), SaveResult::Failed);
    ExpectEnglishBoxes(2);
    EXPECT_NE(boxes.requests()[0].text.find("already exists"), std::string::npos)
        << boxes.requests()[0].text;
    EXPECT_EQ(boxes.requests()[1].text, "There is no picture to save.");
}

TEST_F(EnglishMessages, FailedPrints) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("no-such-folder/photo.pdf")));
    EXPECT_FALSE(PrintPhoto(printer, form.Picture(), 15, 15));
    // This folder exists, so here the margins of 5000 are what stops the print, not the file.
    printer.setOutputFileName(dir.filePath(QStringLiteral("outside.pdf")));
    EXPECT_FALSE(PrintPhoto(printer, form.Picture(), 5000, 5000));
    ExpectEnglishBoxes(2);
    EXPECT_NE(boxes.requests()[0].text.find("could not be created"), std::string::npos)
        << boxes.requests()[0].text;
    EXPECT_NE(boxes.requests()[1].text.find("“Left margin”"), std::string::npos)
        << boxes.requests()[1].text;
}

class ThrowsSomethingUnknown final : public QObject {
public:
    bool event(QEvent* event) override {
        // Other events pass as usual. An int does not derive from std::exception, so only a
        // catch-all handler can take it.
        if (event->type() == QEvent::User)
            throw 42;
        return QObject::event(event);
    }
};

TEST_F(EnglishMessages, AnEscapedExceptionOfNoKnownKind) {
    ThrowsSomethingUnknown thrower;
    QEvent user(QEvent::User);
    // sendEvent delivers within this call, so the box is already recorded when it returns.
    QCoreApplication::sendEvent(&thrower, &user);
    ExpectEnglishBoxes(1);
    EXPECT_EQ(boxes.requests()[0].text, "Unknown error.");
}

} // namespace
} // namespace pix
