// Test helper: while alive, every MessageBox is recorded instead of shown and
// answered with a fixed button; the previous handler comes back on
// destruction.
#pragma once

#include "platform/gdi/MessageBoxSeam.h"

#include <vector>

namespace pix {

class MessageBoxRecorder final {
public:
    explicit MessageBoxRecorder(int answer = IDOK);
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    void setAnswer(int answer) { answer_ = answer; }
    const std::vector<MessageBoxRequest>& requests() const { return requests_; }
    // Just the texts, in order, for compact assertions.
    std::vector<std::string> texts() const;
    void clear() { requests_.clear(); }

private:
    int answer_;
    std::vector<MessageBoxRequest> requests_;
    MessageBoxHandler previous_;
};

} // namespace pix
