#include "panelsim/SleepUntil.h"

#include <cerrno>
#include <time.h>

namespace {

timespec ToTimespec(SimTime Deadline) {
    const auto since = Deadline.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    timespec result{};
    result.tv_sec = static_cast<time_t>(seconds.count());
    result.tv_nsec = static_cast<long>(std::chrono::nanoseconds(since - seconds).count());
    return result;
}

} // namespace

bool SleepUntil(SimTime Deadline) {
    const timespec until = ToTimespec(Deadline);
    return clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != EINTR;
}
