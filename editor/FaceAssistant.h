// The face detection behind the main window: one detection per image, off the
// user-interface thread, its result kept until the image is replaced.
//
// The reduced grey copy is made on the calling thread (it reads the image's
// rows, which may be released as soon as the image is replaced); the
// cascades and the landmarks run on the worker, which also reads the
// landmark model when the first image arrives. A replacement while a detection runs queues
// the new copy and drops the old result when it arrives.
#pragma once

#include "editor/core/FaceDetector.h"
#include "editor/core/FaceLandmarks.h"

#include <QObject>
#include <cstdint>
#include <optional>
#include <thread>

namespace pix {

class FaceAssistant final : public QObject {
    Q_OBJECT
public:
    explicit FaceAssistant(QObject* parent = nullptr);
    // Waits for a running detection (the cascades cannot be interrupted).
    ~FaceAssistant() override;
    FaceAssistant(const FaceAssistant&) = delete;
    FaceAssistant& operator=(const FaceAssistant&) = delete;

    // Starts the detection for image, dropping any earlier result.
    void Start(const TDib& image);
    // Forgets any result without starting (an image known to hold no face).
    void Clear();

    // A detection for the current image is under way.
    bool Running() const { return running_ || pending_.has_value(); }
    // The current image's result; none before the first Start, after Clear
    // and while running.
    const std::optional<FaceDetection>& Result() const { return result_; }
    // The found face's landmarks with the result; none without a face or
    // when the model could not be read (then LandmarkError says why, in German).
    const std::optional<FaceLandmarks>& Landmarks() const { return landmarks_; }
    const QString& LandmarkError() const { return landmarkError_; }

Q_SIGNALS:
    // A result for the current image has arrived (on the object's thread).
    void Finished();

private:
    void Launch(ReducedGrey grey);
    void Deliver(std::uint64_t generation, FaceFindings findings);

    std::uint64_t generation_ = 0; // of the current image
    bool running_ = false;         // the worker is busy (maybe with an older image)
    std::optional<ReducedGrey> pending_;
    std::optional<FaceDetection> result_;
    std::optional<FaceLandmarks> landmarks_;
    QString landmarkError_;
    std::thread worker_;
};

} // namespace pix
