/*
 * Starts the simulator executable at PANEL_SIM_PATH with fork and execv, with stdout going to a
 * pipe or a file and stderr to a file in a temporary folder. SimProcess reads stdout only up to
 * the first newline to learn the device path, then closes its read end. WaitExit polls without
 * blocking and keeps the decoded status, and the destructor uses that status to decide whether to
 * kill and reap the child. RunSimulator instead waits for the child to finish and returns its
 * status together with both outputs.
 */
#include "tests/panelsim/SimProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Starts the simulator with stdout to StdoutFd and stderr to the file ErrPath.
pid_t Spawn(const std::vector<std::string>& Arguments, int StdoutFd, const std::string& ErrPath) {
    // argv points into these strings' buffers, so words must stay alive until execv.
    std::vector<std::string> words{PANEL_SIM_PATH};
    words.insert(words.end(), Arguments.begin(), Arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    // execv needs the argument array to end with a null pointer.
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int err = open(ErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(StdoutFd, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        execv(argv[0], argv.data());
        // Only reached if execv fails. _exit leaves the child without running the parent's
        // cleanup, and the parent sees status 127.
        _exit(127);
    }
    return pid;
}

int DecodeStatus(int Raw) {
    // A run ended by a signal maps to 128 plus the signal: SIGKILL (9) gives 137.
    return WIFEXITED(Raw) ? WEXITSTATUS(Raw) : 128 + WTERMSIG(Raw);
}

} // namespace

SimProcess::SimProcess(const std::vector<std::string>& Arguments) {
    int out[2];
    // O_CLOEXEC keeps both pipe ends out of the executed simulator. dup2 gives the child a stdout
    // copy without that flag.
    if (pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    Pid = Spawn(Arguments, out[1], Folder.Path("stderr.txt"));
    // The parent closes its write end so that a read returns end of file once the child's stdout
    // closes.
    close(out[1]);
    // The device line comes first; read it byte by byte so nothing after it is consumed.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    char c = 0;
    while (std::chrono::steady_clock::now() < end) {
        pollfd ready{out[0], POLLIN, 0};
        // Polling in 100 ms steps lets the 5 s deadline be checked again on each pass.
        if (poll(&ready, 1, 100) <= 0)
            continue;
        // End of file or a read error ends the loop early. The check below tells this apart from a
        // newline.
        if (read(out[0], &c, 1) != 1 || c == '\n')
            break;
        DevicePath += c;
    }
    close(out[0]);
    // Success needs a newline as the last byte read and a non-empty path. For example, output that
    // ends without a newline throws, with the log attached.
    if (c != '\n' || DevicePath.empty())
        throw std::runtime_error("the simulator printed no device; its log:\n" + Log());
}

SimProcess::~SimProcess() {
    // A set Status means WaitExit has already reaped the child.
    if (!Status) {
        kill(Pid, SIGKILL);
        int raw = 0;
        waitpid(Pid, &raw, 0);
    }
}

void SimProcess::Signal(int Number) const {
    kill(Pid, Number);
}

std::optional<int> SimProcess::WaitExit(int TimeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (!Status) {
        int raw = 0;
        // With WNOHANG, waitpid returns 0 while the child runs, and the loop sleeps 10 ms between
        // tries.
        if (waitpid(Pid, &raw, WNOHANG) == Pid)
            Status = DecodeStatus(raw);
        else if (std::chrono::steady_clock::now() >= end)
            break;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Once set, Status stays set, so later calls return it at once.
    return Status;
}

std::string SimProcess::Log() const {
    return ReadWholeFile(Folder.Path("stderr.txt"));
}

SimRun RunSimulator(const std::vector<std::string>& Arguments) {
    TempFolder folder;
    const std::string outPath = folder.Path("stdout.txt");
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid = Spawn(Arguments, out, folder.Path("stderr.txt"));
    close(out);
    int raw = 0;
    // Waits with no timeout, so this is only for command lines that end on their own.
    waitpid(pid, &raw, 0);
    return {DecodeStatus(raw), ReadWholeFile(outPath), ReadWholeFile(folder.Path("stderr.txt"))};
}
