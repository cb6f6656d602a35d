// The Qt side of the platform seams: the real message box, the real file
// dialog, the file dialog object's memory, and Qt's own translations.
#include "platform/gdi/MessageBoxSeam.h"
#include "platform/gdi/WindowHandle.h"
#include "platform/vcl/FileDialog.h"
#include "platform/vcl/QtMessageBox.h"
#include "platform/vcl/QtTranslations.h"
#include "tests/support/ModalCheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace pix {
namespace {

// One row: the type flags passed in, what the box must then show, and the id that must come back
// for the given press.
struct BoxCase {
    UINT type;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton press; // NoButton: press Escape
    int answer;
};

TEST(QtMessageBox, ShowsTheRequestedButtonsAndIconAndAnswersTheButtonsId) {
    // Escape answers IDCANCEL where the box has a Cancel button. With OK as the only button,
    // QMessageBox takes that one as its escape button, so Escape gives IDOK.
    const BoxCase cases[] = {
        {MB_YESNOCANCEL | MB_ICONQUESTION, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, IDYES},
        {MB_YESNOCANCEL | MB_ICONQUESTION, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No, IDNO},
        {MB_YESNOCANCEL | MB_ICONQUESTION, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::NoButton, IDCANCEL},
        {MB_OK | MB_ICONERROR, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, IDOK},
        {MB_OK | MB_ICONERROR, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton, IDOK},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " press " << c.press);
        // Set up before the box is shown, because the call below returns only when the box is
        // closed. ASSERT_NE returns from the lambda alone, not from the test.
        const test::OnNextModal answer([&c](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Beenden"));
            EXPECT_EQ(box->text(), QStringLiteral("Wirklich?"));
            EXPECT_EQ(box->icon(), c.icon);
            EXPECT_EQ(box->standardButtons(), c.buttons);
            if (c.press == QMessageBox::NoButton)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(c.press)->click();
        });
        EXPECT_EQ(ShowQtMessageBox({nullptr, "Wirklich?", "Beenden", c.type}), c.answer);
    }
}

TEST(QtMessageBox, WithoutCaptionTheApplicationsTitleAndTheOwnerAsParent) {
    QWidget owner;
    WindowHandle handle{&owner};
    // The name is state of the whole application and stays set after this test.
    QCoreApplication::setApplicationName(QStringLiteral("Pixamund"));
    const test::OnNextModal answer([&owner](QWidget& modal) {
        EXPECT_EQ(modal.windowTitle(), QStringLiteral("Pixamund"));
        EXPECT_EQ(modal.parentWidget(), &owner);
        auto* box = qobject_cast<QMessageBox*>(&modal);
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::Ok)->click();
    });
    // std::nullopt means no caption was given, which makes the box fall back to the application
    // name.
    EXPECT_EQ(ShowQtMessageBox({&handle, "Fehler", std::nullopt, MB_OK | MB_ICONERROR}), IDOK);
}

