/*
 * Turns each finished job into a line of text and keeps a bar with the count below those lines.
 * Workers share one object: under its mutex, Finished counts the file, wipes the bar, prints the
 * line from ResultLine and draws the bar again, so output from two threads never mixes. Started
 * draws the empty bar before the first result, and the destructor ends the bar's line.
 */
#include "batch/BatchProgress.h"

#include <QCoreApplication>

namespace pix {

namespace {

constexpr int BarWidth = 30;

} // namespace

QString ResultLine(const JobResult& result) {
    switch (result.Status) {
    case JobStatus::Ok:
        return QCoreApplication::translate("pixamund-batch",
                                           "ok       %1 → %2: alle %3 Prüfungen bestanden")
            .arg(result.Input, result.Outputs.join(QStringLiteral(", ")))
            .arg(result.Checks.size());
    case JobStatus::Warn:
        // All three texts go into one arg call, which fills the places in a single pass, so a "%2"
        // inside a file name stays as it is.
        return QCoreApplication::translate("pixamund-batch", "Hinweis  %1 → %2: %3")
            .arg(result.Input, result.Outputs.join(QStringLiteral(", ")), result.Message);
    case JobStatus::Error:
        break;
    }
    return QCoreApplication::translate("pixamund-batch", "Fehler   %1: %2")
        .arg(result.Input, result.Message);
}

BatchProgress::BatchProgress(std::FILE* out, int total, bool bar, bool timings)
    : out_(out), total_(total), bar_(bar), timings_(timings) {}

BatchProgress::~BatchProgress() {
    if (bar_)
        std::fputs("\n", out_);
}

void BatchProgress::Started() {
    const std::lock_guard lock(mutex_);
    if (bar_)
        DrawBar();
}

void BatchProgress::Finished(const JobResult& result) {
    const std::lock_guard lock(mutex_);
    ++done_;
    const QByteArray line = ResultLine(result).toUtf8();
    if (bar_)
        std::fputs("\r\033[K", out_); // the bar's line becomes the result's
    std::fprintf(out_, "%s\n", line.constData());
    if (timings_)
        std::fprintf(stderr, "%s: open %.1f ms, face %.1f ms, render %.1f ms, encode %.1f ms\n",
                     result.Input.toUtf8().constData(), result.Timings.OpenMs,
                     result.Timings.FindMs, result.Timings.RenderMs, result.Timings.EncodeMs);
    if (bar_)
        DrawBar();
    std::fflush(out_);
}

// The caller must hold mutex_; locking it here again would deadlock. The bar ends without a
// newline, so the cursor stays on its line for Finished to wipe, and the explicit flush makes it
// visible.
void BatchProgress::DrawBar() {
    // Rounds down: 7 of 20 files give 7 * 30 / 20 = 10 '#' and 20 '.', so the bar fills only with
    // the last file. A total of 0 shows a full bar instead of dividing by zero.
    const int filled = total_ > 0 ? done_ * BarWidth / total_ : BarWidth;
    const std::string bar =
        std::string(std::size_t(filled), '#') + std::string(std::size_t(BarWidth - filled), '.');
    std::fprintf(out_, "[%s] %d/%d", bar.c_str(), done_, total_);
    std::fflush(out_);
}

} // namespace pix
