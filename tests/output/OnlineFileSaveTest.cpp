// "JPEG für Online-Antrag" end to end on the real main window: the entry after
// the library's in the save dialog (answered through its seam), the online
// dialog driven with its edits, its document choice and key presses, message
// boxes recorded.
#include "editor/MainUnit.h"
#include "editor/core/DocumentCatalogue.h"
#include "output/DPIFUnit.h"
#include "output/OnlineFileDialog.h"
#include "output/SinglePhotoSave.h"
#include "output/core/OnlineJpeg.h"
#include "platform/gdi/MessageBoxRecorder.h"
#include "platform/rx/TRxSpinEdit.h"
#include "tests/output/SavedFile.h"
#include "tests/support/ModalCheck.h"

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>
#include <utility>

namespace pix {
namespace {

// Runs the main form's save command: the constructor connects the command and answers the file
// dialog with the name pass and the online filter entry, so a save leads on to the online dialog.
// That dialog is modal and blocks Speichern1Click, so a test first sets up an OnNextModal whose
// callback fills in or reads the fields and closes the dialog with Enter or Escape. Afterwards the
// test compares the returned SaveResult, the recorded message boxes and the files left in the
// temporary folder.
class OnlineFileSave : public testing::Test {
protected:
    OnlineFileSave() {
        form_.SetSaveCommand(MakeSinglePhotoSaveCommand(dpiForm_));
        form_.SaveDialog1.SetHandler([this](const FileDialogRequest& request) {
            filters_.push_back(request.filter);
            return std::optional<FileDialogChoice>(
                FileDialogChoice{dir_.filePath(QStringLiteral("pass")), OnlineJpegFilterIndex});
        });
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    QStringList Files() const {
        return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    // Types text into the online dialog's edit.
    static void Type(QWidget& dialog, const char* edit, int value) {
        auto* field = dialog.findChild<TRxSpinEdit*>(QString::fromUtf8(edit));
        ASSERT_NE(field, nullptr) << edit;
        field->setFocus();
        // Selecting the whole text makes the typed digits replace the prefilled number instead of
        // being inserted into it.
        field->selectAll();
        QTest::keyClicks(field, QString::number(value));
    }
    static void PressEnter(QWidget& dialog) {
        // The key goes to the field that has the focus, as from a keyboard, and to the dialog
        // itself if none has it yet.
        QWidget* focus = dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog;
        QTest::keyClick(focus, Qt::Key_Return);
    }
    static void ChooseDocument(QWidget& dialog, const QString& name) {
        auto* box = dialog.findChild<QComboBox*>(QStringLiteral("VorgabeBox"));
        ASSERT_NE(box, nullptr);
        const int index = box->findText(name);
        // findText gives -1 for an unknown name; index 0 is refused as well, as a document's entry
        // comes after it.
        ASSERT_GE(index, 1) << name.toStdString();
        box->setCurrentIndex(index);
        // setCurrentIndex changes the box without the activated signal, which Qt sends only for a
        // choice by the user, so it is emitted here.
        Q_EMIT box->activated(index);
    }

    QTemporaryDir dir_;
    TMainForm form_;
    TDPIForm dpiForm_;
    MessageBoxRecorder boxes_{IDOK};
    std::vector<QString> filters_;
};

TEST_F(OnlineFileSave, TheDefaultsWriteA600PixelWideJpegUnder240KbWithoutTheResolutionDialog) {
    const test::OnNextModal answer([](QWidget& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("OnlineFileDialog"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("JPEG für Online-Antrag"));
        PressEnter(dialog);
    });
    EXPECT_EQ(form_.Speichern1Click(), SaveResult::Saved);
    // The text after << is evaluated only if the check fails, so texts()[0] is not read while the
    // list is empty.
    EXPECT_TRUE(boxes_.requests().empty()) << boxes_.texts()[0];
    ASSERT_EQ(filters_.size(), 1u);
    EXPECT_TRUE(filters_[0].endsWith(QStringLiteral("|JPEG für Online-Antrag (*.jpg)|*.jpg")));
    // The file dialog gave the name pass, so the extension is added on the way; hidden files are
    // listed too, so a left-over temporary file would fail this.
    EXPECT_EQ(Files(), QStringList{"pass.jpg"});
    const QByteArray file = test::ReadAll(Path("pass.jpg"));
    EXPECT_LE(file.size(), 240000);
    // The height follows from the photo's 35 x 45 mm: 600 * 45 / 35 = 771.4, rounded to 771.
    EXPECT_EQ(test::DecodeWithLibrary(Path("pass.jpg")).size(), QSize(600, 771));
    const test::StoredResolution stored = test::ReadStoredResolution(file);
    EXPECT_EQ(stored.Unit, test::DensityUnit::DotsPerInch);
    EXPECT_EQ(stored.X, 435); // 600 pixels over 35 mm
    EXPECT_FALSE(dpiForm_.isVisible());
}

TEST_F(OnlineFileSave, CancellingTheOnlineDialogWritesNothingAndSaysNothing) {
    const test::OnNextModal answer(
        [](QWidget& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(form_.Speichern1Click(), SaveResult::Cancelled);
    EXPECT_TRUE(Files().isEmpty());
    EXPECT_TRUE(boxes_.requests().empty());
}

TEST_F(OnlineFileSave, AChosenDocumentFillsInItsSizeForAPhotoOfItsProportions) {
    // The form has to hold a square photo before the dialog opens: 600 x 600 pixels are refused
    // for 35 x 45 mm.
    form_.BreitEd->setValue(51); // 2 x 2 in
    form_.HochEd->setValue(51);
    const test::OnNextModal answer([](QWidget& dialog) {
        ChooseDocument(dialog, QStringLiteral("Vereinigte Staaten – Visum"));
        auto* width = dialog.findChild<TRxSpinEdit*>(QStringLiteral("BreiteEd"));
        auto* height = dialog.findChild<TRxSpinEdit*>(QStringLiteral("HoeheEd"));
        auto* maxKb = dialog.findChild<TRxSpinEdit*>(QStringLiteral("MaxKbEd"));
        ASSERT_TRUE(width && height && maxKb);
        EXPECT_EQ(width->asInteger(), 600);
        EXPECT_EQ(height->asInteger(), 600);
        EXPECT_EQ(maxKb->asInteger(), 240);
        PressEnter(dialog);
    });
    EXPECT_EQ(form_.Speichern1Click(), SaveResult::Saved);
    EXPECT_EQ(test::DecodeWithLibrary(Path("pass.jpg")).size(), QSize(600, 600));
    EXPECT_LE(test::ReadAll(Path("pass.jpg")).size(), 240000);
}

struct PrefillCase {
    const char* Country;
    const char* Document;
    const char* Vorgabe; // the entry shown under "Vorgabe:"
    // In the rules behind them a lower bound of 40 stands for 40 * 1024 bytes and an upper bound
    // of 120 for 120 * 1000.
    int Width, Height, MinKb, MaxKb;
};

// GoogleTest finds this by argument-dependent lookup and shows its text for a failing parameter
// instead of the raw bytes of the struct.
void PrintTo(const PrefillCase& c, std::ostream* os) {
    *os << c.Country << " " << c.Document;
}

// WithParamInterface lets one fixture serve both TEST_P and TEST_F; in a TEST_F test GetParam must
// not be called, as there is no parameter.
class PrefilledOnlineFile : public OnlineFileSave, public testing::WithParamInterface<PrefillCase> {
protected:
    static const DocumentRule* Row(const char* country, const char* document) {
        const DocumentCatalogueResult& catalogue = BuiltInDocumentCatalogue();
        if (!catalogue.Catalogue)
            return nullptr;
        return catalogue.Catalogue->Find(QString::fromLatin1(country),
                                         QString::fromLatin1(document));
    }
    // Opens the dialog and checks what it shows, then cancels it.
    void ExpectShown(const PrefillCase& c) {
        // c may be captured by reference because the callback runs inside Speichern1Click below,
        // while the argument is still alive.
        const test::OnNextModal answer([&c](QWidget& dialog) {
            auto* box = dialog.findChild<QComboBox*>(QStringLiteral("VorgabeBox"));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->currentText(), QString::fromUtf8(c.Vorgabe));
            // std::pair deduces const char* for literals of different length, so the four pairs
            // share one type, which the braced list needs.
            for (const auto& [name, value] :
                 {std::pair{"BreiteEd", c.Width}, std::pair{"HoeheEd", c.Height},
                  std::pair{"MinKbEd", c.MinKb}, std::pair{"MaxKbEd", c.MaxKb}}) {
                auto* edit = dialog.findChild<TRxSpinEdit*>(QString::fromUtf8(name));
                ASSERT_NE(edit, nullptr) << name;
                EXPECT_EQ(edit->asInteger(), value) << name;
            }
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        EXPECT_EQ(form_.Speichern1Click(), SaveResult::Cancelled);
    }
};

TEST_P(PrefilledOnlineFile, TheChosenDocumentFillsInTheDialog) {
    const PrefillCase& c = GetParam();
    const DocumentRule* rule = Row(c.Country, c.Document);
    ASSERT_NE(rule, nullptr);
    form_.ChooseDocument(rule);
    ExpectShown(c);
    EXPECT_TRUE(Files().isEmpty());
}

// The pixel sizes shown are the smallest a rule allows; the entry without a rule gets 600 columns
// and the height its millimetres give.
INSTANTIATE_TEST_SUITE_P(
    Documents, PrefilledOnlineFile,
    testing::Values(PrefillCase{"US", "visa", "Vereinigte Staaten – Visum", 600, 600, 0, 240},
                    PrefillCase{"CN", "visa", "China – Visum", 354, 472, 40, 120},
                    PrefillCase{"GB", "passport", "Vereinigtes Königreich – Reisepass", 600, 750,
                                50, 10240},
                    // No online rule: the defaults for its 35 x 45 mm.
                    PrefillCase{"DE", "passport", "Eigene Angaben", 600, 771, 0, 240}));

TEST_F(PrefilledOnlineFile, TypedValuesStayForTheSameDocumentAndAnotherOneFillsInAnew) {
    form_.ChooseDocument(Row("US", "visa"));
    const test::OnNextModal typed([](QWidget& dialog) {
        Type(dialog, "BreiteEd", 900);
        Type(dialog, "HoeheEd", 900);
        // Escape cancels the save, but the typed values stay, as the next opening shows.
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(form_.Speichern1Click(), SaveResult::Cancelled);
    ExpectShown({"US", "visa", "Vereinigte Staaten – Visum", 900, 900, 0, 240});

    form_.ChooseDocument(Row("CN", "visa"));
    ExpectShown({"CN", "visa", "China – Visum", 354, 472, 40, 120});
    form_.ChooseDocument(nullptr); // "Freie Größe" at the visa's 33 x 48 mm
    // 600 * 48 / 33 = 872.7, rounded to 873; the bounds are back at the defaults 0 and 240.
    ExpectShown({"", "", "Eigene Angaben", 600, 873, 0, 240});
}

struct RefusedCase {
    const char* name;
    int width, height, minKb, maxKb;
    const char* shown;
};

class RefusedOnlineFile : public OnlineFileSave, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedOnlineFile, ShowsTheGermanReasonAndWritesNothing) {
    const RefusedCase& c = GetParam();
    const test::OnNextModal answer([&](QWidget& dialog) {
        Type(dialog, "BreiteEd", c.width);
        Type(dialog, "HoeheEd", c.height);
        Type(dialog, "MinKbEd", c.minKb);
        Type(dialog, "MaxKbEd", c.maxKb);
        PressEnter(dialog);
    });
    // Enter accepts the dialog and the refusal comes after it, so the result is Failed with one
    // message box, not Cancelled.
    EXPECT_EQ(form_.Speichern1Click(), SaveResult::Failed);
    ASSERT_EQ(boxes_.requests().size(), 1u);
    const MessageBoxRequest& box = boxes_.requests()[0];
    EXPECT_EQ(box.caption, std::optional<std::string>("Pixamund"));
    EXPECT_EQ(box.type, MB_OK | MB_ICONERROR);
    EXPECT_NE(box.text.find("„" + Path("pass.jpg").toStdString() + "“ wurde nicht gespeichert"),
              std::string::npos)
        << box.text;
    EXPECT_NE(box.text.find(c.shown), std::string::npos) << box.text;
    EXPECT_TRUE(Files().isEmpty());
}

// The cases assume the 35 x 45 mm photo: 600 x 771 passes the check of proportions, so the other
// two reach the size bounds. 1 KB is 1000 bytes here, too few even for quality 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedOnlineFile,
    testing::Values(
        RefusedCase{"OffTheProportions", 600, 600, 0, 240, "passen nicht zum Seitenverhältnis"},
        RefusedCase{"UpperBoundBelowQualityOne", 600, 771, 0, 1, "niedrigsten JPEG-Qualität"},
        // The white start picture compresses to a few kilobytes at any quality.
        RefusedCase{"LowerBoundAboveQualityHundred", 600, 771, 500, 1000, "Untergrenze von"}),
    [](const testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace pix
