#include "tests/support/ChildProcess.h"

#include "tests/support/Descriptor.h"
#include "tests/support/PseudoTerminal.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

void MakePipe(Descriptor& Read, Descriptor& Write) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    Read.Reset(ends[0]);
    Write.Reset(ends[1]);
}

// A pseudo-terminal pair for the child's stdout: raw, so the bytes arrive as written, and of a
// known width.
void MakeTerminal(Descriptor& Master, Descriptor& Slave, unsigned short Columns) {
    Master.Reset(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    char name[128];
    if (Master.Get() < 0 || grantpt(Master.Get()) != 0 || unlockpt(Master.Get()) != 0 ||
        ptsname_r(Master.Get(), name, sizeof name) != 0)
        throw std::runtime_error("no pseudo-terminal");
    Slave.Reset(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (Slave.Get() < 0)
        throw std::runtime_error("cannot open the pseudo-terminal's slave");
    MakeRaw(Slave.Get());
    winsize size{};
    size.ws_row = 24;
    size.ws_col = Columns;
    if (ioctl(Slave.Get(), TIOCSWINSZ, &size) != 0)
        throw std::runtime_error("cannot set the terminal size");
}

// Reads what is there; false once the other side is closed (a pseudo-terminal master reports
// EIO then).
bool Drain(int Fd, std::string& Into) {
    char chunk[4096];
    const ssize_t count = ::read(Fd, chunk, sizeof chunk);
    if (count > 0) {
        Into.append(chunk, static_cast<std::size_t>(count));
        return true;
    }
    return count < 0 && (errno == EINTR || errno == EAGAIN);
}

// The exit status of a child that waitpid reported: its exit code, or 128 + the signal that
// ended it.
int DecodeWaitStatus(int Raw) {
    return WIFEXITED(Raw) ? WEXITSTATUS(Raw) : 128 + WTERMSIG(Raw);
}

} // namespace

ChildProcess::ChildProcess(const std::string& Program, const std::vector<std::string>& Arguments,
                           int OutFd, int ErrFd, const ChildEnvironment& Environment) {
    // Everything the child needs is built before fork: only async-signal-safe calls after it.
    std::vector<std::string> words{Program};
    words.insert(words.end(), Arguments.begin(), Arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    std::vector<std::string> settings;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const auto& [name, value] : Environment)
            replaced = replaced || text.rfind(name + "=", 0) == 0;
        if (!replaced)
            settings.push_back(text);
    }
    for (const auto& [name, value] : Environment)
        settings.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& setting : settings)
        envp.push_back(setting.data());
    envp.push_back(nullptr);

    pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        signal(SIGINT, SIG_DFL);
        const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (in < 0 || dup2(in, STDIN_FILENO) < 0 || dup2(OutFd, STDOUT_FILENO) < 0 ||
            dup2(ErrFd, STDERR_FILENO) < 0)
            _exit(127);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
}

ChildProcess::~ChildProcess() {
    if (!status) {
        kill(pid, SIGKILL);
        Wait();
    }
}

void ChildProcess::Signal(int Number) const {
    if (!status)
        kill(pid, Number);
}

std::optional<int> ChildProcess::WaitExit(int TimeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (!status) {
        int raw = 0;
        if (waitpid(pid, &raw, WNOHANG) == pid)
            status = DecodeWaitStatus(raw);
        else if (std::chrono::steady_clock::now() >= end)
            break;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
}

int ChildProcess::Wait() {
    while (!status) {
        int raw = 0;
        const pid_t done = waitpid(pid, &raw, 0);
        if (done == pid)
            status = DecodeWaitStatus(raw);
        else if (done < 0 && errno != EINTR)
            status = -1;
    }
    return *status;
}

ChildResult RunChild(const std::string& Program, const std::vector<std::string>& Arguments,
                     const ChildOptions& Options) {
    Descriptor outRead, outWrite, errRead, errWrite;
    if (!Options.StdoutPath.empty())
        outWrite.Reset(
            ::open(Options.StdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    else if (Options.StdoutOnTerminal)
        MakeTerminal(outRead, outWrite, Options.TerminalColumns);
    else
        MakePipe(outRead, outWrite);
    if (outWrite.Get() < 0)
        throw std::runtime_error("cannot open the child's stdout");
    MakePipe(errRead, errWrite);

    ChildResult result;
    ChildProcess child(Program, Arguments, outWrite.Get(), errWrite.Get(), Options.Environment);
    // Only the child holds the writing ends now, so the reading ends see its end.
    outWrite.Close();
    errWrite.Close();

    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(Options.TimeoutMs);
    std::size_t lineStart = 0;
    bool outOpen = outRead.Get() >= 0;
    bool errOpen = true;
    while (outOpen || errOpen) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 && !result.TimedOut) {
            child.Signal(SIGKILL);
            result.TimedOut = true;
        }
        pollfd watch[2] = {{outOpen ? outRead.Get() : -1, POLLIN, 0},
                           {errOpen ? errRead.Get() : -1, POLLIN, 0}};
        if (poll(watch, 2, result.TimedOut ? 100 : static_cast<int>(left.count())) < 0 &&
            errno != EINTR)
            break;
        if (watch[0].revents != 0)
            outOpen = Drain(outRead.Get(), result.Out);
        if (watch[1].revents != 0)
            errOpen = Drain(errRead.Get(), result.Err);
        for (std::size_t end; (end = result.Out.find('\n', lineStart)) != std::string::npos;
             lineStart = end + 1) {
            if (Options.OnLine)
                Options.OnLine(result.Out.substr(lineStart, end - lineStart), child.Pid());
        }
    }
    result.Status = child.Wait();
    return result;
}
