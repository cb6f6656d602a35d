/*
 * Runs blocking work on a thread of its own while the calling thread keeps an event loop going
 * behind a modal progress dialog. Cancelling calls abandon on the calling thread while work may
 * still be running, so data that both use needs its own locking. The call returns only after the
 * worker is joined.
 */
#include "platform/scan/ui/CancellableStep.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QPushButton>
#include <atomic>
#include <exception>
#include <memory>
#include <thread>

namespace pix::scan {

bool RunCancellableStep(QWidget* owner, const QString& dialogName, const QString& text,
                        const std::function<void()>& work, const std::function<void()>& abandon) {
    QProgressDialog dialog(text, QCoreApplication::translate("CancellableStep", "Abbrechen"), 0, 0,
                           owner);
    dialog.setObjectName(dialogName);
    dialog.setWindowTitle(QCoreApplication::translate("CancellableStep", "Scanner"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);

    QEventLoop loop;
    bool cancelled = false;
    QObject::connect(&dialog, &QProgressDialog::canceled, &loop, [&] {
        if (cancelled)
            return;
        cancelled = true;
        dialog.setLabelText(QCoreApplication::translate("CancellableStep", "Wird abgebrochen..."));
        abandon(); // the work returns soon; the loop ends when it has
    });
    std::exception_ptr failure;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // Set before quit is posted: the other way round, the loop could quit, find this still
        // false and enter exec again with no further quit to come.
        finished = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    dialog.show();
    while (!finished)
        loop.exec();
    // Once joined, failure can be read without a lock; an exception is passed on even when the
    // user had cancelled.
    worker.join();
    dialog.hide();
    if (failure)
        std::rethrow_exception(failure);
    return !cancelled;
}

} // namespace pix::scan
