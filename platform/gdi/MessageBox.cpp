// The message-box seam and its default, widget-free handler.
#include "platform/gdi/MessageBoxRecorder.h"
#include "platform/gdi/MessageBoxSeam.h"

#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <utility>

namespace pix {

namespace {

// Routes MessageBox calls through one shared handler, a function-local static and so ready on
// first use. MessageBox packs its arguments into a request and returns the handler's answer.
// MessageBoxRecorder installs a lambda bound to itself and puts the former handler back when
// destroyed, so nested recorders must end in reverse order of creation.
MessageBoxHandler& currentHandler() {
    static MessageBoxHandler handler = DefaultMessageBoxHandler;
    return handler;
}

} // namespace

int DefaultMessageBoxHandler(const MessageBoxRequest& request) {
    if (request.caption)
        std::fprintf(stderr, "%s: %s\n", request.caption->c_str(), request.text.c_str());
    else
        std::fprintf(stderr, "%s\n", request.text.c_str());
    return IDOK;
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    // Calling an empty std::function throws, so the slot must never hold one.
    if (!handler)
        handler = DefaultMessageBoxHandler;
    return std::exchange(currentHandler(), std::move(handler));
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    MessageBoxRequest request;
    request.owner = owner;
    request.text = text != nullptr ? text : "";
    // A null caption stays nullopt, distinct from an empty string.
    if (caption != nullptr)
        request.caption = std::string(caption);
    request.type = type;
    // A copy, so a handler may replace itself while it runs.
    const MessageBoxHandler handler = currentHandler();
    return handler(request);
}

MessageBoxRecorder::MessageBoxRecorder(int answer) : answer_(answer) {
    previous_ = SetMessageBoxHandler([this](const MessageBoxRequest& request) {
        // Stored before the nested loop runs, so its timers already see this box in requests().
        requests_.push_back(request);
        if (nestedLoop_.count() > 0) {
            QEventLoop loop;
            QTimer::singleShot(nestedLoop_, &loop, &QEventLoop::quit);
            loop.exec();
        }
        // Read after the loop, so setAnswer called during it decides this box too.
        return answer_;
    });
}

MessageBoxRecorder::~MessageBoxRecorder() {
    SetMessageBoxHandler(std::move(previous_));
}

std::vector<std::string> MessageBoxRecorder::texts() const {
    std::vector<std::string> result;
    result.reserve(requests_.size());
    for (const MessageBoxRequest& request : requests_)
        result.push_back(request.text);
    return result;
}

} // namespace pix