TEST(QtMessageBox, InstalledAsTheSeamsHandler) {
    // The installed handler outlives this test, so the previous one is kept and put back at the
    // end for the tests that follow.
    const MessageBoxHandler previous = InstallQtMessageBox();
    const test::OnNextModal answer([](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::No)->click();
    });
    // Goes through the installed handler: only if that shows a real QMessageBox can the click on
    // No come back as IDNO.
    EXPECT_EQ(MessageBox(nullptr, "Speichern?", "Beenden", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    SetMessageBoxHandler(previous);
}

TEST(FileDialogFilters, LibraryFilterBecomesQtNameFilters) {
    // Descriptions and patterns alternate, separated by bars. Patterns split by semicolons become
    // blank-separated ones in parentheses, so "JPEG-Bilder|*.jpg;*.jpeg" gives "JPEG-Bilder (*.jpg
    // *.jpeg)"; the first entry already ends in its pattern and does not get it twice.
    const QString filter =
        QStringLiteral("Windows Bitmap (*.bmp)|*.bmp|JPEG-Bilder|*.jpg;*.jpeg|Alle Dateien|*.*");
    EXPECT_EQ(ToQtNameFilters(filter), (QStringList{QStringLiteral("Windows Bitmap (*.bmp)"),
                                                    QStringLiteral("JPEG-Bilder (*.jpg *.jpeg)"),
                                                    QStringLiteral("Alle Dateien (*.*)")}));
    EXPECT_TRUE(ToQtNameFilters(QString()).isEmpty());
}

TEST(FileDialog, RemembersTheChoiceAndLeavesItOnCancel) {
    FileDialog dialog(FileDialogKind::Save);
    dialog.Filter = QStringLiteral("BMP|*.bmp|PNG|*.png");
    std::vector<FileDialogRequest> requests;
    // Filter indexes count from 1, so 2 is the PNG entry. The handler captures this variable by
    // reference, and changing it changes the next reply.
    std::optional<FileDialogChoice> answer = FileDialogChoice{QStringLiteral("/tmp/a.png"), 2};
    dialog.SetHandler([&](const FileDialogRequest& request) {
        requests.push_back(request);
        return answer;
    });

    EXPECT_TRUE(dialog.Execute(nullptr));
    EXPECT_EQ(dialog.FileName, QStringLiteral("/tmp/a.png"));
    EXPECT_EQ(dialog.FilterIndex, 2);

    // An empty answer stands for cancel: Execute returns false and the earlier name and index stay
    // as they were.
    answer.reset();
    EXPECT_FALSE(dialog.Execute(nullptr));
    EXPECT_EQ(dialog.FileName, QStringLiteral("/tmp/a.png"));
    EXPECT_EQ(dialog.FilterIndex, 2);

    // Must stop here on a wrong count, since the lines below index the second request.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].kind, FileDialogKind::Save);
    EXPECT_EQ(requests[1].filter, dialog.Filter);
    EXPECT_EQ(requests[1].fileName, QStringLiteral("/tmp/a.png")) << "offered again";
    EXPECT_EQ(requests[1].filterIndex, 2);
}

TEST(QtFileDialog, SaveDialogAsksBeforeOverwritingAndReportsTheChosenEntry) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The file does not exist in the new folder, so the overwrite question, though enabled, does
    // not come up and block the test.
    const QString target = QDir(folder.path()).filePath(QStringLiteral("foto.png"));
    const test::OnNextModal answer([&target](QWidget& modal) {
        auto* dialog = qobject_cast<QFileDialog*>(&modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_FALSE(dialog->testOption(QFileDialog::ReadOnly));
        EXPECT_TRUE(dialog->isSizeGripEnabled());
        EXPECT_EQ(dialog->nameFilters(),
                  (QStringList{QStringLiteral("BMP (*.bmp)"), QStringLiteral("PNG (*.png)")}));
        EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("PNG (*.png)"));
        dialog->selectFile(target);
        // accept() is protected in QFileDialog but public in QDialog; the cast makes the call
        // possible, and being virtual it still runs the file dialog's version.
        static_cast<QDialog*>(dialog)->accept();
    });
    // Index 2 goes in to preselect PNG and has to come back as 2, counted from 1 on both sides.
    const auto choice = ShowQtFileDialog(
        {FileDialogKind::Save, nullptr, QStringLiteral("BMP|*.bmp|PNG|*.png"), 2, QString()});
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->path, target);
    EXPECT_EQ(choice->filterIndex, 2);
}

TEST(QtFileDialog, OpenDialogTakesANameOfAMissingFileAndCancelGivesNothing) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString missing = QDir(folder.path()).filePath(QStringLiteral("fehlt.bmp"));
    const test::OnNextModal answer([&missing](QWidget& modal) {
        auto* dialog = qobject_cast<QFileDialog*>(&modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        dialog->selectFile(missing);
        static_cast<QDialog*>(dialog)->accept();
    });
    const FileDialogRequest request{FileDialogKind::Open, nullptr, QStringLiteral("BMP|*.bmp"), 1,
                                    QString()};
    const auto choice = ShowQtFileDialog(request);
    // In QFileDialog's ExistingFile mode accept() would refuse a missing file and stay open; a
    // returned path shows that the name is handed on without that check.
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->path, missing);

    const test::OnNextModal cancel([](QWidget& modal) {
        auto* dialog = qobject_cast<QDialog*>(&modal);
        ASSERT_NE(dialog, nullptr);
        dialog->reject();
    });
    EXPECT_FALSE(ShowQtFileDialog(request).has_value());
}

TEST(QtTranslations, GermanStandardButtonsAfterLoading) {
    ASSERT_TRUE(LoadQtTranslations(QLocale(QLocale::German, QLocale::Germany)));
    // The context and the ampersand are part of the lookup key; a miss would return the English
    // source text unchanged.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No"), QStringLiteral("&Nein"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
}

TEST(QtTranslations, ALanguageWithoutQtTranslationIsReported) {
    EXPECT_FALSE(LoadQtTranslations(QLocale(QLocale::Zulu)));
}

} // namespace
} // namespace pix
