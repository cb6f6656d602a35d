// What the user sees while a long step runs (saving, opening a large image):
// a wait cursor at once and, once the step has taken longer than a delay
// (half a second), a modal busy dialog. Meanwhile the windows keep painting
// but take no input (drops included) and refuse to close, so nothing can
// change or end under a running step.
//
// Long steps that must stay on the user-interface thread (rendering) call
// Poll() between them; work that needs no widgets runs through
// RunInBackground on a worker thread while this thread keeps painting.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

namespace pix {

// The clock a step's duration is measured by: the steady clock unless a
// test sets its own (empty: back to the steady clock). Read on the
// user-interface thread only; a test's clock may be advanced from any.
using BusyClock = std::function<std::chrono::milliseconds()>;
void SetBusyClockForTesting(BusyClock clock);

class BusyProgress : public QObject {
public:
    // owner: the window the busy dialog belongs to; may be nullptr.
    // dialogName: the dialog's objectName; text: what it says is going on.
    BusyProgress(QWidget* owner, QString dialogName, QString text,
                 std::chrono::milliseconds delay = std::chrono::milliseconds(500));
    ~BusyProgress() override;
    BusyProgress(const BusyProgress&) = delete;
    BusyProgress& operator=(const BusyProgress&) = delete;

    // Paints what is pending and shows the dialog when the delay has passed.
    void Poll();

    // Runs work on a worker thread and returns when it has finished; the
    // dialog appears when due. An exception from work is rethrown here.
    // work must not touch widgets or the device layer's devices.
    void RunInBackground(const std::function<void()>& work);

    // Whether the busy dialog has been shown during this step.
    bool WasShown() const { return shown_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowIfDue();

    QPointer<QWidget> owner_;
    QString dialogName_;
    QString text_;
    std::chrono::milliseconds delay_;
    std::chrono::milliseconds started_; // on the busy clock
    std::chrono::milliseconds Elapsed() const;
    std::unique_ptr<QProgressDialog> dialog_; // made when due
    bool shown_ = false;
};

} // namespace pix
