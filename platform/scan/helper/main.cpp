// pixamund-scan-helper: runs every SANE call for the editor, in a process of
// its own, so that a backend that hangs or crashes costs only the scan. The
// editor starts it with its end of a socket pair as descriptor 3 and its own
// process id; it ends when the editor closes the socket or goes away.
#include "platform/scan/helper/HelperServer.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <linux/close_range.h>
#include <string>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int SocketFd = 3;

bool isEditorSocket(int fd) {
    int type = 0;
    socklen_t size = sizeof type;
    return ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) == 0 && type == SOCK_SEQPACKET;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::strncmp(argv[1], "--parent=", 9) != 0) {
        std::fputs("pixamund-scan-helper wird von Pixamund gestartet, nicht von Hand.\n", stderr);
        return 64;
    }
    const long parent = std::strtol(argv[1] + 9, nullptr, 10);
    if (parent <= 0 || ::getppid() != pid_t(parent) || !isEditorSocket(SocketFd))
        return 64;
    // Ends with the editor, even when the editor is killed while a backend
    // blocks this process (the parent-death signal would follow the
    // editor's starting thread, not the editor).
    std::thread([parent] {
        while (::getppid() == pid_t(parent))
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        std::_Exit(70);
    }).detach();
    // Nothing else of the editor's stays open here.
    ::syscall(SYS_close_range, SocketFd + 1, ~0U, 0);
    std::signal(SIGPIPE, SIG_IGN);
    const int status = pix::scan::helper::serve(SocketFd);
    ::close(SocketFd);
    // SANE has been ended inside serve; static destructors of backends
    // loaded into this process are not run.
    std::_Exit(status);
}
