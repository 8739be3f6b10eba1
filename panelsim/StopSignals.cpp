#include "panelsim/StopSignals.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t Stop = 0;
int Pipe[2] = {-1, -1};

void OnStopSignal(int) {
    const int saved = errno;
    Stop = 1;
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = write(Pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

bool InstallStopSignals(std::string& Error) {
    if (pipe(Pipe) != 0) {
        Error = std::string("cannot create the signal pipe: ") + std::strerror(errno);
        return false;
    }
    for (const int end : Pipe) {
        fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
        fcntl(end, F_SETFD, FD_CLOEXEC);
    }
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait in progress ends with EINTR and the loop looks at the flag.
    action.sa_flags = 0;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    if (sigaction(SIGINT, &action, nullptr) != 0 || sigaction(SIGTERM, &action, nullptr) != 0 ||
        sigaction(SIGPIPE, &ignore, nullptr) != 0) {
        Error = std::string("cannot install the signal handlers: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool StopRequested() {
    return Stop != 0;
}

int StopSignalFd() {
    return Pipe[0];
}
