/*
 * Turns SIGINT into a polled cancel request. The handler only sets sig_atomic_t flags, writes and
 * exits, and TakeCancelRequest clears the request as it reports it.
 */
#include "cli/CancelRequest.h"

#include "cli/ExitStatus.h"

#include <csignal>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t Requested = 0;
volatile std::sig_atomic_t Pending = 0;

void OnInterrupt(int) {
    // Pending is never cleared, so every press after the first ends the process, even after the
    // request was taken.
    if (Pending) {
        static const char Text[] = "\nInterrupted.\n";
        (void)!write(STDERR_FILENO, Text, sizeof Text - 1);
        _exit(ExitInterrupted);
    }
    Pending = 1;
    Requested = 1;
    static const char Text[] = "\nCancelling at the next step; press Ctrl-C again to quit now.\n";
    (void)!write(STDERR_FILENO, Text, sizeof Text - 1);
}

} // namespace

void InstallCancelHandler() {
    struct sigaction Action = {};
    Action.sa_handler = OnInterrupt;
    sigemptyset(&Action.sa_mask);
    // System calls interrupted by the handler are restarted instead of failing with EINTR.
    Action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &Action, nullptr);
}

bool TakeCancelRequest() {
    if (!Requested)
        return false;
    Requested = 0;
    return true;
}
