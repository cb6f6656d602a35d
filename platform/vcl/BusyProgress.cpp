/*
 * Keeps the windows painting but deaf to input while a long step runs. The object's lifetime is
 * the step: the constructor sets the wait cursor and an application-wide event filter, and the
 * destructor takes both back. A step on the user-interface thread calls Poll; RunInBackground
 * moves the work to a thread and runs a local event loop instead. Both reach ShowIfDue, which
 * makes the dialog once the delay has passed.
 */
#include "platform/vcl/BusyProgress.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <exception>
#include <utility>

namespace pix {

namespace {

BusyClock& TestClock() {
    static BusyClock clock;
    return clock;
}

std::chrono::milliseconds Now() {
    if (const BusyClock& clock = TestClock())
        return clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

void SetBusyClockForTesting(BusyClock clock) {
    TestClock() = std::move(clock);
}

BusyProgress::BusyProgress(QWidget* owner, QString dialogName, QString text,
                           std::chrono::milliseconds delay)
    : owner_(owner), dialogName_(std::move(dialogName)), text_(std::move(text)), delay_(delay),
      started_(Now()) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A filter on the application object sees the events of the user-interface thread's objects
    // before their receivers do, so one filter covers all windows.
    QCoreApplication::instance()->installEventFilter(this);
}

BusyProgress::~BusyProgress() {
    QCoreApplication::instance()->removeEventFilter(this);
    dialog_.reset();
    // Override cursors form a stack: this pops the one pushed by the constructor and leaves an
    // outer step's cursor in place.
    QApplication::restoreOverrideCursor();
}

bool BusyProgress::eventFilter(QObject* watched, QEvent* event) {
    // Input made meanwhile is dropped, not replayed afterwards; a
    // request to close any window is refused.
    if (IsUserInput(event->type()))
        return true;
    if (event->type() == QEvent::Close && watched->isWidgetType()) {
        // A close event starts out accepted, so swallowing it alone would still let the window
        // close; ignore() is what refuses.
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

std::chrono::milliseconds BusyProgress::Elapsed() const {
    return Now() - started_;
}

void BusyProgress::ShowIfDue() {
    if (shown_ || Elapsed() < delay_)
        return;
    dialog_ = std::make_unique<QProgressDialog>(owner_.data());
    dialog_->setObjectName(dialogName_);
    dialog_->setWindowTitle(QStringLiteral("Pixamund"));
    dialog_->setLabelText(text_);
    dialog_->setCancelButton(nullptr); // a step is never left half done
    dialog_->setRange(0, 0);           // busy: the codecs report no progress
    dialog_->setMinimumDuration(0);
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->show();
    // Set before events are processed: a nested call then returns at once instead of making a
    // second dialog.
    shown_ = true;
    QCoreApplication::processEvents(); // paint it now
}

void BusyProgress::Poll() {
    ShowIfDue();
    QCoreApplication::processEvents();
}

void BusyProgress::RunInBackground(const std::function<void()>& work) {
    std::exception_ptr failure;
    QEventLoop loop;
    const std::unique_ptr<QThread> worker(QThread::create([&work, &failure] {
        try {
            work();
        } catch (...) {
            // An exception must not leave the thread function, which would end the program; it is
            // carried over and rethrown on the calling thread.
            failure = std::current_exception();
        }
    }));
    // finished is emitted on the worker while the loop belongs to this thread, so quit arrives as
    // a queued call. Work that ends before exec() is entered therefore still ends the loop.
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    // Timers may fire a little early: try again until the dialog is due.
    QTimer due;
    due.setSingleShot(true);
    due.setTimerType(Qt::PreciseTimer);
    const auto startDue = [this, &due] {
        // With a delay of 500 ms and 120 ms gone the timer is set to 380 ms; a delay already
        // passed gives 0, not a negative interval. Once the dialog has been shown the timer is not
        // started again.
        if (!shown_)
            due.start(int(std::max<qint64>(0, (delay_ - Elapsed()).count())));
    };
    connect(&due, &QTimer::timeout, this, [this, &startDue] {
        ShowIfDue();
        startDue();
    });
    startDue();
    worker->start();
    // Neither running nor finished means that the thread did not start; the loop would then wait
    // for a finished signal that never comes.
    if (worker->isRunning() || worker->isFinished()) {
        loop.exec();
        // The thread uses work and failure by reference, so it must have ended before this
        // function returns; waiting also makes its write to failure visible here.
        worker->wait();
    } else {
        work(); // no thread to be had: work here, the windows wait
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace pix
