/*
 * Installs handlers for SIGINT and SIGTERM that set a flag and write one byte to a pipe, so that a
 * poll on the pipe's read end wakes up. StopRequested and StopSignalFd expose the two.
 * StopSignalFd returns -1 until InstallStopSignals has created the pipe.
 */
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
    // write may change errno, and the code that the signal interrupted could be about to read it,
    // so errno is saved and restored.
    const int Saved = errno;
    Stop = 1;
    const char Byte = 0;
    // The write end is non-blocking, so a full pipe makes this write fail instead of blocking
    // inside the handler. The flag is already set, so the stop still takes effect.
    [[maybe_unused]] const ssize_t Ignored = write(Pipe[1], &Byte, 1);
    errno = Saved;
}

} // namespace

bool InstallStopSignals(std::string& Error) {
    if (pipe(Pipe) != 0) {
        Error = std::string("cannot create the signal pipe: ") + std::strerror(errno);
        return false;
    }
    for (const int End : Pipe) {
        // FD_CLOEXEC keeps both ends of the pipe out of any program that is executed later.
        fcntl(End, F_SETFL, fcntl(End, F_GETFL) | O_NONBLOCK);
        fcntl(End, F_SETFD, FD_CLOEXEC);
    }
    struct sigaction Action {};
    Action.sa_handler = OnStopSignal;
    sigemptyset(&Action.sa_mask);
    // No SA_RESTART: a wait in progress ends with EINTR and the loop looks at the flag.
    Action.sa_flags = 0;
    struct sigaction Ignore {};
    Ignore.sa_handler = SIG_IGN;
    sigemptyset(&Ignore.sa_mask);
    // With SIGPIPE ignored, a write to a peer that has gone fails with EPIPE instead of ending the
    // process.
    if (sigaction(SIGINT, &Action, nullptr) != 0 || sigaction(SIGTERM, &Action, nullptr) != 0 ||
        sigaction(SIGPIPE, &Ignore, nullptr) != 0) {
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
