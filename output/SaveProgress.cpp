#include "output/SaveProgress.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <exception>

namespace pix {

namespace {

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
        return true;
    default:
        return false;
    }
}

} // namespace

SaveProgress::SaveProgress(QWidget* owner, std::chrono::milliseconds delay)
    : owner_(owner), delay_(delay) {
    clock_.start();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::instance()->installEventFilter(this);
}

SaveProgress::~SaveProgress() {
    QCoreApplication::instance()->removeEventFilter(this);
    dialog_.reset();
    QApplication::restoreOverrideCursor();
}

bool SaveProgress::eventFilter(QObject* watched, QEvent* event) {
    // Input made during the save is dropped, not replayed afterwards; a
    // request to close any window is refused.
    if (IsUserInput(event->type()))
        return true;
    if (event->type() == QEvent::Close && watched->isWidgetType()) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void SaveProgress::ShowIfDue() {
    if (shown_ || clock_.elapsed() < delay_.count())
        return;
    dialog_ = std::make_unique<QProgressDialog>(owner_.data());
    dialog_->setObjectName(QStringLiteral("SaveProgress"));
    dialog_->setWindowTitle(QStringLiteral("Pixamund"));
    dialog_->setLabelText(QStringLiteral("Das Passbild wird gespeichert …"));
    dialog_->setCancelButton(nullptr); // a write is never left half done
    dialog_->setRange(0, 0);           // busy: the encoders report no progress
    dialog_->setMinimumDuration(0);
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->show();
    shown_ = true;
    QCoreApplication::processEvents(); // paint it now
}

void SaveProgress::Poll() {
    ShowIfDue();
    QCoreApplication::processEvents();
}

void SaveProgress::RunInBackground(const std::function<void()>& work) {
    std::exception_ptr failure;
    QEventLoop loop;
    const std::unique_ptr<QThread> worker(QThread::create([&work, &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    // Timers may fire a little early: try again until the dialog is due.
    QTimer due;
    due.setSingleShot(true);
    due.setTimerType(Qt::PreciseTimer);
    const auto startDue = [this, &due] {
        if (!shown_)
            due.start(int(std::max<qint64>(0, delay_.count() - clock_.elapsed())));
    };
    connect(&due, &QTimer::timeout, this, [this, &startDue] {
        ShowIfDue();
        startDue();
    });
    startDue();
    worker->start();
    if (worker->isRunning() || worker->isFinished()) {
        loop.exec();
        worker->wait();
    } else {
        work(); // no thread to be had: write here, the windows wait
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace pix
