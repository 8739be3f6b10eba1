#include "cli/CancelRequest.h"

#include "cli/ExitStatus.h"

#include <csignal>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t Requested = 0;
volatile std::sig_atomic_t Pending = 0;

void OnInterrupt(int) {
    if (Pending) {
        static const char text[] = "\nInterrupted.\n";
        (void)!write(STDERR_FILENO, text, sizeof text - 1);
        _exit(ExitInterrupted);
    }
    Pending = 1;
    Requested = 1;
    static const char text[] = "\nCancelling at the next step; press Ctrl-C again to quit now.\n";
    (void)!write(STDERR_FILENO, text, sizeof text - 1);
}

} // namespace

void InstallCancelHandler() {
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

bool TakeCancelRequest() {
    if (!Requested)
        return false;
    Requested = 0;
    return true;
}
