// The editor's side of one scan helper process: started on demand with its
// end of a socket pair (no named socket, so no other process can connect),
// asked one request at a time, and ended for sure: closing the socket lets
// it finish, and one that has not ended 1.5 s later is killed and reaped.
// abandon() from any thread kills it at once and lets a waiting call return.
#pragma once

#include "platform/scan/core/ScanProtocol.h"
#include "platform/scan/core/UniqueFd.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>

namespace pix::scan {

class ScanHelperProcess {
public:
    // The helper's path: $PIXAMUND_SCAN_HELPER, else helperPathFor the
    // running executable.
    static std::string helperPath();
    // For the program at executable: the installed helper (libexec/pixamund
    // of the same prefix) when it is there, else pixamund-scan-helper beside
    // the executable (the build tree).
    static std::string helperPathFor(const std::string& executable);

    // nullptr with a German message when it cannot be started or SANE does
    // not start in it.
    // stop (when given) set from another thread gives up waiting for it.
    static std::unique_ptr<ScanHelperProcess> start(std::string* error,
                                                    const std::atomic<bool>* stop = nullptr);
    ~ScanHelperProcess();
    ScanHelperProcess(const ScanHelperProcess&) = delete;
    ScanHelperProcess& operator=(const ScanHelperProcess&) = delete;

    // Sends request and waits for the reply: nullopt when the helper has
    // gone, breaks the protocol or is abandoned meanwhile (then it is ended).
    std::optional<protocol::Packet> call(const protocol::Writer& request);
    // For a scan: one packet out, and the packets that come back.
    bool send(const protocol::Writer& message);
    protocol::ReceiveStatus receive(int timeoutMs, protocol::Packet& packet);

    // Any thread: ends the helper now (SIGKILL, reaped); calls waiting return.
    void abandon();
    bool abandoned() const { return abandoned_; }
    // Whether it still runs (not ended, not gone).
    bool alive() const { return !ended_; }
    pid_t pid() const { return pid_; }

    // Ends it now, killed and reaped.
    void kill();

private:
    ScanHelperProcess(pid_t pid, UniqueFd socket);
    pid_t pid_;
    UniqueFd socket_;
    std::mutex endMutex_;
    std::atomic<bool> ended_{false};
    std::atomic<bool> abandoned_{false};
    std::mutex callMutex_;
};

} // namespace pix::scan
