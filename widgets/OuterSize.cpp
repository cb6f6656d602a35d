#include "widgets/OuterSize.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace pix {

namespace {

// Watches a window until its frame is known, then gives it the outer size.
class LateOuterSize final : public QObject {
public:
    LateOuterSize(QWidget& window, QSize outer)
        : QObject(&window), window_(window), outer_(outer), expected_(window.size()) {
        window.installEventFilter(this);
    }

    // Installed on the window only, and removed once done.
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
        case QEvent::Paint:
            check();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void check() {
        const QMargins frame = FrameMargins(window_);
        if (!frame.isNull()) {
            finish();
            window_.resize(ClientSizeForOuterSize(outer_, frame));
        } else if (window_.size() != expected_) {
            finish(); // resized by someone else: theirs stands
        }
    }

    void finish() {
        window_.removeEventFilter(this);
        deleteLater();
    }

    QWidget& window_;
    const QSize outer_;
    const QSize expected_;
};

} // namespace

QSize ClientSizeForOuterSize(QSize outer, QMargins frame) {
    return QSize(std::max(0, outer.width() - frame.left() - frame.right()),
                 std::max(0, outer.height() - frame.top() - frame.bottom()));
}

QMargins FrameMargins(const QWidget& window) {
    const QRect outer = window.frameGeometry();
    const QRect client = window.geometry();
    return QMargins(client.left() - outer.left(), client.top() - outer.top(),
                    outer.right() - client.right(), outer.bottom() - client.bottom());
}

void ApplyOuterSize(QWidget& window, QSize outer) {
    const QMargins frame = FrameMargins(window);
    window.resize(ClientSizeForOuterSize(outer, frame));
    if (frame.isNull())
        new LateOuterSize(window, outer); // owned by window; deletes itself when done
}

} // namespace pix
