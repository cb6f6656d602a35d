/*
 * Runs one face search at a time on a worker thread and keeps only the result for the newest
 * image. Start hands a reduced copy to Launch or parks it, and the worker posts its findings back
 * to Deliver. The members are thus touched only on the object's thread and need no lock, as long
 * as Start and Clear are called there.
 */
#include "editor/FaceAssistant.h"

#include <QMetaObject>

namespace pix {

FaceAssistant::FaceAssistant(QObject* parent) : QObject(parent) {}

FaceAssistant::~FaceAssistant() {
    // The worker's queued delivery dies with this object's posted events.
    if (worker_.joinable())
        worker_.join();
}

void FaceAssistant::Start(const TDib& image) {
    ++generation_;
    result_.reset();
    landmarks_.reset();
    ReducedGrey grey = ReduceToGrey(image);
    if (running_)
        pending_ = std::move(grey);
    else
        Launch(std::move(grey));
}

void FaceAssistant::Clear() {
    ++generation_;
    result_.reset();
    landmarks_.reset();
    pending_.reset();
}

void FaceAssistant::Launch(ReducedGrey grey) {
    // Assigning to a joinable std::thread would end the program.
    if (worker_.joinable())
        worker_.join();
    running_ = true;
    worker_ = std::thread([this, generation = generation_, grey = std::move(grey)] {
        FaceFindings findings = FindFaceAndLandmarks(grey);
        QMetaObject::invokeMethod(
            this,
            [this, generation, findings = std::move(findings)]() mutable {
                Deliver(generation, std::move(findings));
            },
            Qt::QueuedConnection);
    });
}

void FaceAssistant::Deliver(std::uint64_t generation, FaceFindings findings) {
    worker_.join(); // it has only to return
    running_ = false;
    if (pending_) {
        ReducedGrey next = std::move(*pending_);
        pending_.reset();
        Launch(std::move(next));
        return; // this result belongs to a replaced image
    }
    if (generation != generation_)
        return; // cleared meanwhile
    result_ = std::move(findings.Detection);
    landmarks_ = std::move(findings.Landmarks);
    landmarkError_ = std::move(findings.LandmarkError);
    Q_EMIT Finished();
}

} // namespace pix
