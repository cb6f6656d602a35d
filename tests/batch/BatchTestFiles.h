// Inputs the batch tests make for themselves: a picture without a face,
// a file that is no image, and the way to run the real program.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace pix::test {

// A 600 x 800 JPEG of soft colour bands and noise: no face anywhere.
bool WriteFacelessPicture(const QString& path);
// A file named like a JPEG that holds text.
bool WriteNotAnImage(const QString& path);

struct BatchOutcome {
    bool Finished = false; // within the time limit
    int ExitCode = -1;
    QString Stdout;
    QString Stderr;
};
// Runs pixamund-batch in dir with arguments, at most timeoutMs, under
// LC_ALL=C.UTF-8 (German) or, with language "en", LANGUAGE=en.
BatchOutcome RunBatchProgram(const QString& dir, const QStringList& arguments,
                             int timeoutMs = 120000, const QString& language = {});

// The rows of a CSV file (fields unquoted); empty when unreadable.
QList<QStringList> ReadCsv(const QString& path);

} // namespace pix::test
