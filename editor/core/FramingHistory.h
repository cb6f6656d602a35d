// The framing's undo history: every change of what decides the photo (photo
// size, zoom, the image's offsets, width and turn) and every replacement of the
// image is one step on a QUndoStack that "Rückgängig" and "Wiederholen" walk.
//
// Runs of the same kind of change in quick succession (wheel notches, spin
// button steps, the keys of a typed value) merge into one step; a drag is one
// step from press to release. The history never touches widgets: restoring a
// framing and showing a swapped image are the owner's callbacks.
//
// Memory: at most StepLimit steps are kept (older ones are deleted from the
// bottom), and at most ImageLimit replaced images. A replacement step holds
// the image that is not shown (the previous one while done, the new one while
// undone). When a new replacement would make more than ImageLimit of them, the
// oldest one releases its image and it and every step older than it become
// unreachable: undo stops above it.
#pragma once

#include "platform/pelmora/DibOwner.h"

#include <QString>
#include <QUndoStack>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace pix {

struct DocumentRule;

// Everything that decides the photo besides the image itself.
struct FramingSnapshot {
    int BreitEd = 0;
    int HochEd = 0;
    int ZoomEd = 0;
    double ImageOffsetX = 0.0;
    double ImageOffsetY = 0.0;
    double ImageWidthMm = 0.0;
    double RotationDegrees = 0.0; // the image turned about its centre
    // The chosen document (nullptr: "Freie Größe") and, while its size is
    // fractional, the exact size in hundredths of a millimetre (else 0).
    const DocumentRule* Document = nullptr;
    int BreitHundredths = 0;
    int HochHundredths = 0;
    friend bool operator==(const FramingSnapshot&, const FramingSnapshot&) = default;
};

// Which input made a change. Runs of Wheel, BreitEd, HochEd, ZoomEd and
// Rotation merge; Drag and Command steps never do.
enum class FramingChangeKind { Drag, Wheel, BreitEd, HochEd, ZoomEd, Command, Rotation };

class FramingHistory final {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    struct Callbacks {
        // Puts the framing back without recording it, then repaints once.
        std::function<void(const FramingSnapshot&)> RestoreFraming;
        // The current image was swapped by an undo or redo (or the first do).
        std::function<void()> ImageReplaced;
        // CanUndo or CanRedo may have changed.
        std::function<void()> Changed;
    };

    static constexpr int StepLimit = 1000;
    static constexpr int ImageLimit = 8;
    // A run of changes of one kind ends at a pause longer than this.
    static constexpr std::chrono::milliseconds MergePause{1000};

    // currentImage is the owner's image, swapped by replacement steps; it
    // must outlive the history.
    FramingHistory(DibOwner& currentImage, Callbacks callbacks);
    ~FramingHistory();
    FramingHistory(const FramingHistory&) = delete;
    FramingHistory& operator=(const FramingHistory&) = delete;

    // Records a change from before to after that has already been made, as
    // one step or merged into the last one; nothing when they are equal or
    // while an undo or redo is running.
    void RecordFramingChange(FramingChangeKind kind, const QString& text,
                             const FramingSnapshot& before, const FramingSnapshot& after);
    // Replaces the current image with image (which must hold pixels) as one
    // step; the previous image stays on the stack for undo.
    void ReplaceImage(const QString& text, DibOwner image);

    bool CanUndo() const;
    bool CanRedo() const;
    void Undo();
    void Redo();

    // Steps that undo and redo can still reach.
    int ReachableSteps() const;
    // Replaced images the stack holds.
    int HeldImages() const { return int(imageSteps_.size()); }
    const QUndoStack& Stack() const { return stack_; }

    // The time source for merging runs; steady_clock by default.
    void SetClock(Clock clock) { clock_ = std::move(clock); }

private:
    class Step;
    class FramingStep;
    class ImageStep;

    std::uint64_t SerialAt(int index) const;
    // Undo or redo (walk) when possible and not already running.
    void Walk(bool possible, void (QUndoStack::*walk)());
    void Seal();
    void DropOldImages();
    void Restore(const FramingSnapshot& framing) const;
    void Notify() const;

    DibOwner& currentImage_;
    Callbacks callbacks_;
    Clock clock_;
    QUndoStack stack_;
    std::uint64_t nextSerial_ = 1;
    std::uint64_t sealedThrough_ = 0;    // steps up to this serial no longer merge
    std::uint64_t floor_ = 0;            // steps up to this serial are unreachable
    std::vector<ImageStep*> imageSteps_; // replacement steps holding an image, oldest first
    bool running_ = false;               // an undo, redo or first do is running
};

} // namespace pix
