// Under an English locale: the main window (menus, tool bar, panel, status
// bar), every dialog and Qt's own dialogs show no German. Back in German,
// the captions are the design's again.
#include "app/AboutBoxUnit.h"
#include "app/Pixamund.h"
#include "editor/DocumentChoiceDialog.h"
#include "editor/FaceAssistant.h"
#include "editor/MainUnit.h"
#include "editor/core/DocumentCatalogue.h"
#include "output/BlattSpeichernFUnit.h"
#include "output/CurrentPrinter.h"
#include "output/DPIFUnit.h"
#include "output/DruckFUnit.h"
#include "output/OnlineFileDialog.h"
#include "output/PrinterSetupDialog.h"
#include "platform/gdi/MessageBoxRecorder.h"
#include "platform/pelmora/Pelmora2.h"
#include "platform/rx/TRxSpinEdit.h"
#include "platform/scan/ui/ScanOptionsDialog.h"
#include "platform/scan/ui/ScanProgressDialog.h"
#include "platform/scan/ui/ScannerSourceDialog.h"
#include "platform/vcl/FileDialogSeam.h"
#include "platform/vcl/ProgramLanguage.h"
#include "platform/vcl/QtMessageBox.h"
#include "tests/editor/FacePhotos.h"
#include "tests/support/EnglishProgram.h"
#include "tests/support/FaceSearchWait.h"
#include "tests/support/GermanText.h"
#include "tests/support/ModalCheck.h"
#include "widgets/ButtonsXP.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace pix {
namespace {

// Shows the main window, the program's dialogs and Qt's own dialogs under an English program and
// searches their widgets for German words and for captions too wide for their controls. The
// fixtures install English before any window is made, since the captions are checked as they were
// built. Windows are shown before they are examined, because the caption check passes over
// invisible controls. Both searches return lists of faults, which Listed joins one to a line for
// the failure message. The last test goes the other way and checks that German returns after
// English.
std::string Listed(const std::vector<std::string>& faults) {
    std::string text;
    for (const std::string& fault : faults)
        text += "\n  " + fault;
    return text;
}

// Buttons and one-line labels whose caption is wider than the control the
// design gives it (the measurement lines are cut on purpose, with a tool tip).
std::vector<std::string> CaptionsCutIn(const QWidget& window) {
    std::vector<std::string> cut;
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        // isVisible is also false while a parent is hidden, so a window that was never shown would
        // pass with nothing measured.
        if (button->text().isEmpty() || !button->isVisible())
            continue;
        // The size hint covers the button's frame and icon as well as its text. One pixel over is
        // allowed: at a width of 80 a hint of 81 passes and 82 is reported.
        if (button->sizeHint().width() > button->width() + 1)
            cut.push_back(button->objectName().toStdString() + ": \"" +
                          button->text().toStdString() + "\"");
    }
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        // horizontalAdvance measures the text as a single line, so labels that wrap or hold line
        // breaks would be reported although they fit.
        if (label->text().isEmpty() || !label->isVisible() || label->wordWrap() ||
            label->text().contains(QLatin1Char('\n')) ||
            label->objectName().startsWith(QLatin1String("Messung")))
            continue;
        // contentsRect leaves out the label's frame and margins, so this is the room the text
        // really has.
        if (label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
            cut.push_back(label->objectName().toStdString() + ": \"" + label->text().toStdString() +
                          "\"");
    }
    return cut;
}

TEST(GermanWords, TheDetectorFindsTheProgramsGermanAndPassesItsEnglish) {
    // The other tests pass when the detector finds nothing, so it has to prove here that it does
    // find German, with and without umlauts.
    EXPECT_FALSE(test::GermanWordsIn(QStringLiteral("Blatt speichern/drucken...")).isEmpty());
    EXPECT_FALSE(test::GermanWordsIn(QStringLiteral("Rückgängig")).isEmpty());
    EXPECT_FALSE(
        test::GermanWordsIn(QStringLiteral("Es ist kein Drucker eingerichtet.")).isEmpty());
    EXPECT_TRUE(test::GermanWordsIn(QStringLiteral("Save/print sheet...")).isEmpty());
    // Words such as Scanner and Pixel are spelled alike in both languages and must not count as
    // German.
    EXPECT_TRUE(test::GermanWordsIn(QStringLiteral("No printer is set up. Scanner, Pixel: 35 mm"))
                    .isEmpty());
}

