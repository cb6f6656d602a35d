/*
 * Writes a complete CUPS configuration into a temporary folder, starts cupsd on it and drives it
 * with the command-line tools. The constructor finds the programs, writes the configuration,
 * starts the process, points this process at the socket and polls until lpstat gets an answer. The
 * first step that fails puts its reason in failure_ and ends the start, so failure() has to be
 * checked before a queue is added. AddFileQueue and WaitForOutput both take the file's path from
 * QueueOutput, which is how they agree on it.
 */
#include "tests/output/PrivateCupsd.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <cups/cups.h>
#include <sys/prctl.h>
#include <sys/stat.h>

namespace pix::test {
namespace {

// The count is compared in UTF-8 bytes, not characters: an umlaut is one QChar but two bytes.
bool WriteFile(const QString& path, const QString& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text.toUtf8()) == text.toUtf8().size();
}

} // namespace

PrivateCupsd::PrivateCupsd() : dir_(QStringLiteral("/tmp/pixcups-XXXXXX")) {
    const QString cupsdPath = QStandardPaths::findExecutable(
        QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (cupsdPath.isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {QStringLiteral("/usr/sbin")})
            .isEmpty()) {
        failure_ = QStringLiteral("cupsd or lpadmin is not installed (package cups)");
        return;
    }
    if (!dir_.isValid() || !WriteConfiguration()) {
        failure_ = QStringLiteral("cannot prepare the scheduler's folder");
        return;
    }
    cupsd_ = std::make_unique<QProcess>();
    cupsd_->setProcessChannelMode(QProcess::MergedChannels);
    // The scheduler ends with the test process, even when that one crashes.
    cupsd_->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // With -f cupsd stays in the foreground. Otherwise it would detach, and cupsd_ would hold a
    // process that has already ended and could not stop the real one.
    cupsd_->start(cupsdPath,
                  {QStringLiteral("-f"), QStringLiteral("-c"),
                   dir_.filePath(QStringLiteral("conf/cupsd.conf")), QStringLiteral("-s"),
                   dir_.filePath(QStringLiteral("conf/cups-files.conf"))});
    if (!cupsd_->waitForStarted(5000)) {
        failure_ = QStringLiteral("cupsd did not start: ") + cupsd_->errorString();
        return;
    }
    // Kept for the destructor. An unset variable reads as empty here, and the destructor then
    // removes it again.
    previousServer_ = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", socket_.toLocal8Bit());
    // CUPS tools take a default queue from these two variables, and a name from the user's
    // environment need not exist in this scheduler.
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
    cupsSetServer(socket_.toLocal8Bit().constData()); // also drops a cached connection
    if (!WaitUntilRunning())
        failure_ = QStringLiteral("cupsd did not come up: ") +
                   QString::fromLocal8Bit(cupsd_->readAll()) + Log().right(2000);
}

// The scheduler is stopped in the body because dir_ removes the folder afterwards, when the
// members are destroyed. SIGTERM gets 5 s, then SIGKILL follows, and the second wait collects the
// killed process.
PrivateCupsd::~PrivateCupsd() {
    if (cupsd_ && cupsd_->state() != QProcess::NotRunning) {
        cupsd_->terminate();
        if (!cupsd_->waitForFinished(5000)) {
            cupsd_->kill();
            cupsd_->waitForFinished(5000);
        }
    }
    if (previousServer_.isEmpty())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", previousServer_);
    cupsSetServer(nullptr);
}

