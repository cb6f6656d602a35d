// The batch's CSV report: one row per input in the order given, the panel's
// eleven checks as value and verdict each.
#pragma once

#include "batch/BatchJob.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace pix {

// The checks' column keys in the panel's order ("face_height", ...).
const QStringList& CheckColumnKeys();
// "ok", "warn", "error".
QString StatusKey(JobStatus status);
// The whole file: header, then one row per result (already in input order).
QByteArray ReportCsv(const std::vector<JobResult>& results);
// Writes the report atomically; false with a German reason.
bool WriteReport(const QString& file, const std::vector<JobResult>& results, QString* reason);

} // namespace pix
