#pragma once

#include "tests/support/TestLink.h"

// Waits until the terminal behind Fd has input to read; false after two seconds.
bool WaitForInput(int Fd);

// Processor time (user and system) this process has used so far, in seconds.
double CpuSeconds();
