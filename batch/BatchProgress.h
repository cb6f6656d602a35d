// What the batch shows while it runs: one line per finished file and, on a
// terminal, a bar with the count below them. Called from any worker thread.
#pragma once

#include "batch/BatchJob.h"

#include <QString>
#include <cstdio>
#include <mutex>

namespace pix {

// The line for one finished file (no newline).
QString ResultLine(const JobResult& result);

class BatchProgress {
public:
    // bar: draw the bar (the stream is a terminal); timings: each file's
    // steps on stderr.
    BatchProgress(std::FILE* out, int total, bool bar, bool timings);
    ~BatchProgress();
    BatchProgress(const BatchProgress&) = delete;
    BatchProgress& operator=(const BatchProgress&) = delete;

    void Started();
    void Finished(const JobResult& result);

private:
    void DrawBar();

    std::mutex mutex_;
    std::FILE* out_;
    int total_;
    int done_ = 0;
    bool bar_;
    bool timings_;
};

} // namespace pix
