// What the batch shows while it runs: plain lines when the output is no
// terminal, the lines above a bar with the count on a terminal.
#include "batch/BatchProgress.h"

#include <QString>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace pix {
namespace {

// Lets BatchProgress write into a temporary file and compares the complete text, control
// characters included, once as plain lines and once with the bar. In both tests the progress
// object ends before the file is read, so anything it writes up to its end is counted.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The stream was being written, so it is flushed and rewound before reading; the last block may be
// shorter than the buffer, hence the append by n.
std::string Written(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    return text;
}

JobResult Result(const char* input, JobStatus status, const char* message) {
    JobResult result;
    result.Input = QString::fromUtf8(input);
    result.Status = status;
    result.Message = QString::fromUtf8(message);
    // A failed job has no output. The checks stay empty in every case, hence "alle 0 Prüfungen"
    // below.
    if (status != JobStatus::Error)
        result.Outputs << QStringLiteral("/out/a_35x45.jpg");
    return result;
}

TEST(BatchProgress, PlainLinesWithoutATerminal) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
    ASSERT_TRUE(file);
    {
        BatchProgress progress(file.get(), 2, false, false);
        progress.Started();
        progress.Finished(Result("a.jpg", JobStatus::Ok, ""));
        progress.Finished(
            Result("b.jpg", JobStatus::Error, "Das Bild konnte nicht geladen werden!"));
    }
    EXPECT_EQ(Written(file.get()), "ok       a.jpg → /out/a_35x45.jpg: alle 0 Prüfungen bestanden\n"
                                   "Fehler   b.jpg: Das Bild konnte nicht geladen werden!\n");
}

TEST(BatchProgress, BarWithTheCountBelowTheLinesOnATerminal) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
    ASSERT_TRUE(file);
    {
        BatchProgress progress(file.get(), 2, true, false);
        progress.Started();
        progress.Finished(Result("a.jpg", JobStatus::Warn, "Mitte: Gesicht zu weit rechts"));
    }
    // The bar has 30 places, so one of two files fills 15.
    const std::string bar0 = "[" + std::string(30, '.') + "] 0/2";
    const std::string bar1 = "[" + std::string(15, '#') + std::string(15, '.') + "] 1/2";
    // "\r\033[K" clears the old bar so that the line takes its place.
    EXPECT_EQ(Written(file.get()),
              bar0 + "\r\033[K" +
                  "Hinweis  a.jpg → /out/a_35x45.jpg: Mitte: Gesicht zu weit rechts\n" + bar1 +
                  "\n");
}

} // namespace
} // namespace pix
