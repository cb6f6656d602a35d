// Checks on a modal window from inside its own event loop that cannot turn a
// failure into a hang: whatever the check does (an ASSERT that returns early
// included), a modal window it leaves open is closed, so the call that opened
// it returns and the test goes on to report the failure.
//
//   const test::OnNextModal answer([](QWidget& modal) { ... click a button ... });
//   form.ShowSomethingModally();
//
// The check runs once, from a timer whose context is the OnNextModal object:
// declare it in the test's scope and a timer that never fired dies with it.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace pix::test {

// Closes a modal window the way its close box would, but without asking it:
// a dialog is rejected, any other window closed.
inline void CloseModal(QWidget& modal) {
    if (auto* dialog = qobject_cast<QDialog*>(&modal))
        dialog->done(QDialog::Rejected);
    else
        modal.close();
}

class OnNextModal final : public QObject {
public:
    explicit OnNextModal(std::function<void(QWidget&)> check) : check_(std::move(check)) {
        QTimer::singleShot(0, this, [this] { Run(); });
    }
    ~OnNextModal() override {
        if (!ran_)
            ADD_FAILURE() << "no modal window came up";
    }
    OnNextModal(const OnNextModal&) = delete;
    OnNextModal& operator=(const OnNextModal&) = delete;

private:
    void Run() {
        ran_ = true;
        const QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            ADD_FAILURE() << "no modal window was up when the event loop turned";
            return;
        }
        check_(*modal);
        if (modal != nullptr && modal->isVisible()) {
            if (!testing::Test::HasFailure())
                ADD_FAILURE() << "the check left the modal window open";
            CloseModal(*modal);
        }
    }

    std::function<void(QWidget&)> check_;
    bool ran_ = false;
};

} // namespace pix::test
