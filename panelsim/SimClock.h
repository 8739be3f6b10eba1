#pragma once

#include <chrono>

// The simulator's time base. steady_clock is CLOCK_MONOTONIC, the clock the waits sleep on, so
// deadlines computed here can be handed to clock_nanosleep and ppoll unchanged.
using SimClock = std::chrono::steady_clock;
using SimTime = SimClock::time_point;
using SimDuration = std::chrono::nanoseconds;