class EnglishMainWindow : public ::testing::Test {
protected:
    EnglishMainWindow() {
        // The members are already built when this body runs. Processing the events lets the show
        // and the layout take effect, so that visibility and widths are real when a test reads
        // them.
        form.resize(780, 580);
        form.show();
        QApplication::processEvents();
    }

    // The search may still be running when OpenImageFile returns, and the measurement texts depend
    // on its result. ASSERT_TRUE leaves only this helper; the calling test goes on.
    void WaitForDetection() { ASSERT_TRUE(test::FaceSearchFinished(form)); }

    test::ScopedEnglishProgram english; // before the windows: they are made in English
    MessageBoxRecorder boxes{IDCANCEL};
    PixamundWindows windows;
    TMainForm& form = windows.mainForm();
};

TEST_F(EnglishMainWindow, MenusToolBarPanelAndStatusBarShowNoGerman) {
    const auto faults = test::GermanTextsOf(form);
    EXPECT_TRUE(faults.empty()) << Listed(faults);
    // A few captions as they read, accelerators and ellipses as in German.
    EXPECT_EQ(form.Datei1->title(), QStringLiteral("File"));
    EXPECT_EQ(form.SpeichernalsBlatt1->text(), QStringLiteral("Save several as sheet..."));
    EXPECT_EQ(form.Gesichtausrichten1->text(), QStringLiteral("Align face"));
    EXPECT_EQ(form.SchabloneCheck->text(), QStringLiteral("Show template"));
    EXPECT_EQ(form.BitBtnXP2->text(), QStringLiteral("Save/print sheet..."));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Valdrune Pixamund 1.0"));
}

TEST_F(EnglishMainWindow, CaptionsFitTheirControlsAtTheDesignsSizes) {
    const auto cut = CaptionsCutIn(form);
    EXPECT_TRUE(cut.empty()) << Listed(cut);
}

TEST_F(EnglishMainWindow, ThePanelAndStatusBarAfterAnImageWithoutAFace) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage plain(320, 400, QImage::Format_RGB32);
    // An even grey holds nothing that could be taken for a face, so the search ends without one.
    plain.fill(QColor(128, 128, 128));
    const QString path = dir.filePath(QStringLiteral("plain-grey.bmp"));
    ASSERT_TRUE(plain.save(path, "BMP"));
    ASSERT_TRUE(form.OpenImageFile(path));
    WaitForDetection();
    QApplication::processEvents();
    // Empty labels would pass the German check without showing anything.
    EXPECT_FALSE(form.Messung[0]->text().isEmpty());
    const auto faults = test::GermanTextsOf(form);
    EXPECT_TRUE(faults.empty()) << Listed(faults);
    // Finding no face while loading is not announced by a box; only the command to align asks for
    // one.
    EXPECT_TRUE(boxes.requests().empty());
}

TEST_F(EnglishMainWindow, TheMeasurementLinesOfAPortraitBeforeAndAfterAligning) {
    const std::vector<test::FacePhoto> portraits = test::MarkedPortraits();
    ASSERT_FALSE(portraits.empty());
    if (!QFileInfo::exists(portraits[0].Path))
        GTEST_SKIP() << "portrait " << portraits[0].Path.toStdString()
                     << " (Debian's opencv-doc) not installed";
    ASSERT_TRUE(form.OpenImageFile(portraits[0].Path));
    WaitForDetection();
    QApplication::processEvents();
    // Without a face the lines would be those of the test above, and the command below would bring
    // up a box instead of aligning.
    ASSERT_TRUE(form.Faces().Result() && form.Faces().Result()->Face) << "no face found";
    auto faults = test::GermanTextsOf(form);
    EXPECT_TRUE(faults.empty()) << "before aligning:" << Listed(faults);
    form.Gesichtausrichten1->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(boxes.requests().empty());
    faults = test::GermanTextsOf(form);
    EXPECT_TRUE(faults.empty()) << "after aligning:" << Listed(faults);
}

