// The busy dialog of a running save: it appears only for a save that takes
// longer than the delay, and while the save runs no window closes and no
// click gets through. The saves here last exactly as long as the test holds
// them (a gate the test opens) and the dialog's appearance is seen by its
// show event, so nothing depends on how fast the machine is.
#include "output/SaveProgress.h"

#include <QApplication>
#include <QEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>

namespace pix {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds Never = std::chrono::hours(1); // a delay no test reaches

// What a worker waits on until the test opens it. The wait gives up after a
// minute only so that a broken test fails instead of hanging.
class Gate final {
public:
    void Open() { promise_.set_value(); }
    bool Wait() const {
        return opened_.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    }

private:
    std::promise<void> promise_;
    std::shared_future<void> opened_ = promise_.get_future().share();
};

// Calls onShown from the event loop once the busy dialog has been shown.
class BusyDialogShown final : public QObject {
public:
    explicit BusyDialogShown(std::function<void(QProgressDialog&)> onShown)
        : onShown_(std::move(onShown)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~BusyDialogShown() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show &&
            watched->objectName() == QStringLiteral("SaveProgress"))
            if (auto* busy = qobject_cast<QProgressDialog*>(watched))
                QTimer::singleShot(0, busy, [this, busy] { onShown_(*busy); });
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QProgressDialog&)> onShown_;
};

class SaveProgressTest : public testing::Test {
protected:
    SaveProgressTest() : button_(new QPushButton(QStringLiteral("Knopf"), &window_)) {
        auto* layout = new QVBoxLayout(&window_);
        layout->addWidget(button_);
        QObject::connect(button_, &QPushButton::clicked, [this] { ++clicks_; });
        window_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }
    QProgressDialog* BusyDialog() const {
        return window_.findChild<QProgressDialog*>(QStringLiteral("SaveProgress"));
    }

    QWidget window_;
    QPushButton* button_; // owned by window_
    int clicks_ = 0;
};

TEST_F(SaveProgressTest, ASlowSaveShowsAModalBusyDialogAfterTheDelay) {
    bool visibleDuringSave = false;
    QString title, label;
    Qt::WindowModality modality = Qt::NonModal;
    bool shown = false;
    bool released = false;
    Gate saving;
    const BusyDialogShown whenShown([&](QProgressDialog& busy) {
        visibleDuringSave = busy.isVisible();
        title = busy.windowTitle();
        label = busy.labelText();
        modality = busy.windowModality();
        saving.Open();
    });
    {
        SaveProgress progress(&window_, 50ms);
        // The save ends only once the dialog has been seen.
        progress.RunInBackground([&] { released = saving.Wait(); });
        shown = progress.WasShown();
    }
    EXPECT_TRUE(released) << "the busy dialog never showed";
    EXPECT_TRUE(shown);
    EXPECT_TRUE(visibleDuringSave);
    EXPECT_EQ(title, "Pixamund");
    EXPECT_EQ(label, "Das Passbild wird gespeichert …");
    EXPECT_EQ(modality, Qt::ApplicationModal);
    EXPECT_EQ(BusyDialog(), nullptr); // gone with the save
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(SaveProgressTest, AQuickSaveShowsNoDialog) {
    SaveProgress progress(&window_, Never);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    progress.RunInBackground([] {});
    progress.Poll();
    EXPECT_FALSE(progress.WasShown());
    EXPECT_EQ(BusyDialog(), nullptr);
}

// Rendering on this thread polls between its steps: the dialog comes with the
// first poll after the delay, not before.
TEST_F(SaveProgressTest, WorkOnThisThreadShowsTheDialogAtThePollOnceDue) {
    {
        SaveProgress notYet(&window_, Never);
        notYet.Poll();
        EXPECT_FALSE(notYet.WasShown());
        EXPECT_EQ(BusyDialog(), nullptr);
    }
    SaveProgress due(&window_, 0ms);
    due.Poll();
    EXPECT_TRUE(due.WasShown());
    ASSERT_NE(BusyDialog(), nullptr);
    EXPECT_TRUE(BusyDialog()->isVisible());
}

TEST_F(SaveProgressTest, TheWorkersExceptionReachesTheCaller) {
    SaveProgress progress(&window_, Never);
    EXPECT_THROW(progress.RunInBackground([] { throw std::runtime_error("kaputt"); }),
                 std::runtime_error);
}

TEST_F(SaveProgressTest, WindowsStayOpenAndClicksAreDroppedWhileSaving) {
    bool closed = true;
    bool released = false;
    Gate saving;
    {
        SaveProgress progress(&window_, Never);
        // Runs in the save's event loop, while the worker waits for the gate.
        QTimer::singleShot(0, &window_, [&] {
            closed = window_.close();
            QTest::mouseClick(button_, Qt::LeftButton);
            saving.Open();
        });
        progress.RunInBackground([&] { released = saving.Wait(); });
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(released);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(window_.isVisible());
    EXPECT_EQ(clicks_, 0); // not replayed after the save either

    QTest::mouseClick(button_, Qt::LeftButton);
    EXPECT_EQ(clicks_, 1);
    EXPECT_TRUE(window_.close());
}

} // namespace
} // namespace pix
