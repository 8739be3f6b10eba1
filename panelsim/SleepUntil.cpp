/*
 * Sleeps until an absolute steady_clock deadline by turning it into a timespec for clock_nanosleep
 * on CLOCK_MONOTONIC. This relies on steady_clock counting from the same epoch as that clock.
 */
#include "panelsim/SleepUntil.h"

#include <cerrno>
#include <time.h>

namespace {

timespec ToTimespec(SimTime Deadline) {
    const auto Since = Deadline.time_since_epoch();
    const auto Seconds = std::chrono::duration_cast<std::chrono::seconds>(Since);
    timespec Result{};
    Result.tv_sec = static_cast<time_t>(Seconds.count());
    // This keeps the part below one second: 2.75 s gives tv_sec 2 and tv_nsec 750000000.
    Result.tv_nsec = static_cast<long>(std::chrono::nanoseconds(Since - Seconds).count());
    return Result;
}

} // namespace

bool SleepUntil(SimTime Deadline) {
    const timespec Until = ToTimespec(Deadline);
    // clock_nanosleep returns its error number directly instead of setting errno, which is why
    // EINTR is compared with the return value. Any other result counts as a completed sleep.
    return clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &Until, nullptr) != EINTR;
}