// Every dialog of the program, made as the program makes it.
struct DialogCase {
    const char* name;
    // A factory and not a finished widget: the table is filled during static initialization,
    // before there is a QApplication or an installed language. The test calls it once its fixture
    // has switched to English.
    std::function<std::unique_ptr<QWidget>()> make;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the object's
// raw bytes.
void PrintTo(const DialogCase& c, std::ostream* out) {
    *out << c.name;
}

class EnglishDialog : public ::testing::TestWithParam<DialogCase> {
protected:
    test::ScopedEnglishProgram english;
};

TEST_P(EnglishDialog, ShowsNoGerman) {
    const std::unique_ptr<QWidget> dialog = GetParam().make();
    // A factory that cannot build its dialog reports the reason itself and returns null, which
    // ends the test here.
    ASSERT_NE(dialog, nullptr);
    dialog->show();
    QApplication::processEvents();
    const auto faults = test::GermanTextsOf(*dialog);
    EXPECT_TRUE(faults.empty()) << Listed(faults);
    EXPECT_FALSE(dialog->windowTitle().isEmpty());
    const auto cut = CaptionsCutIn(*dialog);
    EXPECT_TRUE(cut.empty()) << "cut captions:" << Listed(cut);
    dialog->close();
}

scan::DeviceCapabilities EveryScanOption() {
    scan::DeviceCapabilities caps;
    // All three colour modes, a resolution range without a list, and a scan area, so that the
    // dialog has as many captions as possible to show.
    caps.color = caps.gray = caps.lineArt = true;
    caps.minDpi = 75;
    caps.maxDpi = 1200;
    caps.area = scan::ScanAreaMm{0, 0, 215.9, 296.9};
    return caps;
}

const DialogCase dialogCases[] = {
    {"Resolution",
     [] {
         return std::make_unique<TDPIForm>();
     }},
    {"PrintMargins",
     [] {
         return std::make_unique<TDruckForm>();
     }},
    {"Sheet",
     [] {
         return std::make_unique<TBlattSpeichernForm>();
     }},
    {"About",
     [] {
         return std::make_unique<TAboutBox>();
     }},
    {"PrinterSetup",
     [] {
         return std::make_unique<PrinterSetupDialog>(CurrentPrinter());
     }},
    {"OnlineFile",
     [] {
         return std::make_unique<OnlineFileDialog>();
     }},
    {"DocumentChoice",
     []() -> std::unique_ptr<QWidget> {
         // The lambda names its return type because its two returns, nullptr and a pointer to the
         // derived dialog, would not deduce to one type.
         const DocumentCatalogueResult& catalogue = BuiltInDocumentCatalogue();
         if (!catalogue.Catalogue) {
             ADD_FAILURE() << catalogue.Error.toStdString();
             return nullptr;
         }
         return std::make_unique<DocumentChoiceDialog>(*catalogue.Catalogue, nullptr, nullptr);
     }},
    {"ScanOptions",
     [] {
         return std::make_unique<scan::ScanOptionsDialog>(
             EveryScanOption(), QStringLiteral("Noname frontend-tester"), nullptr);
     }},
    {"ScanOptionsListedResolutions",
     [] {
         // The counterpart to the case above: fixed resolutions in place of a bare range, and no
         // known scan area.
         scan::DeviceCapabilities caps = EveryScanOption();
         caps.dpiList = {150, 300, 600};
         caps.area.reset();
         return std::make_unique<scan::ScanOptionsDialog>(caps, QStringLiteral("flatbed"), nullptr);
     }},
    {"ScannerSource",
     [] {
         const std::vector<scan::ScannerInfo> devices{
             {"test:0", "Noname", "frontend-tester", "virtual device"}};
         return std::make_unique<scan::ScannerSourceDialog>(devices, "test:0", nullptr);
     }},
    {"ScanProgress",
     [] {
         return std::make_unique<scan::ScanProgressDialog>(
             std::make_shared<const scan::ScanProgress>(), [] {}, nullptr);
     }},
};

// The case name becomes the end of the test's name, as in
// EveryDialog/EnglishDialog.ShowsNoGerman/About. GoogleTest accepts only letters, digits and
// underscores there, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(EveryDialog, EnglishDialog, ::testing::ValuesIn(dialogCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Qt's own dialogs: the file dialogs (their titles and fields) and the
// message box's standard buttons.
class EnglishQtDialogs : public ::testing::Test {
protected:
    test::ScopedEnglishProgram english;
};

TEST_F(EnglishQtDialogs, OpenAndSaveDialogsShowNoGerman) {
    for (const FileDialogKind kind : {FileDialogKind::Open, FileDialogKind::Save}) {
        SCOPED_TRACE(kind == FileDialogKind::Open ? "open" : "save");
        // Set up before the call that opens the dialog, because that call does not return until
        // the dialog is closed.
        const test::OnNextModal check([](QWidget& modal) {
            auto* dialog = qobject_cast<QFileDialog*>(&modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_FALSE(dialog->windowTitle().isEmpty());
            // The folder and file fields show the user's own names; the
            // filter entries come from the image library (checked below).
            const auto faults = test::GermanTextsOf(
                *dialog, {QStringLiteral("lookInCombo"), QStringLiteral("fileNameEdit"),
                          QStringLiteral("fileTypeCombo"), QStringLiteral("sidebar"),
                          QStringLiteral("listView"), QStringLiteral("treeView")});
            EXPECT_TRUE(faults.empty()) << Listed(faults);
            // Ends the modal loop; the rejected dialog gives the request no choice, which is the
            // empty result expected below.
            dialog->reject();
        });
        FileDialogRequest request;
        request.kind = kind;
        request.filter = QString::fromUtf8(kind == FileDialogKind::Open ? GetDIBOpenFilter()
                                                                        : GetDIBSaveFilter());
        EXPECT_FALSE(ShowQtFileDialog(request).has_value());
    }
}

TEST_F(EnglishQtDialogs, TheImageLibrarysFilterEntriesAreEnglish) {
    // These entries are what the file type box offers, which the test above leaves out of its
    // search.
    for (const char* filter : {GetDIBOpenFilter(), GetDIBSaveFilter()})
        for (const QString& entry : ToQtNameFilters(QString::fromUtf8(filter)))
            EXPECT_TRUE(test::GermanWordsIn(entry).isEmpty()) << entry.toStdString();
}

TEST_F(EnglishQtDialogs, MessageBoxButtonsAreQtsEnglish) {
    const test::OnNextModal check([](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        ASSERT_NE(box, nullptr);
        const auto faults = test::GermanTextsOf(*box);
        EXPECT_TRUE(faults.empty()) << Listed(faults);
        EXPECT_EQ(box->button(QMessageBox::No)->text(), QStringLiteral("&No"));
        // Closes the box and also checks the way back: Qt's Cancel button must come out as
        // IDCANCEL.
        box->button(QMessageBox::Cancel)->click();
    });
    // MB_YESNOCANCEL is what puts both the No and the Cancel button into the box; the check uses
    // both without testing for null.
    EXPECT_EQ(
        ShowQtMessageBox({nullptr, "Save?", std::string("Exit"), MB_YESNOCANCEL | MB_ICONQUESTION}),
        IDCANCEL);
}

// After English, German comes back as the design has it: the source texts,
// Qt's German under a German locale and nothing of Qt's under C.
TEST(GermanAgain, CaptionsAreTheDesignsUnderGermanAndC) {
    { const test::ScopedEnglishProgram english; }
    // The program's captions are German under both locales. Only Qt's own texts differ, so each
    // round checks the two sources separately.
    for (const QLocale& system : {QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
        SCOPED_TRACE(system.name().toStdString());
        // Stands in for the environment: LC_ALL reads as C.UTF-8 and any other variable as empty,
        // so the result does not depend on the machine running the test.
        InstallProgramLanguage(ChooseProgramLanguage([](const char* name) {
                                   return QString::fromLatin1(
                                       qstrcmp(name, "LC_ALL") == 0 ? "C.UTF-8" : "");
                               }),
                               system);
        MessageBoxRecorder boxes;
        // Made anew in each round and after the language is installed, so the captions come from
        // this round's choice.
        PixamundWindows windows;
        TMainForm& form = windows.mainForm();
        EXPECT_EQ(form.Datei1->title(), QStringLiteral("Datei"));
        EXPECT_EQ(form.SpeichernalsBlatt1->text(),
                  QStringLiteral("Mehrere speichern als Blatt..."));
        EXPECT_EQ(form.BitBtnXP2->text(), QStringLiteral("Blatt speichern/drucken..."));
        EXPECT_EQ(form.DokumentBtn->text(), QStringLiteral("Dokument: Freie Größe"));
        EXPECT_EQ(DPIForm->windowTitle(), QStringLiteral("Auflösung wählen"));
        EXPECT_EQ(DPIForm->BitBtn2->text(), QStringLiteral("Abbrechen"));
        // With no translation loaded, translate returns its source text, so under C the button
        // stays "&No".
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No"),
                  system.language() == QLocale::German ? QStringLiteral("&Nein")
                                                       : QStringLiteral("&No"));
        EXPECT_EQ(DPIForm->DPIED->text(), QStringLiteral("600"));
    }
    // The installed language belongs to the whole process and the loop ends on the C locale, so
    // German with Qt's German texts is put back for the tests that follow.
    InstallProgramLanguage(ProgramLanguage::German, QLocale(QLocale::German, QLocale::Germany));
}

} // namespace
} // namespace pix
