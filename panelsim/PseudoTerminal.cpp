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

std::string Reason(const std::string& What) {
    return What + ": " + std::strerror(errno);
}

} // namespace

PseudoTerminal::~PseudoTerminal() {
    if (!Link.empty()) {
        char target[PATH_MAX];
        const ssize_t length = readlink(Link.c_str(), target, sizeof target - 1);
        if (length >= 0 && Slave == std::string(target, static_cast<std::size_t>(length)))
            unlink(Link.c_str());
    }
    if (MasterFd >= 0)
        close(MasterFd);
}

bool PseudoTerminal::Open(std::string& Error) {
    MasterFd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (MasterFd < 0) {
        Error = Reason("cannot create a pseudo-terminal");
        return false;
    }
    if (grantpt(MasterFd) != 0 || unlockpt(MasterFd) != 0) {
        Error = Reason("cannot unlock the pseudo-terminal");
        return false;
    }
    char name[PATH_MAX];
    if (ptsname_r(MasterFd, name, sizeof name) != 0) {
        Error = Reason("cannot name the pseudo-terminal");
        return false;
    }
    Slave = name;
    // Termios requests on the master act on the slave. Setting them here rather than through a
    // slave descriptor leaves the slave never opened, so no hang-up shows before the first
    // client.
    termios settings{};
    if (tcgetattr(MasterFd, &settings) != 0) {
        Error = Reason("cannot read the terminal settings of " + Slave);
        return false;
    }
    cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    if (tcsetattr(MasterFd, TCSANOW, &settings) != 0) {
        Error = Reason("cannot put " + Slave + " into raw mode");
        return false;
    }
    return true;
}

bool PseudoTerminal::MakeLink(const std::string& LinkPath, std::string& Error) {
    struct stat existing {};
    if (lstat(LinkPath.c_str(), &existing) == 0 && !S_ISLNK(existing.st_mode)) {
        Error = LinkPath + " exists and is not a symbolic link; not replacing it";
        return false;
    }
    // A new link under a temporary name renamed over the old one: the path never dangles.
    const std::string temporary = LinkPath + ".tmp" + std::to_string(getpid());
    unlink(temporary.c_str());
    if (symlink(Slave.c_str(), temporary.c_str()) != 0) {
        Error = Reason("cannot create the link " + temporary);
        return false;
    }
    if (rename(temporary.c_str(), LinkPath.c_str()) != 0) {
        Error = Reason("cannot create the link " + LinkPath);
        unlink(temporary.c_str());
        return false;
    }
    Link = LinkPath;
    return true;
}

bool PseudoTerminal::HungUp() const {
    pollfd probe{MasterFd, POLLIN, 0};
    return poll(&probe, 1, 0) > 0 && (probe.revents & POLLHUP) != 0;
}

void PseudoTerminal::DiscardUnread() {
    const int slave = open(Slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slave < 0)
        return;
    tcflush(slave, TCIFLUSH);
    close(slave);
}

void PseudoTerminal::WaitUntilRead(SimDuration Limit) {
    if (HungUp())
        return;
    const int slave = open(Slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slave < 0)
        return;
    const SimTime end = SimClock::now() + Limit;
    SimTime next = SimClock::now();
    int unread = 1;
    // Look after a pause first: bytes just written may not have reached the slave's queue yet.
    while (unread > 0 && next < end) {
        next += std::chrono::milliseconds(5);
        if (!SleepUntil(next) || ioctl(slave, FIONREAD, &unread) != 0)
            break;
    }
    close(slave);
}
