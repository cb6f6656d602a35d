// "Speichern einzeln..." end to end on the real main window and resolution
// dialog: the save dialog is answered through its seam, the resolution
// dialog is driven with key presses and clicks, message boxes are recorded.
#include "output/SinglePhotoSave.h"

#include "editor/MainUnit.h"
#include "editor/core/PassBit.h"
#include "imaging/Pelmora.h"
#include "output/DPIFUnit.h"
#include "output/PhotoSaveFlow.h"
#include "platform/gdi/MessageBoxRecorder.h"
#include "platform/pelmora/Pelmora2.h"
#include "platform/rx/TRxSpinEdit.h"
#include "tests/output/SavedFile.h"
#include "tests/support/ModalCheck.h"
#include "widgets/ButtonsXP.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace pix {
namespace {

// Acts on a dialog once it is shown modally (from inside its own loop). An
// action that fails or leaves the dialog open gets it closed, so a failure
// ends the modal loop instead of hanging the test.
class WhenShown final : public QObject {
public:
    // Watches the dialog without owning it. The object has to outlive the modal loop, because the
    // queued action uses it.
    WhenShown(QDialog& dialog, std::function<void(QDialog&)> action)
        : dialog_(dialog), action_(std::move(action)) {
        dialog_.installEventFilter(this);
    }
    ~WhenShown() override { dialog_.removeEventFilter(this); }
    // Lets a test prove that the dialog never opened, not just that nothing was saved.
    int shown() const { return shown_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &dialog_ && event->type() == QEvent::Show) {
            ++shown_;
            // The show event arrives before the dialog's modal loop handles input, so the action
            // is queued and runs from that loop. With the dialog as context, the call is dropped
            // if the dialog is destroyed first.
            QTimer::singleShot(0, &dialog_, [this] {
                action_(dialog_);
                if (dialog_.isVisible()) {
                    // A failed ASSERT inside the action returns early and also leaves the dialog
                    // open; that failure is already recorded, so no second one is added.
                    if (!testing::Test::HasFailure())
                        ADD_FAILURE() << "the action left the dialog open";
                    // Needed in both cases, since the code under test waits until the modal loop
                    // ends.
                    test::CloseModal(dialog_);
                }
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDialog& dialog_;
    std::function<void(QDialog&)> action_;
    int shown_ = 0;
};

// Runs the save command on a real main window and resolution dialog. Tests queue the save dialog's
// answers beforehand, arm a WhenShown for the resolution dialog, then trigger the save and look at
// the result, the recorded requests, the message boxes and the folder.
class SinglePhotoSaveTest : public testing::Test {
protected:
    SinglePhotoSaveTest() {
        form_.SetSaveCommand(MakeSinglePhotoSaveCommand(dpiForm_));
        form_.SaveDialog1.SetHandler([this](const FileDialogRequest& request) {
            requests_.push_back(request);
            std::optional<FileDialogChoice> answer;
            // Answers are used up in the order they were queued. With none left the dialog counts
            // as cancelled, so an unexpected extra request ends the save, and requests_ still
            // shows it.
            if (!answers_.empty()) {
                answer = answers_.front();
                answers_.pop_front();
            }
            return answer;
        });
    }

    // The user picks name (in the temporary folder) and filter entry.
    void Choose(const QString& name, int filterIndex) {
        // The filter entry decides the extension added to a bare name: entry 13 turns pass into
        // pass.png, entry 6 turns erstes into erstes.jpg.
        answers_.push_back(FileDialogChoice{Path(name), filterIndex});
    }
    void CancelSaveDialog() { answers_.push_back(std::nullopt); }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    QStringList Files() const {
        // Hidden and system files are listed too, so a leftover temporary file would be noticed.
        return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    // Types text into DPIED and presses Enter.
    static void TypeResolution(QDialog& dialog, const QString& text) {
        auto* edit = dialog.findChild<TRxSpinEdit*>(QStringLiteral("DPIED"));
        // Leaves only this helper on failure; WhenShown then closes the dialog that is still open.
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        // Typing replaces the selected text; without the selection the digits would be inserted
        // into the value already there.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Declared first and so destroyed last: the folder is removed after the forms are gone.
    QTemporaryDir dir_;
    TMainForm form_;
    TDPIForm dpiForm_;
    // Boxes are answered with OK unless a test sets another answer.
    MessageBoxRecorder boxes_{IDOK};
    std::deque<std::optional<FileDialogChoice>> answers_;
    std::vector<FileDialogRequest> requests_;
};

TEST_F(SinglePhotoSaveTest, CancellingTheSaveDialogEndsWithoutTheResolutionDialog) {
    // A stale filter that must not reach the dialog, which shows that the command sets its own on
    // every call.
    form_.SaveDialog1.Filter = QStringLiteral("alt|*.alt");
    CancelSaveDialog();
    // The dialog must not open here. If it did, it would be accepted at once and counted instead
    // of blocking the test.
    WhenShown resolution(dpiForm_, [](QDialog& d) { d.accept(); });

    EXPECT_EQ(form_.Speichern1Click(), SaveResult::Cancelled);
    EXPECT_EQ(resolution.shown(), 0);
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].kind, FileDialogKind::Save);
    EXPECT_EQ(requests_[0].owner, &form_);
    // Set anew: the library's entries, then the online file's.
    EXPECT_EQ(requests_[0].filter, QString::fromStdString(SinglePhotoSaveFilter()));
    EXPECT_TRUE(Files().isEmpty());
    EXPECT_TRUE(boxes_.requests().empty());
}

struct CancelWay {
    const char* name;
    std::function<void(QDialog&)> cancel;
};

class CancelResolution : public SinglePhotoSaveTest,
                         public testing::WithParamInterface<CancelWay> {};

// The save dialog is answered first, so the cancel hits the second step, when a file name is
// already chosen but nothing may have been written.
TEST_P(CancelResolution, WritesNothingAndSaysNothing) {
    Choose(QStringLiteral("pass"), 13);
    WhenShown resolution(dpiForm_, GetParam().cancel);
    EXPECT_EQ(form_.Speichern1Click(), SaveResult::Cancelled);
    EXPECT_EQ(resolution.shown(), 1);
    EXPECT_FALSE(dpiForm_.isVisible());
    EXPECT_TRUE(Files().isEmpty());
    EXPECT_TRUE(boxes_.requests().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CancelResolution,
    testing::Values(CancelWay{"Abbrechen",
                              [](QDialog& d) {
                                  auto* cancel = d.findChild<TBitBtnXP*>(QStringLiteral("BitBtn2"));
                                  ASSERT_NE(cancel, nullptr);
                                  QTest::mouseClick(cancel, Qt::LeftButton);
                              }},
                    CancelWay{"Escape",
                              [](QDialog& d) {
                                  auto* edit = d.findChild<TRxSpinEdit*>(QStringLiteral("DPIED"));
                                  ASSERT_NE(edit, nullptr);
                                  QTest::keyClick(edit, Qt::Key_Escape);
                              }},
                    CancelWay{"CloseBox",
                              [](QDialog& d) {
                                  d.close();
                              }}),
    [](const testing::TestParamInfo<CancelWay>& param) { return std::string(param.param.name); });

struct ResolutionCase {
    const char* typed;
    int dpi; // as written into the file
    QSize size;
};

class EnterInTheResolutionDialog : public SinglePhotoSaveTest,
                                   public testing::WithParamInterface<ResolutionCase> {};

// Types a resolution, then checks the file in three ways: its size, its pixels against a fresh
// rendering, and its stored resolution. At 300 dpi, 35 x 45 mm gives 413 x 531 pixels.
TEST_P(EnterInTheResolutionDialog, SavesThePhotoAtTheResolutionShown) {
    const ResolutionCase& c = GetParam();
    Choose(QStringLiteral("pass"), 13);
    WhenShown resolution(dpiForm_, [&](QDialog& d) { TypeResolution(d, c.typed); });

    EXPECT_EQ(form_.Speichern1Click(), SaveResult::Saved);
    EXPECT_TRUE(boxes_.requests().empty());
    EXPECT_EQ(Files(), QStringList{"pass.png"});
    const QImage written = test::DecodeWithLibrary(Path("pass.png"));
    ASSERT_EQ(written.size(), c.size);
    const UniqueBitmap expected = GetPassBit(form_.Picture(), c.dpi);
    // PNG is lossless, so not even a difference of one is allowed.
    EXPECT_EQ(test::MaxChannelDifference(written, test::PixelsOfBitmap(expected.get())), 0);
    const test::StoredResolution stored =
        test::ReadStoredResolution(test::ReadAll(Path("pass.png")));
    // PNG stores pixels per metre as a whole number, and one inch is 0.0254 m: 300 dpi is
    // 11811.02, stored as 11811, and 1 dpi is 39.37, stored as 39.
    EXPECT_EQ(stored.X, std::int64_t(c.dpi / 0.0254 + 0.5));
}

INSTANTIATE_TEST_SUITE_P(Values, EnterInTheResolutionDialog,
                         testing::Values(ResolutionCase{"300", 300, QSize(413, 531)},
                                         ResolutionCase{"1", 1, QSize(1, 1)},
                                         // Typed below the range and accepted at once.
                                         ResolutionCase{"0", 1, QSize(1, 1)}));

TEST_F(SinglePhotoSaveTest, TheSaveDialogOffersTheLastNameAndEntryWithTheFilterSetAnew) {
    Choose(QStringLiteral("erstes"), 6);
    // Answers the second save, which is made only to see what its dialog is offered.
    CancelSaveDialog();
    WhenShown resolution(dpiForm_, [](QDialog& d) { d.accept(); });

    EXPECT_EQ(form_.Speichern1Click(), SaveResult::Saved);
    form_.SaveDialog1.Filter = QStringLiteral("alt|*.alt");
    EXPECT_EQ(form_.Speichern1Click(), SaveResult::Cancelled);

    ASSERT_EQ(requests_.size(), 2u);
    // The name comes back as it was typed, without the .jpg that was added for the file.
    EXPECT_EQ(requests_[1].fileName, Path("erstes"));
    EXPECT_EQ(requests_[1].filterIndex, 6);
    EXPECT_EQ(requests_[1].filter, QString::fromStdString(SinglePhotoSaveFilter()));
    EXPECT_EQ(Files(), QStringList{"erstes.jpg"});
}

struct FailureCase {
    const char* name;
    QString typed; // relative to the temporary folder unless absolute
    int filterIndex;
    std::string shown; // part of the message shown; {file} is the file tried
};

class FailedSave : public SinglePhotoSaveTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(FailedSave, ShowsTheGermanReasonInAnErrorBoxAndWritesNothing) {
    const FailureCase& c = GetParam();
    // An ordinary file named datei makes the path datei/pass impossible, as its folder is not a
    // folder.
    ASSERT_TRUE(test::WriteAll(Path("datei"), "kein Ordner"));
    const QString typed = c.typed.startsWith('/') ? c.typed : Path(c.typed);
    answers_.push_back(FileDialogChoice{typed, c.filterIndex});
    WhenShown resolution(dpiForm_, [](QDialog& d) { d.accept(); });

    EXPECT_EQ(form_.Speichern1Click(), SaveResult::Failed);
    ASSERT_EQ(boxes_.requests().size(), 1u);
    const MessageBoxRequest& box = boxes_.requests()[0];
    EXPECT_EQ(box.caption, std::optional<std::string>("Pixamund"));
    EXPECT_EQ(box.type, MB_OK | MB_ICONERROR);
    EXPECT_EQ(box.owner, form_.Handle());
    std::string shown = c.shown;
    // The message names the file really tried, so the extension of filter entry 13 is added to the
    // typed name. A text without the placeholder is compared as it stands.
    if (const std::size_t at = shown.find("{file}"); at != std::string::npos)
        shown.replace(at, 6, (typed + ".png").toStdString());
    EXPECT_NE(box.text.find(shown), std::string::npos) << box.text;
    // Only the file made above may remain: a failed save leaves no partial file behind.
    EXPECT_EQ(Files(), QStringList{"datei"});
    // Lies outside the temporary folder, so Files() could not show it.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/pass.png")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedSave,
    testing::Values(
        FailureCase{"FolderIsAFile", QStringLiteral("datei/pass"), 13,
                    "Die Datei „{file}“ konnte nicht gespeichert werden: Ordner nicht gefunden."},
        FailureCase{"Proc", QStringLiteral("/proc/pass"), 13,
                    "Die Datei „{file}“ konnte nicht gespeichert werden"}),
    [](const testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.name); });

TEST_F(SinglePhotoSaveTest, APhotoTooLargeToRenderIsReportedNotThrown) {
    // 210 x 297 mm at 4800 dpi comes to more than 2.2 billion pixels. The failure has to end as a
    // result value and a message box, not as an exception leaving the click handler.
    form_.BreitEd->setValue(210);
    form_.HochEd->setValue(297);
    Choose(QStringLiteral("riesig"), 1);
    WhenShown resolution(dpiForm_, [](QDialog& d) { TypeResolution(d, QStringLiteral("4800")); });

    EXPECT_EQ(form_.Speichern1Click(), SaveResult::Failed);
    EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"Das Passbild (39685 × 56126 Pixel) konnte "
                                                       "nicht erzeugt werden: zu wenig Speicher."});
    EXPECT_TRUE(Files().isEmpty());
}

TEST_F(SinglePhotoSaveTest, AnAddedExtensionNamingAnExistingFileIsAskedAbout) {
    const QByteArray old = "das alte Passbild";
    ASSERT_TRUE(test::WriteAll(Path("pass.png"), old));
    WhenShown resolution(dpiForm_, [](QDialog& d) { d.accept(); });

    // No: back to the save dialog, which the user then cancels.
    boxes_.setAnswer(IDNO);
    // The bare name becomes pass.png, which exists, so the question comes up. No leads to a second
    // save dialog request, which takes the cancel queued next.
    Choose(QStringLiteral("pass"), 13);
    CancelSaveDialog();
    EXPECT_EQ(form_.Speichern1Click(), SaveResult::Cancelled);
    EXPECT_EQ(requests_.size(), 2u);
    // The question about replacing comes before the resolution dialog, so No never gets that far.
    EXPECT_EQ(resolution.shown(), 0);
    ASSERT_EQ(boxes_.requests().size(), 1u);
    EXPECT_EQ(boxes_.requests()[0].text, "Die Datei „" + Path("pass.png").toStdString() +
                                             "“ ist bereits vorhanden.\nMöchten Sie sie ersetzen?");
    EXPECT_EQ(boxes_.requests()[0].type, 0x0004u | MB_ICONWARNING); // Yes and No
    EXPECT_EQ(test::ReadAll(Path("pass.png")), old);

    // Yes: replaced.
    boxes_.setAnswer(IDYES);
    Choose(QStringLiteral("pass"), 13);
    EXPECT_EQ(form_.Speichern1Click(), SaveResult::Saved);
    // The PNG signature shows that the old text was really replaced.
    EXPECT_TRUE(test::ReadAll(Path("pass.png")).startsWith("\x89PNG"));
    EXPECT_EQ(Files(), QStringList{"pass.png"});

    // A name typed with its extension was asked about by the save dialog itself.
    boxes_.clear();
    Choose(QStringLiteral("pass.png"), 13);
    EXPECT_EQ(form_.Speichern1Click(), SaveResult::Saved);
    EXPECT_TRUE(boxes_.requests().empty());
}

struct CloseCase {
    const char* name;
    std::optional<QString> chosen; // nullopt: the save dialog is cancelled
    bool closes;
};

class CloseQueryYes : public SinglePhotoSaveTest, public testing::WithParamInterface<CloseCase> {};

// Closing asks whether to save, and Yes runs the save command. A finished or a cancelled save lets
// the window close; only a failed one keeps it open, so the photo is not lost with it.
TEST_P(CloseQueryYes, ClosesUnlessTheSaveFailed) {
    const CloseCase& c = GetParam();
    if (c.chosen)
        answers_.push_back(
            FileDialogChoice{c.chosen->startsWith('/') ? *c.chosen : Path(*c.chosen), 13});
    else
        CancelSaveDialog();
    WhenShown resolution(dpiForm_, [](QDialog& d) { d.accept(); });
    boxes_.setAnswer(IDYES); // "Wollen Sie ... speichern?" Yes (and OK to any error)
    // The window has to be visible first, or isVisible() would be false afterwards whatever
    // close() decided.
    form_.show();

    EXPECT_EQ(form_.close(), c.closes);
    EXPECT_EQ(form_.isVisible(), !c.closes);
    ASSERT_GE(boxes_.requests().size(), 1u);
    EXPECT_EQ(boxes_.requests()[0].text,
              "Wollen Sie das aktuelle Passbild vor dem Beenden speichern?");
    EXPECT_EQ(boxes_.requests().size(), c.closes ? 1u : 2u); // the error box when it failed
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CloseQueryYes,
    testing::Values(CloseCase{"Saved", QStringLiteral("pass"), true},
                    CloseCase{"SaveDialogCancelled", std::nullopt, true},
                    CloseCase{"SaveFailed", QStringLiteral("/proc/pass"), false}),
    [](const testing::TestParamInfo<CloseCase>& param) { return std::string(param.param.name); });

// The sheet is saved from a bitmap: RecordOfBitmap reads it into a 24-bit
// record and frees it before the record is handed on.
TEST(RecordOfBitmap, ReadsTheBitmapIntoARecordAndFreesTheBitmapFirst) {
    // Compared again while the record is still alive, so the count can only return to this value
    // if the bitmap itself was freed.
    const long before = LiveGdiObjectCount();
    long duringRender = 0;
    const auto render = RecordOfBitmap([&](int dpi) {
        // The resolution is passed on as the bitmap's width, so the 3 given to render comes back
        // as a record 3 pixels wide and proves that the argument arrives.
        UniqueBitmap bitmap(CreateFilledCompatibleBitmap(WindowDC(GetDesktopWindow()).get(), dpi, 2,
                                                         RGB(10, 20, 30)));
        // Taken while the bitmap exists. Being higher than before, it shows that the counter
        // notices the bitmap and that the later equality means something.
        duringRender = LiveGdiObjectCount();
        return bitmap;
    });
    const DibOwner record = render(3);
    ASSERT_TRUE(record);
    EXPECT_GT(duringRender, before);
    EXPECT_EQ(LiveGdiObjectCount(), before);
    EXPECT_EQ(DibBitCount(record.get()), 24);
    EXPECT_EQ(DibWidth(record.get()), 3);
    EXPECT_EQ(DibHeight(record.get()), 2);
    // The far corner of the 3 x 2 record. RGB(10, 20, 30) holds red in its lowest byte while
    // getpixel returns red highest, so 10, 20, 30 reads as 0A, 14, 1E.
    EXPECT_EQ(getpixel(record.get(), 2, 1), 0x0A141Eu);
}

TEST(RecordOfBitmap, NoBitmapThrowsTheGermanReason) {
    // An empty bitmap stands for a renderer that had nothing to draw; it must lead to an exception
    // and not to an empty record.
    const auto render = RecordOfBitmap([](int) { return UniqueBitmap(); });
    try {
        (void)render(300);
        // Reached only if render returned normally. The explicit try block is there because the
        // wording is checked as well as the type.
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Es ist kein Bild zum Speichern vorhanden.");
    }
}

} // namespace
} // namespace pix
