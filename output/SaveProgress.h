// What the user sees while a save runs: a wait cursor at once and, once the
// save has taken longer than a delay (half a second), a modal busy dialog.
// Meanwhile the windows keep painting but take no input and refuse to close,
// so nothing can change or end under a running save.
//
// Long steps that must stay on the user-interface thread (rendering) call
// Poll() between them; the encoding runs through RunInBackground on a worker
// thread while this thread keeps painting.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

namespace pix {

class SaveProgress final : public QObject {
public:
    // owner: the window the busy dialog belongs to; may be nullptr.
    explicit SaveProgress(QWidget* owner,
                          std::chrono::milliseconds delay = std::chrono::milliseconds(500));
    ~SaveProgress() override;
    SaveProgress(const SaveProgress&) = delete;
    SaveProgress& operator=(const SaveProgress&) = delete;

    // Paints what is pending and shows the dialog when the delay has passed.
    void Poll();

    // Runs work on a worker thread and returns when it has finished; the
    // dialog appears when due. An exception from work is rethrown here.
    // work must not touch widgets or the device layer.
    void RunInBackground(const std::function<void()>& work);

    // Whether the busy dialog has been shown during this save.
    bool WasShown() const { return shown_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowIfDue();

    QPointer<QWidget> owner_;
    std::chrono::milliseconds delay_;
    QElapsedTimer clock_;
    std::unique_ptr<QProgressDialog> dialog_; // made when due
    bool shown_ = false;
};

} // namespace pix
