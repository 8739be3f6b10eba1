/*
 * Starts test programs as child processes and collects what they print. ChildProcess forks and
 * execs with stdin on /dev/null and the given descriptors as stdout and stderr. It records the
 * decoded exit status once the child is reaped, and kills and reaps in its destructor if that
 * never happened. RunChild prepares stdout as a file, a raw pseudo-terminal or a pipe, and stderr
 * as a pipe. It closes its own writing ends, then polls until both reading ends close, killing the
 * child at the deadline and passing complete stdout lines to OnLine, before waiting for the
 * status.
 */
#include "tests/support/ChildProcess.h"

#include "tests/support/Descriptor.h"
#include "tests/support/TestPty.h"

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

// The parent's environment, copied below as the base for the child's.
extern char** environ;

namespace {

void MakePipe(Descriptor& Read, Descriptor& Write) {
    int Ends[2];
    // O_CLOEXEC keeps both ends out of the executed program. dup2 onto 0, 1 and 2 gives copies
    // without that flag, so only the standard descriptors survive execve.
    if (pipe2(Ends, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    Read.Reset(Ends[0]);
    Write.Reset(Ends[1]);
}

// A pseudo-terminal pair for the child's stdout: raw, so the bytes arrive as written, and of a
// known width.
void MakeTerminal(Descriptor& Master, Descriptor& Slave, unsigned short Columns) {
    // posix_openpt, grantpt, unlockpt and ptsname_r must run in this order before the slave can be
    // opened. O_NOCTTY keeps either end from becoming this process's controlling terminal.
    Master.Reset(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    char Name[128];
    if (Master.Get() < 0 || grantpt(Master.Get()) != 0 || unlockpt(Master.Get()) != 0 ||
        ptsname_r(Master.Get(), Name, sizeof Name) != 0)
        throw std::runtime_error("no pseudo-terminal");
    Slave.Reset(::open(Name, O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (Slave.Get() < 0)
        throw std::runtime_error("cannot open the pseudo-terminal's slave");
    MakeRaw(Slave.Get());
    winsize Size{};
    Size.ws_row = 24;
    Size.ws_col = Columns;
    if (ioctl(Slave.Get(), TIOCSWINSZ, &Size) != 0)
        throw std::runtime_error("cannot set the terminal size");
}

// Reads what is there; false once the other side is closed (a pseudo-terminal master reports
// EIO then).
bool Drain(int Fd, std::string& Into) {
    char Chunk[4096];
    // Only one read is made per call. A return of 0 at end of file, or an error other than EINTR
    // or EAGAIN (such as EIO), yields false.
    const ssize_t Count = ::read(Fd, Chunk, sizeof Chunk);
    if (Count > 0) {
        Into.append(Chunk, static_cast<std::size_t>(Count));
        return true;
    }
    return Count < 0 && (errno == EINTR || errno == EAGAIN);
}

// The exit status of a child that waitpid reported: its exit code, or 128 + the signal that
// ended it.
int DecodeWaitStatus(int Raw) {
    // For example, exit(3) gives 3, and being killed by SIGKILL, signal 9, gives 137.
    return WIFEXITED(Raw) ? WEXITSTATUS(Raw) : 128 + WTERMSIG(Raw);
}

} // namespace

ChildProcess::ChildProcess(const std::string& Program, const std::vector<std::string>& Arguments,
                           int OutFd, int ErrFd, const ChildEnvironment& Environment) {
    // Everything the child needs is built before fork: only async-signal-safe calls after it.
    std::vector<std::string> Words{Program};
    // Program is both argv[0] and the path given to execve, so it must be a path, not a name
    // looked up in PATH.
    Words.insert(Words.end(), Arguments.begin(), Arguments.end());
    std::vector<char*> Argv;
    for (std::string& Word : Words)
        Argv.push_back(Word.data());
    Argv.push_back(nullptr);

    std::vector<std::string> Settings;
    // An inherited entry is dropped when its text starts with an override's name followed by "=".
    // So an override of HOME drops "HOME=..." but keeps "HOMEDIR=...".
    for (char** Entry = environ; *Entry; ++Entry) {
        const std::string Text = *Entry;
        bool Replaced = false;
        for (const auto& [name, value] : Environment)
            Replaced = Replaced || Text.rfind(name + "=", 0) == 0;
        if (!Replaced)
            Settings.push_back(Text);
    }
    // Overrides are appended after the kept entries, so each name appears once.
    for (const auto& [name, value] : Environment)
        Settings.push_back(name + "=" + value);
    std::vector<char*> Envp;
    for (std::string& Setting : Settings)
        Envp.push_back(Setting.data());
    Envp.push_back(nullptr);

    // Argv and Envp point into Words and Settings, which must stay alive until execve.
    ChildPid = fork();
    if (ChildPid < 0)
        throw std::runtime_error("fork failed");
    if (ChildPid == 0) {
        sigset_t None;
        sigemptyset(&None);
        // Blocked signals and ignored dispositions survive exec, so both are reset for the child.
        sigprocmask(SIG_SETMASK, &None, nullptr);
        signal(SIGINT, SIG_DFL);
        // Any failure here, and a failed execve, ends the child with 127, which the parent sees as
        // its exit status.
        const int In = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (In < 0 || dup2(In, STDIN_FILENO) < 0 || dup2(OutFd, STDOUT_FILENO) < 0 ||
            dup2(ErrFd, STDERR_FILENO) < 0)
            _exit(127);
        execve(Argv[0], Argv.data(), Envp.data());
        _exit(127);
    }
}

ChildProcess::~ChildProcess() {
    // An empty Status means the child was never reaped, so it is killed and then waited for.
    if (!Status) {
        kill(ChildPid, SIGKILL);
        Wait();
    }
}

void ChildProcess::Signal(int Number) const {
    // Once reaped, the pid may belong to another process, so no signal is sent.
    if (!Status)
        kill(ChildPid, Number);
}

std::optional<int> ChildProcess::WaitExit(int TimeoutMs) {
    const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    // Polls with WNOHANG every 10 ms, and leaves Status empty once End passes.
    while (!Status) {
        int Raw = 0;
        if (waitpid(ChildPid, &Raw, WNOHANG) == ChildPid)
            Status = DecodeWaitStatus(Raw);
        else if (std::chrono::steady_clock::now() >= End)
            break;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Status;
}

int ChildProcess::Wait() {
    while (!Status) {
        int Raw = 0;
        // The call blocks and is retried on EINTR. Any other error, such as having no such child,
        // sets -1 so the loop ends.
        const pid_t Done = waitpid(ChildPid, &Raw, 0);
        if (Done == ChildPid)
            Status = DecodeWaitStatus(Raw);
        else if (Done < 0 && errno != EINTR)
            Status = -1;
    }
    return *Status;
}

ChildResult RunChild(const std::string& Program, const std::vector<std::string>& Arguments,
                     const ChildOptions& Options) {
    Descriptor OutRead, OutWrite, ErrRead, ErrWrite;
    // With StdoutPath set, OutRead stays unset, so only stderr is polled and Out stays empty.
    if (!Options.StdoutPath.empty())
        OutWrite.Reset(
            ::open(Options.StdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    else if (Options.StdoutOnTerminal)
        MakeTerminal(OutRead, OutWrite, Options.TerminalColumns);
    else
        MakePipe(OutRead, OutWrite);
    if (OutWrite.Get() < 0)
        throw std::runtime_error("cannot open the child's stdout");
    MakePipe(ErrRead, ErrWrite);

    ChildResult Result;
    ChildProcess Child(Program, Arguments, OutWrite.Get(), ErrWrite.Get(), Options.Environment);
    // Only the child holds the writing ends now, so the reading ends see its end.
    OutWrite.Close();
    ErrWrite.Close();

    const auto Deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(Options.TimeoutMs);
    std::size_t LineStart = 0;
    // OutOpen is false when stdout goes to a file.
    bool OutOpen = OutRead.Get() >= 0;
    bool ErrOpen = true;
    while (OutOpen || ErrOpen) {
        const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(
            Deadline - std::chrono::steady_clock::now());
        // SIGKILL is sent once. After that, poll waits in 100 ms slices until both outputs report
        // their end.
        if (Left.count() <= 0 && !Result.TimedOut) {
            Child.Signal(SIGKILL);
            Result.TimedOut = true;
        }
        // An entry with a negative descriptor is ignored by poll, so a closed output is no longer
        // watched.
        pollfd Watch[2] = {{OutOpen ? OutRead.Get() : -1, POLLIN, 0},
                           {ErrOpen ? ErrRead.Get() : -1, POLLIN, 0}};
        if (poll(Watch, 2, Result.TimedOut ? 100 : static_cast<int>(Left.count())) < 0 &&
            errno != EINTR)
            break;
        // revents also reports hangup or error. Drain then reads 0 or fails, and that output
        // counts as closed.
        if (Watch[0].revents != 0)
            OutOpen = Drain(OutRead.Get(), Result.Out);
        if (Watch[1].revents != 0)
            ErrOpen = Drain(ErrRead.Get(), Result.Err);
        // LineStart persists across iterations, so each line is passed to OnLine once. A final
        // line without a newline is never passed.
        for (std::size_t End; (End = Result.Out.find('\n', LineStart)) != std::string::npos;
             LineStart = End + 1) {
            if (Options.OnLine)
                Options.OnLine(Result.Out.substr(LineStart, End - LineStart), Child.Pid());
        }
    }
    // Waiting only after both outputs closed means the child cannot block on a full pipe while
    // being waited for.
    Result.Status = Child.Wait();
    return Result;
}
