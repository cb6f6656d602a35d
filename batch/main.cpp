// pixamund-batch: passport photos from many portraits in one command.
#include "batch/BatchLanguage.h"
#include "batch/BatchOptions.h"
#include "batch/BatchRun.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pixamund-batch"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
    pix::InstallBatchLanguage();
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const pix::ParsedOptions parsed =
        pix::ParseBatchOptions(QCoreApplication::arguments(), QDir::currentPath(), cores);
    if (parsed.ExitAtOnce) {
        std::fputs(parsed.Text.toUtf8().constData(), stdout);
        return 0;
    }
    if (!parsed.Options) {
        std::fprintf(stderr, "pixamund-batch: %s\n", parsed.Error.toUtf8().constData());
        return pix::ExitErrors;
    }
    return pix::RunBatch(*parsed.Options, QDir::currentPath(), stdout, isatty(STDOUT_FILENO) != 0);
}
