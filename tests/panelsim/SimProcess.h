#pragma once

#include "tests/support/TempFolder.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// The simulator executable as a child process: stdout is read up to the device line, stderr
// goes to a file that Log() returns.
class SimProcess {
public:
    // Starts the simulator with Arguments and waits for the device path. Throws
    // std::runtime_error when it does not print one.
    explicit SimProcess(const std::vector<std::string>& Arguments);
    // Kills the simulator if it still runs.
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    const std::string& Device() const { return DevicePath; }
    void Signal(int Number) const;
    // The exit status once the process ended within TimeoutMs (128 + the signal when a signal
    // ended it), nothing when it still runs.
    std::optional<int> WaitExit(int TimeoutMs);
    std::string Log() const;

private:
    TempFolder Folder;
    pid_t Pid = -1;
    std::optional<int> Status;
    std::string DevicePath;
};

// A finished run of the simulator: exit status and both outputs.
struct SimRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Runs the simulator with Arguments to its end (options that make it exit at once).
SimRun RunSimulator(const std::vector<std::string>& Arguments);
