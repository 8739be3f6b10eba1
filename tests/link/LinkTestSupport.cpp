/*
 * POSIX helpers for the link tests: a two-second bounded wait for input on a descriptor, and this
 * process's used processor time.
 */
#include "tests/link/LinkTestSupport.h"

#include <poll.h>
#include <sys/resource.h>

bool WaitForInput(int Fd) {
    pollfd Wait{Fd, POLLIN, 0};
    return ::poll(&Wait, 1, 2000) == 1;
}

double CpuSeconds() {
    rusage Usage{};
    ::getrusage(RUSAGE_SELF, &Usage);
    const auto Seconds = [](const timeval& T) {
        return double(T.tv_sec) + double(T.tv_usec) / 1e6;
    };
    return Seconds(Usage.ru_utime) + Seconds(Usage.ru_stime);
}
