// A whole batch: every file's job on a pool of threads, the lines as files
// finish, the CSV in input order, and the exit code.
#pragma once

#include "batch/BatchOptions.h"

#include <QString>
#include <cstdio>

namespace pix {

// 0: every photo passed its checks; 1: some warned; 2: some file failed (or
// the report could not be written).
inline constexpr int ExitAllPassed = 0;
inline constexpr int ExitWarnings = 1;
inline constexpr int ExitErrors = 2;

// Runs the batch; lines go to out (a bar when bar is set).
int RunBatch(const BatchOptions& options, const QString& currentDir, std::FILE* out, bool bar);

} // namespace pix
