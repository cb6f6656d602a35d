// The busy dialog of a running save: it appears only for a save that takes
// longer than the delay, and while the save runs no window closes and no
// click gets through.
#include "output/SaveProgress.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace pix {
namespace {

using namespace std::chrono_literals;

void Sleep(std::chrono::milliseconds time) {
    std::this_thread::sleep_for(time);
}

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
    {
        SaveProgress progress(&window_, 50ms);
        QTimer::singleShot(300ms, [&] {
            if (QProgressDialog* busy = BusyDialog()) {
                visibleDuringSave = busy->isVisible();
                title = busy->windowTitle();
                label = busy->labelText();
                modality = busy->windowModality();
            }
        });
        progress.RunInBackground([] { Sleep(600ms); });
        shown = progress.WasShown();
    }
    EXPECT_TRUE(shown);
    EXPECT_TRUE(visibleDuringSave);
    EXPECT_EQ(title, "Pixamund");
    EXPECT_EQ(label, "Das Passbild wird gespeichert …");
    EXPECT_EQ(modality, Qt::ApplicationModal);
    EXPECT_EQ(BusyDialog(), nullptr); // gone with the save
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(SaveProgressTest, AQuickSaveShowsNoDialog) {
    SaveProgress progress(&window_, 500ms);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    progress.RunInBackground([] {});
    progress.Poll();
    EXPECT_FALSE(progress.WasShown());
    EXPECT_EQ(BusyDialog(), nullptr);
}

TEST_F(SaveProgressTest, LongWorkOnThisThreadShowsTheDialogAtTheNextPoll) {
    SaveProgress progress(&window_, 20ms);
    progress.Poll();
    EXPECT_FALSE(progress.WasShown());
    Sleep(60ms); // rendering
    progress.Poll();
    EXPECT_TRUE(progress.WasShown());
    ASSERT_NE(BusyDialog(), nullptr);
    EXPECT_TRUE(BusyDialog()->isVisible());
}

TEST_F(SaveProgressTest, TheWorkersExceptionReachesTheCaller) {
    SaveProgress progress(&window_, 500ms);
    EXPECT_THROW(progress.RunInBackground([] { throw std::runtime_error("kaputt"); }),
                 std::runtime_error);
}

TEST_F(SaveProgressTest, WindowsStayOpenAndClicksAreDroppedWhileSaving) {
    bool closed = true;
    {
        SaveProgress progress(&window_, 10s);
        QTimer::singleShot(50ms, [&] {
            closed = window_.close();
            QTest::mouseClick(button_, Qt::LeftButton);
        });
        progress.RunInBackground([] { Sleep(300ms); });
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(closed);
    EXPECT_TRUE(window_.isVisible());
    EXPECT_EQ(clicks_, 0); // not replayed after the save either

    QTest::mouseClick(button_, Qt::LeftButton);
    EXPECT_EQ(clicks_, 1);
    EXPECT_TRUE(window_.close());
}

} // namespace
} // namespace pix
