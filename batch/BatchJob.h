// One file of a batch: open, frame (the face aligned for the document, or the
// framing given), render, save, and the framing panel's checks.
#pragma once

#include "batch/BatchOptions.h"
#include "editor/core/FaceMeasurements.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace pix {

enum class JobStatus { Ok, Warn, Error };

// Milliseconds spent in each step of one file.
struct JobTimings {
    double OpenMs = 0.0;
    double FindMs = 0.0; // reduced copy, cascades and landmarks
    double RenderMs = 0.0;
    double EncodeMs = 0.0; // encoding and writing every output
};

struct JobResult {
    QString Input;       // as given
    QStringList Outputs; // the files written
    JobStatus Status = JobStatus::Error;
    std::vector<MeasurementLine> Checks; // the panel's eleven lines, when measured
    QString Message;                     // why it failed or what warned, in the user's language
    JobTimings Timings;
};

// Where one file's outputs go: the full path without extension,
// "<out>/<basename>_<document>", made unique within the run by the caller.
struct JobTarget {
    QString Input;      // as given on the command line
    QString InputPath;  // absolute
    QString OutputStem; // absolute, no extension
};

// The stems of every file's outputs: "<basename>_<document>", a number added
// where two inputs share a base name.
std::vector<JobTarget> PlanTargets(const BatchOptions& options, const QString& currentDir);

// The files no output may replace, as given and as resolved (links, ".."),
// resolved once for the whole run.
class ProtectedFiles {
public:
    explicit ProtectedFiles(const QStringList& paths);
    bool Replaces(const QString& output) const;

private:
    QSet<QString> given_;
    QSet<QString> resolved_;
};

// Runs one file. inputs are every input's absolute path, which no output may
// replace. Safe to run for several files at once.
JobResult RunJob(const BatchOptions& options, const JobTarget& target, const QStringList& inputs);
JobResult RunJob(const BatchOptions& options, const JobTarget& target,
                 const ProtectedFiles& inputs);

} // namespace pix
