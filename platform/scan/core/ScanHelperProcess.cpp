/*
 * Spawns the scan helper as a child process, exchanges packets with it over a socket pair and sees
 * to its end. start() finds the program, launches it and hands out an object only after a valid
 * first packet; call() then pairs one request with one reply through send() and receive(). The
 * flag ended_, set under endMutex_ by kill() and the destructor, stops further traffic and a
 * second kill. Waiting is cut into short slices, so that abandon() from another thread takes
 * effect while a call is blocked.
 */
#include "platform/scan/core/ScanHelperProcess.h"

#include "platform/scan/core/HelperTexts.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace pix::scan {

namespace {

constexpr const char* HelperName = "pixamund-scan-helper";
// The first number after the standard streams 0 to 2; the helper finds its end of the socket pair
// here.
constexpr int HelperSocketFd = 3;
constexpr auto GracefulEnd = std::chrono::milliseconds(1500);
// Also the longest that a set stop flag or an abandon goes unnoticed during a wait.
constexpr int WaitSliceMs = 50;

// Waits up to limit for pid to end; true when it has been reaped.
bool reapWithin(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        // ECHILD means there is no such child left to wait for, so it counts as ended; a result of
        // 0 means it still runs.
        if (r == pid || (r < 0 && errno == ECHILD))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

std::string ScanHelperProcess::helperPath() {
    // A variable that is set but empty counts as unset.
    if (const char* path = std::getenv("PIXAMUND_SCAN_HELPER"); path != nullptr && *path != '\0')
        return path;
    char self[PATH_MAX];
    // readlink adds no terminating zero, so the string below is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return HelperName;
    return helperPathFor(std::string(self, std::size_t(n)));
}

std::string ScanHelperProcess::helperPathFor(const std::string& executable) {
    std::string dir = executable;
    // Keeps the trailing slash. Without any slash, npos + 1 is 0 and dir becomes empty.
    dir.erase(dir.rfind('/') + 1);
    const std::string installed =
        std::filesystem::path(dir + PIXAMUND_SCAN_HELPER_FROM_BINDIR + "/" + HelperName)
            .lexically_normal()
            .string();
    if (::access(installed.c_str(), X_OK) == 0)
        return installed;
    return dir + HelperName;
}

ScanHelperProcess::ScanHelperProcess(pid_t pid, UniqueFd socket)
    : pid_(pid), socket_(std::move(socket)) {}

std::unique_ptr<ScanHelperProcess> ScanHelperProcess::start(std::string* error,
                                                            const std::atomic<bool>* stop) {
    // Returns a null pointer, so each failure below can set the message and leave in one
    // statement.
    const auto fail = [&](const std::string& text) {
        if (error != nullptr)
            *error = text;
        return nullptr;
    };
    int pair[2];
    // SOCK_SEQPACKET keeps packet boundaries, and close-on-exec keeps both ends out of other
    // programs the editor starts.
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        return fail(
            Translate("ScanHelperProcess",
                      "Die Verbindung zum Scan-Hilfsprogramm konnte nicht angelegt werden."));
    UniqueFd ours(pair[0]);
    // The child's end above the descriptor it gets, so that dup2 always
    // copies it (and drops close-on-exec only there).
    UniqueFd theirs(::fcntl(pair[1], F_DUPFD_CLOEXEC, HelperSocketFd + 1));
    ::close(pair[1]);
    if (!theirs.valid())
        return fail(
            Translate("ScanHelperProcess",
                      "Die Verbindung zum Scan-Hilfsprogramm konnte nicht angelegt werden."));

    const std::string path = helperPath();
    const std::string parent = "--parent=" + std::to_string(::getpid());
    // The array only points into path and parent, so both strings must outlive the spawn call.
    char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>(parent.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs.get(), HelperSocketFd);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The editor must not keep a copy of the child's end: with one open, the socket would not read
    // as closed when the helper dies.
    theirs.reset();
    if (rc != 0)
        return fail(FillIn(Translate("ScanHelperProcess",
                                     "Das Scan-Hilfsprogramm „%1“ kann nicht gestartet werden."),
                           {path}));

    // From here on the object owns the process, so the early returns below also end it through the
    // destructor.
    std::unique_ptr<ScanHelperProcess> helper(new ScanHelperProcess(pid, std::move(ours)));
    // Its first packet says whether SANE started.
    protocol::Packet hello;
    protocol::ReceiveStatus status = protocol::ReceiveStatus::Timeout;
    // Without a stop flag this waits as long as the helper lives and stays silent. A stop leaves
    // status at Timeout and takes the failure branch below.
    while (status == protocol::ReceiveStatus::Timeout && !(stop != nullptr && *stop))
        status = helper->receive(WaitSliceMs, hello);
    if (status != protocol::ReceiveStatus::Packet) {
        // Killing it here spares the destructor its graceful wait of up to 1.5 s.
        helper->kill();
        return fail(
            Translate("ScanHelperProcess", "Das Scan-Hilfsprogramm hat sich unerwartet beendet."));
    }
    protocol::Reader r(hello.bytes);
    std::uint32_t ok = 0;
    std::string text;
    // The greeting must be exactly a Reply with 0 or 1, a text and nothing more; the text matters
    // only when the number is 0.
    if (r.kind() != protocol::Kind::Reply || !r.u32(ok) || !r.text(text) || !r.atEnd() || ok > 1)
        return fail(
            Translate("ScanHelperProcess", "Das Scan-Hilfsprogramm antwortet nicht wie erwartet."));
    if (ok == 0)
        return fail(text.empty() ? Translate("ScanHelperProcess",
                                             "Die Scanner-Schnittstelle (SANE) konnte nicht "
                                             "gestartet werden.")
                                 : TranslateHelperText(text));
    return helper;
}

ScanHelperProcess::~ScanHelperProcess() {
    const std::lock_guard lock(endMutex_);
    if (ended_)
        return;
    // Closing our end tells it to finish (sane_exit, exit).
    ::shutdown(socket_.get(), SHUT_RDWR);
    // In the worst case the destructor blocks for about 2 s: 1.5 s of grace and 500 ms for the
    // kill.
    if (!reapWithin(pid_, GracefulEnd)) {
        ::kill(pid_, SIGKILL);
        reapWithin(pid_, std::chrono::milliseconds(500));
    }
    ended_ = true;
}

void ScanHelperProcess::kill() {
    const std::lock_guard lock(endMutex_);
    // A reaped pid may already belong to another process, so no signal may be sent after the end.
    if (ended_)
        return;
    ::kill(pid_, SIGKILL);
    reapWithin(pid_, std::chrono::milliseconds(500));
    ended_ = true;
}

void ScanHelperProcess::abandon() {
    // Set before kill(), so that a waiting receive() can return while kill() is still reaping.
    abandoned_ = true;
    kill();
}

bool ScanHelperProcess::send(const protocol::Writer& message) {
    return !ended_ && protocol::sendPacket(socket_.get(), message);
}

protocol::ReceiveStatus ScanHelperProcess::receive(int timeoutMs, protocol::Packet& packet) {
    // In slices, so that an abandon is seen while a backend keeps the helper
    // busy; a killed helper's socket reads as closed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // A negative timeoutMs waits without a limit. With 120 the slices are about 50, 50 and 20 ms;
    // with 0 the result is Timeout before the socket is looked at.
    for (;;) {
        if (abandoned_ || ended_)
            return protocol::ReceiveStatus::Closed;
        int slice = WaitSliceMs;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0)
                return protocol::ReceiveStatus::Timeout;
            slice = int(std::min<long long>(left, WaitSliceMs));
        }
        const auto status = protocol::receivePacket(socket_.get(), slice, packet);
        if (status != protocol::ReceiveStatus::Timeout)
            return status;
    }
}

std::optional<protocol::Packet> ScanHelperProcess::call(const protocol::Writer& request) {
    // Held until the reply is in, so that two threads cannot take each other's replies. kill()
    // needs only endMutex_ and so gets through meanwhile.
    const std::lock_guard lock(callMutex_);
    protocol::Packet packet;
    // A reply to a plain request carries no descriptor; one that does is treated like a lost
    // connection.
    if (!send(request) || receive(-1, packet) != protocol::ReceiveStatus::Packet ||
        packet.fd.valid()) {
        kill(); // gone, abandoned or out of step: never used again
        return std::nullopt;
    }
    return packet;
}

} // namespace pix::scan
