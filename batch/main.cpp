// pixamund-batch: passport photos from many portraits in one command.
#include "batch/BatchOptions.h"
#include "batch/BatchRun.h"
#include "platform/vcl/ProgramLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <cstdio>
#include <sched.h>
#include <thread>
#include <unistd.h>

namespace {

// The cores this process may run on (taskset, cgroups), else all.
int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pixamund-batch"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
    // German, or English when LANGUAGE, LC_ALL, LC_MESSAGES or LANG asks
    // for it, with every embedded catalogue, the batch's among them.
    pix::InstallProgramLanguageFor(pix::ProcessEnvironment);
    const pix::ParsedOptions parsed =
        pix::ParseBatchOptions(QCoreApplication::arguments(), QDir::currentPath(), UsableCores());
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
