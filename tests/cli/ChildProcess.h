#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// Starts Program with Arguments, its stdin on /dev/null and its stdout and stderr on the given
// descriptors; Environment is set on top of ours. Returns the child's id.
pid_t SpawnChild(const std::string& Program, const std::vector<std::string>& Arguments,
                 const std::vector<std::pair<std::string, std::string>>& Environment, int OutFd,
                 int ErrFd);

// The exit status of a child that waitpid reported: its exit code, or 128 + the signal that
// ended it.
int DecodeWaitStatus(int Raw);

struct ChildOptions {
    std::vector<std::pair<std::string, std::string>> Environment;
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
