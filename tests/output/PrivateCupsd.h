// A print scheduler of the test's own: cupsd in the foreground with its
// configuration, spool, state and socket in a temporary folder, reached
// through a domain socket there (CUPS_SERVER points this process at it while
// the object lives). Stopped, and its folder removed, when the object goes;
// the scheduler also ends when the test process dies (parent-death signal).
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace pix::test {

class PrivateCupsd final {
public:
    PrivateCupsd();
    ~PrivateCupsd();
    PrivateCupsd(const PrivateCupsd&) = delete;
    PrivateCupsd& operator=(const PrivateCupsd&) = delete;

    // Empty when the scheduler runs; otherwise why it could not start.
    const QString& failure() const { return failure_; }

    // A queue whose device is a file in the scheduler's folder and whose one
    // filter passes the job on unchanged, so the file holds the job as sent.
    bool AddFileQueue(const QString& name, const QString& ppd);
    QString QueueOutput(const QString& name) const;

    // Runs a CUPS command-line tool against this scheduler; true on exit 0.
    bool Tool(const QString& program, const QStringList& arguments, QString* output = nullptr);

    // Waits (up to 20 s) until no job is pending and the queue's file is there.
    bool WaitForOutput(const QString& name);

    // The scheduler's error log, for failure messages.
    QString Log() const;

private:
    bool WriteConfiguration();
    bool WaitUntilRunning();

    QTemporaryDir dir_;
    QString socket_;
    QString failure_;
    std::unique_ptr<QProcess> cupsd_;
    QByteArray previousServer_;
};

} // namespace pix::test