// Has to run before the process starts, since it also sets socket_, which the constructor then
// exports.
bool PrivateCupsd::WriteConfiguration() {
    const QString root = dir_.path();
    socket_ = root + QStringLiteral("/cups.sock");
    // The filters run as the scheduler's user (lp), who must reach the spool.
    ::chmod(QFile::encodeName(root).constData(), 0755);
    for (const char* sub : {"conf", "spool/tmp", "cache", "state", "log", "out"})
        if (!QDir(root).mkpath(QString::fromLatin1(sub)))
            return false;
    ::chmod(QFile::encodeName(root + QStringLiteral("/out")).constData(), 01777);
    // A path after Listen makes a domain socket, so no TCP port is taken. Location and policy
    // allow everything without a password, which lpadmin could otherwise ask for.
    const QString cupsd = QStringLiteral("Listen %1\n"
                                         "LogLevel info\n"
                                         "Browsing No\n"
                                         "WebInterface No\n"
                                         "DefaultAuthType None\n"
                                         "<Location />\n  Order allow,deny\n  Allow all\n"
                                         "</Location>\n"
                                         "<Policy default>\n  <Limit All>\n"
                                         "    Order deny,allow\n    Allow all\n  </Limit>\n"
                                         "</Policy>\n")
                              .arg(socket_);
    // A single arg call replaces every %1. FileDevice Yes is needed because cupsd otherwise
    // refuses the file: devices that AddFileQueue sets up.
    const QString files = QStringLiteral("ServerRoot %1/conf\n"
                                         "RequestRoot %1/spool\n"
                                         "TempDir %1/spool/tmp\n"
                                         "CacheDir %1/cache\n"
                                         "StateDir %1/state\n"
                                         "DataDir /usr/share/cups\n"
                                         "ServerBin /usr/lib/cups\n"
                                         "ErrorLog %1/log/error_log\n"
                                         "AccessLog %1/log/access_log\n"
                                         "PageLog %1/log/page_log\n"
                                         "FileDevice Yes\n"
                                         "SystemGroup root\n")
                              .arg(root);
    return WriteFile(root + QStringLiteral("/conf/cupsd.conf"), cupsd) &&
           WriteFile(root + QStringLiteral("/conf/cups-files.conf"), files);
}

// The 15 s are checked only between attempts: a Tool call begun at 14.9 s may itself take 15 s, so
// the wait can last about 30 s.
bool PrivateCupsd::WaitUntilRunning() {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 15000) {
        if (cupsd_->state() == QProcess::NotRunning)
            return false;
        QString output;
        if (QFile::exists(socket_) &&
            Tool(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &output) &&
            output.contains(QStringLiteral("scheduler is running")))
            return true;
        QThread::msleep(100);
    }
    return false;
}

// The output is filled in even when the tool fails or runs out of time, so callers can report it.
// A tool that cannot be started gives false too, because waitForFinished then fails.
bool PrivateCupsd::Tool(const QString& program, const QStringList& arguments, QString* output) {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), socket_);
    tool.setProcessEnvironment(environment);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    const bool finished = tool.waitForFinished(15000);
    if (output != nullptr)
        *output = QString::fromLocal8Bit(tool.readAll());
    return finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

QString PrivateCupsd::QueueOutput(const QString& name) const {
    return dir_.filePath(QStringLiteral("out/") + name + QStringLiteral(".pdf"));
}

bool PrivateCupsd::AddFileQueue(const QString& name, const QString& ppd) {
    // The place of -E matters: after -p it enables the queue and lets it accept jobs, before -p it
    // would ask for encryption.
    return Tool(QStringLiteral("lpadmin"),
                {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                 QStringLiteral("file://") + QueueOutput(name), QStringLiteral("-P"), ppd});
}

bool PrivateCupsd::WaitForOutput(const QString& name) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000) {
        QString pending;
        // lpstat -o lists the waiting jobs of all queues, so another queue's job delays this one
        // too. The list is also empty before a job is submitted; the size check then keeps the
        // loop waiting while the file has no content.
        if (Tool(QStringLiteral("lpstat"), {QStringLiteral("-o")}, &pending) &&
            pending.trimmed().isEmpty() && QFileInfo(QueueOutput(name)).size() > 0)
            return true;
        QThread::msleep(100);
    }
    return false;
}

QString PrivateCupsd::Log() const {
    QFile log(dir_.filePath(QStringLiteral("log/error_log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

} // namespace pix::test
