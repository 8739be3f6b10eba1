/*
 * Creates a pseudo-terminal pair, optionally publishes its slave under a symbolic link, and looks
 * at the slave's state from the master side. Open must succeed first, because it fills MasterFd
 * and Slave, which every other method uses. MakeLink records Link only after the rename has
 * worked, so the destructor can only remove a link this object made, and only while that link
 * still points at this slave. DiscardUnread and WaitUntilRead each open the slave for a moment to
 * query its queues and then close it again.
 */
#include "panelsim/PseudoTerminal.h"

#include "panelsim/SleepUntil.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// strerror reads errno at the moment of the call, so Reason must run straight after the failing
// call, before anything else can change errno.
std::string Reason(const std::string& What) {
    return What + ": " + std::strerror(errno);
}

} // namespace

PseudoTerminal::~PseudoTerminal() {
    if (!Link.empty()) {
        char Target[PATH_MAX];
        // readlink does not add a terminating zero, so Length sets the string's size. The link is
        // removed only if it still resolves to this Slave, so a link another instance has replaced
        // since then is left alone.
        const ssize_t Length = readlink(Link.c_str(), Target, sizeof Target - 1);
        if (Length >= 0 && Slave == std::string(Target, static_cast<std::size_t>(Length)))
            unlink(Link.c_str());
    }
    if (MasterFd >= 0)
        close(MasterFd);
}

bool PseudoTerminal::Open(std::string& Error) {
    // The master is non-blocking so that the event loop's reads and writes on it never stall.
    MasterFd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (MasterFd < 0) {
        Error = Reason("cannot create a pseudo-terminal");
        return false;
    }
    // On any failure after this point MasterFd stays open and the destructor closes it.
    if (grantpt(MasterFd) != 0 || unlockpt(MasterFd) != 0) {
        Error = Reason("cannot unlock the pseudo-terminal");
        return false;
    }
    char Name[PATH_MAX];
    if (ptsname_r(MasterFd, Name, sizeof Name) != 0) {
        Error = Reason("cannot name the pseudo-terminal");
        return false;
    }
    Slave = Name;
    // Termios requests on the master act on the slave. Setting them here rather than through a
    // slave descriptor leaves the slave never opened, so no hang-up shows before the first
    // client.
    termios Settings{};
    if (tcgetattr(MasterFd, &Settings) != 0) {
        Error = Reason("cannot read the terminal settings of " + Slave);
        return false;
    }
    cfmakeraw(&Settings);
    // cfmakeraw does not set these flags: CLOCAL makes the line ignore modem status, and CREAD
    // enables reception.
    Settings.c_cflag |= CLOCAL | CREAD;
    if (tcsetattr(MasterFd, TCSANOW, &Settings) != 0) {
        Error = Reason("cannot put " + Slave + " into raw mode");
        return false;
    }
    return true;
}

bool PseudoTerminal::MakeLink(const std::string& LinkPath, std::string& Error) {
    struct stat Existing {};
    if (lstat(LinkPath.c_str(), &Existing) == 0 && !S_ISLNK(Existing.st_mode)) {
        Error = LinkPath + " exists and is not a symbolic link; not replacing it";
        return false;
    }
    // A new link under a temporary name renamed over the old one: the path never dangles.
    const std::string Temporary = LinkPath + ".tmp" + std::to_string(getpid());
    // symlink fails on a path that already exists, so any leftover temporary with this name is
    // removed first.
    unlink(Temporary.c_str());
    if (symlink(Slave.c_str(), Temporary.c_str()) != 0) {
        Error = Reason("cannot create the link " + Temporary);
        return false;
    }
    // rename replaces an existing link at LinkPath in a single step.
    if (rename(Temporary.c_str(), LinkPath.c_str()) != 0) {
        Error = Reason("cannot create the link " + LinkPath);
        unlink(Temporary.c_str());
        return false;
    }
    Link = LinkPath;
    return true;
}

bool PseudoTerminal::HungUp() const {
    pollfd Probe{MasterFd, POLLIN, 0};
    // A timeout of zero makes this a probe that never waits. POLLHUP is reported in revents even
    // though only POLLIN was asked for.
    return poll(&Probe, 1, 0) > 0 && (Probe.revents & POLLHUP) != 0;
}

void PseudoTerminal::DiscardUnread() {
    // The flush acts on the slave's input queue, which holds bytes the simulator wrote and no
    // client read. If the slave cannot be opened, those bytes stay queued.
    const int SlaveFd = open(Slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (SlaveFd < 0)
        return;
    tcflush(SlaveFd, TCIFLUSH);
    close(SlaveFd);
}

void PseudoTerminal::WaitUntilRead(SimDuration Limit) {
    if (HungUp())
        return;
    const int SlaveFd = open(Slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (SlaveFd < 0)
        return;
    const SimTime End = SimClock::now() + Limit;
    SimTime Next = SimClock::now();
    // Unread starts at 1 so that the loop runs at least once. Each pass sleeps to the next 5 ms
    // mark on an absolute schedule and then asks FIONREAD how many bytes wait at the slave, so a
    // Limit of 100 ms allows at most 20 checks. A signal or a failed ioctl ends the wait early.
    int Unread = 1;
    // Look after a pause first: bytes just written may not have reached the slave's queue yet.
    while (Unread > 0 && Next < End) {
        Next += std::chrono::milliseconds(5);
        if (!SleepUntil(Next) || ioctl(SlaveFd, FIONREAD, &Unread) != 0)
            break;
    }
    close(SlaveFd);
}
