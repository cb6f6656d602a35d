// Test helper: while alive, every MessageBox is recorded instead of shown and
// answered with a fixed button; the previous handler comes back on
// destruction. Like the real box, a recorded box can run a nested event loop
// (for a bounded time) before it answers, so timers and posted events of the
// caller run while "the box is up".
#pragma once

#include "platform/gdi/MessageBoxSeam.h"

#include <chrono>
#include <vector>

namespace pix {

class MessageBoxRecorder final {
public:
    explicit MessageBoxRecorder(int answer = IDOK);
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    void setAnswer(int answer) { answer_ = answer; }
    // Each box from now on runs a nested event loop for this long before it
    // answers; zero (the default) answers at once.
    void setNestedLoop(std::chrono::milliseconds duration) { nestedLoop_ = duration; }
    const std::vector<MessageBoxRequest>& requests() const { return requests_; }
    // Just the texts, in order, for compact assertions.
    std::vector<std::string> texts() const;
    void clear() { requests_.clear(); }

private:
    int answer_;
    std::chrono::milliseconds nestedLoop_{0};
    std::vector<MessageBoxRequest> requests_;
    MessageBoxHandler previous_;
};

} // namespace pix
