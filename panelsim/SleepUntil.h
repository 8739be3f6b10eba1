#pragma once

#include "panelsim/SimClock.h"

// Sleeps until the absolute time Deadline (CLOCK_MONOTONIC, clock_nanosleep with
// TIMER_ABSTIME), so that a series of waits does not drift. Returns false when a signal cut the
// sleep short.
bool SleepUntil(SimTime Deadline);
