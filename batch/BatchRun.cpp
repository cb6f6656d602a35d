/*
 * Plans one target per input, lets a pool of threads work through them, then derives the exit
 * code, report and mean timings from the collected results. Workers share only the read-only plan,
 * an atomic counter and the locked progress; the evaluation starts after all of them have joined.
 */
#include "batch/BatchRun.h"

#include "batch/BatchJob.h"
#include "batch/BatchProgress.h"
#include "batch/BatchReport.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace pix {

int RunBatch(const BatchOptions& options, const QString& currentDir, std::FILE* out, bool bar) {
    const std::vector<JobTarget> targets = PlanTargets(options, currentDir);
    QStringList paths;
    for (const JobTarget& target : targets)
        paths << target.InputPath;
    paths << options.ReportFile; // no photo replaces the report either
    const ProtectedFiles inputs(paths);

    // Sized before any thread starts and never resized: each worker writes only the elements whose
    // index it drew, so no lock is needed.
    std::vector<JobResult> results(targets.size());
    BatchProgress progress(out, int(targets.size()), bar, options.Timings);
    progress.Started();
    std::atomic<std::size_t> next{0};
    {
        // No more threads than files: 8 jobs for 3 files start 3 workers, and an empty batch
        // starts none.
        const std::size_t workers =
            std::min<std::size_t>(std::size_t(options.Jobs), targets.size());
        std::vector<std::jthread> pool;
        pool.reserve(workers);
        for (std::size_t w = 0; w < workers; ++w)
            pool.emplace_back([&] {
                // next++ hands out each index once, so a slow photo holds up only its own worker.
                // Each worker stops at its first index past the end.
                for (std::size_t i = next++; i < targets.size(); i = next++) {
                    results[i] = RunJob(options, targets[i], inputs);
                    progress.Finished(results[i]);
                }
            });
    } // the pool joins here

    int code = ExitAllPassed;
    JobTimings total;
    // The worst status wins whatever the order: a warning replaces only ExitAllPassed, so an error
    // followed by a warning still ends with 2.
    for (const JobResult& result : results) {
        if (result.Status == JobStatus::Error)
            code = ExitErrors;
        else if (result.Status == JobStatus::Warn && code == ExitAllPassed)
            code = ExitWarnings;
        total.OpenMs += result.Timings.OpenMs;
        total.FindMs += result.Timings.FindMs;
        total.RenderMs += result.Timings.RenderMs;
        total.EncodeMs += result.Timings.EncodeMs;
    }
    QString reason;
    if (!WriteReport(options.ReportFile, results, &reason)) {
        std::fprintf(stderr, "%s\n", reason.toUtf8().constData());
        code = ExitErrors;
    }
    if (options.Timings && !results.empty()) {
        // Failed files count in the divisor too, with whatever timings their results carry.
        const double n = double(results.size());
        std::fprintf(stderr,
                     "per file (mean of %zu): open %.1f ms, face %.1f ms, render %.1f ms, "
                     "encode %.1f ms\n",
                     results.size(), total.OpenMs / n, total.FindMs / n, total.RenderMs / n,
                     total.EncodeMs / n);
    }
    return code;
}

} // namespace pix
