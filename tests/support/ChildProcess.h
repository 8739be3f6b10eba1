#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// Variables set for a child on top of our own environment.
using ChildEnvironment = std::vector<std::pair<std::string, std::string>>;

// A program started as a child process, its stdin on /dev/null and its stdout and stderr on the
// given descriptors. A child that still runs when this ends is killed and reaped, so no test
// leaves a process behind.
class ChildProcess {
public:
    ChildProcess(const std::string& Program, const std::vector<std::string>& Arguments, int OutFd,
                 int ErrFd, const ChildEnvironment& Environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return ChildPid; }
    // Sends signal Number, unless the child has already been reaped.
    void Signal(int Number) const;
    // The exit status once the child ended within TimeoutMs (128 + the signal when a signal
    // ended it), nothing while it still runs.
    std::optional<int> WaitExit(int TimeoutMs);
    // Waits for the end, however long it takes, and returns the exit status.
    int Wait();

private:
    pid_t ChildPid = -1;
    std::optional<int> Status;
};

struct ChildOptions {
    ChildEnvironment Environment;
    // The child's stdout is a pseudo-terminal of this many columns (raw: no newline
    // translation, so every carriage return seen is the child's own) instead of a pipe.
    bool StdoutOnTerminal = false;
    unsigned short TerminalColumns = 80;
    // The child's stdout goes to this file instead, and nothing of it is collected.
    std::string StdoutPath;
    // Called with each complete stdout line while the child runs.
    std::function<void(const std::string& Line, pid_t Child)> OnLine;
    int TimeoutMs = 30000;
};

struct ChildResult {
    int Status = -1;
    std::string Out;
    std::string Err;
    bool TimedOut = false; // killed at the time limit
};

// Runs Program to its end, collecting both outputs.
ChildResult RunChild(const std::string& Program, const std::vector<std::string>& Arguments,
                     const ChildOptions& Options = {});
