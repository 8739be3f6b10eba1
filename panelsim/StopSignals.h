#pragma once

#include <string>

// SIGINT and SIGTERM end the simulator gracefully: the handlers only raise a flag and wake the
// event loop through a pipe, whose read end the loop polls. SIGPIPE is ignored, so that a
// reader that went away shows as a failed write rather than ending the process.
bool InstallStopSignals(std::string& Error);

bool StopRequested();
// The descriptor that becomes readable when a stop signal arrived.
int StopSignalFd();
