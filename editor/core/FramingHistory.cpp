#include "editor/core/FramingHistory.h"

#include <QScopedValueRollback>
#include <QUndoCommand>
#include <algorithm>
#include <memory>
#include <utility>

namespace pix {

// A step with its place in the order of recording: serials grow from the
// bottom of the stack to the top.
class FramingHistory::Step : public QUndoCommand {
public:
    Step(FramingHistory& history, const QString& text)
        : QUndoCommand(text), history_(history), serial_(history.nextSerial_++) {}
    std::uint64_t Serial() const { return serial_; }

protected:
    FramingHistory& history_;

private:
    std::uint64_t serial_;
};

// A change of the framing that has already been made when it is recorded.
class FramingHistory::FramingStep final : public Step {
public:
    FramingStep(FramingHistory& history, FramingChangeKind kind, const QString& text,
                const FramingSnapshot& before, const FramingSnapshot& after,
                std::chrono::steady_clock::time_point when)
        : Step(history, text), kind_(kind), before_(before), after_(after), last_(when) {}

    int id() const override {
        const bool merges = kind_ != FramingChangeKind::Drag && kind_ != FramingChangeKind::Command;
        return merges ? int(kind_) : -1;
    }

    // The next change of the same kind joins this step unless an undo or redo
    // came between or the pause since this step's last change was too long.
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = dynamic_cast<const FramingStep*>(other);
        if (next == nullptr || next->kind_ != kind_ || Serial() <= history_.sealedThrough_ ||
            next->last_ - last_ > MergePause)
            return false;
        after_ = next->after_;
        last_ = next->last_;
        setObsolete(after_ == before_); // a run that came back to its start is no step
        return true;
    }

    void undo() override { history_.Restore(before_); }
    void redo() override {
        // The first redo is QUndoStack::push: the change is already made.
        if (std::exchange(recorded_, false))
            return;
        history_.Restore(after_);
    }

private:
    FramingChangeKind kind_;
    FramingSnapshot before_;
    FramingSnapshot after_;
    std::chrono::steady_clock::time_point last_;
    bool recorded_ = true;
};

// A replacement of the current image: holds the image that is not shown and
// swaps it with the current one on every undo and redo.
class FramingHistory::ImageStep final : public Step {
public:
    ImageStep(FramingHistory& history, const QString& text, DibOwner image)
        : Step(history, text), other_(std::move(image)) {
        history_.imageSteps_.push_back(this);
    }
    ~ImageStep() override { Forget(); }
    ImageStep(const ImageStep&) = delete;
    ImageStep& operator=(const ImageStep&) = delete;

    void undo() override { Swap(); }
    void redo() override { Swap(); }

    // Releases the held image; the step must be unreachable from then on.
    void DropImage() {
        Forget();
        other_.reset();
    }

private:
    void Swap() {
        std::swap(history_.currentImage_, other_);
        if (history_.callbacks_.ImageReplaced)
            history_.callbacks_.ImageReplaced();
    }
    void Forget() {
        auto& steps = history_.imageSteps_;
        steps.erase(std::remove(steps.begin(), steps.end(), this), steps.end());
    }

    DibOwner other_;
};

FramingHistory::FramingHistory(DibOwner& currentImage, Callbacks callbacks)
    : currentImage_(currentImage), callbacks_(std::move(callbacks)),
      clock_([] { return std::chrono::steady_clock::now(); }) {
    stack_.setUndoLimit(StepLimit);
}

FramingHistory::~FramingHistory() {
    // The steps forget themselves in imageSteps_, so they go first.
    stack_.clear();
}

void FramingHistory::RecordFramingChange(FramingChangeKind kind, const QString& text,
                                         const FramingSnapshot& before,
                                         const FramingSnapshot& after) {
    if (running_ || before == after)
        return;
    stack_.push(
        std::make_unique<FramingStep>(*this, kind, text, before, after, clock_()).release());
    Notify();
}

void FramingHistory::ReplaceImage(const QString& text, DibOwner image) {
    if (!image || running_)
        return;
    {
        const QScopedValueRollback running(running_, true);
        stack_.push(std::make_unique<ImageStep>(*this, text, std::move(image)).release());
    }
    DropOldImages();
    Notify();
}

bool FramingHistory::CanUndo() const {
    return stack_.index() > 0 && SerialAt(stack_.index() - 1) > floor_;
}

bool FramingHistory::CanRedo() const {
    return stack_.canRedo();
}

void FramingHistory::Undo() {
    Walk(CanUndo(), &QUndoStack::undo);
}

void FramingHistory::Redo() {
    Walk(CanRedo(), &QUndoStack::redo);
}

void FramingHistory::Walk(bool possible, void (QUndoStack::*walk)()) {
    if (running_ || !possible)
        return;
    {
        const QScopedValueRollback running(running_, true);
        (stack_.*walk)();
    }
    Seal();
    Notify();
}

int FramingHistory::ReachableSteps() const {
    int first = 0;
    while (first < stack_.count() && SerialAt(first) <= floor_)
        ++first;
    return stack_.count() - first;
}

std::uint64_t FramingHistory::SerialAt(int index) const {
    return static_cast<const Step*>(stack_.command(index))->Serial();
}

void FramingHistory::Seal() {
    sealedThrough_ = nextSerial_ - 1;
}

void FramingHistory::DropOldImages() {
    // Right after a push every step is done, so each replacement step holds
    // the image from before it; the oldest ones go, and undo ends above them.
    while (int(imageSteps_.size()) > ImageLimit) {
        ImageStep* oldest = imageSteps_.front();
        floor_ = std::max(floor_, oldest->Serial());
        oldest->DropImage();
    }
}

void FramingHistory::Restore(const FramingSnapshot& framing) const {
    if (callbacks_.RestoreFraming)
        callbacks_.RestoreFraming(framing);
}

void FramingHistory::Notify() const {
    if (callbacks_.Changed)
        callbacks_.Changed();
}

} // namespace pix
