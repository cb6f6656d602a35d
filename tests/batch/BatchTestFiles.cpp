/*
 * Makes the input files for the batch tests, runs the real program on them and reads its CSV
 * report back. The program runs as a separate process with a controlled locale, so its messages do
 * not depend on the settings of whoever runs the tests. Its exit code and output come back in one
 * outcome, whose defaults stand for a run that did not finish.
 */
#include "tests/batch/BatchTestFiles.h"

#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdint>
#include <random>

namespace pix::test {

bool WriteFacelessPicture(const QString& path) {
    const DibOwner dib(newdib(600, 800, 24, nullptr, 0));
    if (!dib)
        return false;
    // A fixed seed, so that repeated runs get the same noise.
    std::mt19937 noise(7);
    std::uniform_int_distribution<int> grain(-12, 12);
    for (int y = 0; y < 800; ++y) {
        auto* row =
            static_cast<std::uint8_t*>(dib.get().Bits) + std::size_t(y) * dib.get().LineBytes;
        for (int x = 0; x < 600; ++x) {
            // Blocks of 75 by 100 pixels whose colours shift by one from block to block: x = 150,
            // y = 300 gives (2 + 3) % 4 = 1.
            const int band = (x / 75 + y / 100) % 4;
            const int base[4][3] = {{200, 120, 60}, {60, 160, 90}, {90, 90, 200}, {170, 170, 40}};
            // The base values run from 40 to 200 and the grain adds at most 12 either way, so
            // samples stay within 28 to 212.
            for (int c = 0; c < 3; ++c)
                row[3 * x + c] = std::uint8_t(std::clamp(base[band][c] + grain(noise), 0, 255));
        }
    }
    SaveOptions options;
    options.filterIndex = 6;
    options.dotsPerInch = 300;
    std::string reason;
    return SaveDib(dib.get(), path.toUtf8().constData(), options, &reason);
}

bool WriteNotAnImage(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("kein Bild, nur Text\n") > 0;
}

BatchOutcome RunBatchProgram(const QString& dir, const QStringList& arguments, int timeoutMs,
                             const QString& language) {
    QProcess process;
    process.setWorkingDirectory(dir);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // An inherited LANGUAGE could otherwise choose the language of the messages.
    environment.remove(QStringLiteral("LANGUAGE"));
    if (!language.isEmpty())
        environment.insert(QStringLiteral("LANGUAGE"), language);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PIXAMUND_BATCH_PROGRAM), arguments);
    BatchOutcome outcome;
    if (!process.waitForStarted(10000))
        return outcome;
    outcome.Finished = process.waitForFinished(timeoutMs);
    if (!outcome.Finished) {
        // Waits again after the kill so that the process has ended before its object goes; the
        // output so far is dropped.
        process.kill();
        process.waitForFinished(5000);
        return outcome;
    }
    // A crash becomes -1, which cannot be mistaken for one of the program's own codes 0, 1 and 2.
    outcome.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.Stdout = QString::fromUtf8(process.readAllStandardOutput());
    outcome.Stderr = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

QList<QStringList> ReadCsv(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // A doubled quote inside a quoted field stands for one quote, so "a""b" reads as a"b;
            // the second is skipped lest it end the field.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\n')) {
            // The newline closes both the last field and the row; inside quotes it is kept as
            // text.
            row << field;
            field.clear();
            rows << row;
            row.clear();
        } else if (c != QLatin1Char('\r')) {
            field += c;
        }
    }
    return rows;
}

} // namespace pix::test
