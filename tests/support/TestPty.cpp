/*
 * Timed byte I/O for tests and a pseudo-terminal posing as a serial device. WriteAll and ReadUpTo
 * drive non-blocking descriptors and wait in poll rather than spinning. TestPty opens the master,
 * opens and holds the slave in raw mode, and talks through the master with these helpers.
 */
#include "tests/support/TestPty.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const char* What) {
    throw std::system_error(errno, std::generic_category(), What);
}

} // namespace

void WriteAll(int Fd, std::string_view Bytes) {
    while (!Bytes.empty()) {
        const ssize_t Done = ::write(Fd, Bytes.data(), Bytes.size());
        if (Done > 0) {
            Bytes.remove_prefix(static_cast<std::size_t>(Done));
            continue;
        }
        // EAGAIN, EINTR or a zero-byte write all wait up to 100 ms for room, then retry.
        if (Done < 0 && errno != EAGAIN && errno != EINTR)
            Fail("write");
        pollfd Wait{Fd, POLLOUT, 0};
        ::poll(&Wait, 1, 100);
    }
}

std::string ReadUpTo(int Fd, std::size_t Count, std::chrono::milliseconds Timeout) {
    std::string Got;
    const auto Deadline = std::chrono::steady_clock::now() + Timeout;
    while (Got.size() < Count) {
        const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(
            Deadline - std::chrono::steady_clock::now());
        // A passed deadline ends the read here, since poll would take a negative timeout as no
        // limit at all.
        if (Left.count() < 0)
            break;
        pollfd Wait{Fd, POLLIN, 0};
        if (::poll(&Wait, 1, static_cast<int>(Left.count())) <= 0)
            continue;
        char Chunk[4096];
        // Asks only for what is still missing, so at most Count bytes come back.
        const std::size_t Want = std::min(sizeof Chunk, Count - Got.size());
        const ssize_t Done = ::read(Fd, Chunk, Want);
        if (Done > 0)
            Got.append(Chunk, static_cast<std::size_t>(Done));
        else if (Done == 0 || (errno != EAGAIN && errno != EINTR))
            break;
    }
    return Got;
}

void MakeRaw(int Fd) {
    termios Settings{};
    if (::tcgetattr(Fd, &Settings) != 0)
        Fail("tcgetattr");
    ::cfmakeraw(&Settings);
    if (::tcsetattr(Fd, TCSANOW, &Settings) != 0)
        Fail("tcsetattr");
}

TestPty::TestPty() {
    Master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (Master < 0)
        Fail("posix_openpt");
    // Master is open from here, so every failure below closes it before rethrowing.
    try {
        char Name[128];
        if (::grantpt(Master) != 0 || ::unlockpt(Master) != 0 ||
            ::ptsname_r(Master, Name, sizeof Name) != 0)
            Fail("pseudo-terminal set-up");
        Slave = Name;
        SlaveKeeper = ::open(Name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (SlaveKeeper < 0)
            Fail("open pseudo-terminal slave");
        MakeRaw(SlaveKeeper);
    } catch (...) {
        if (SlaveKeeper >= 0)
            ::close(SlaveKeeper);
        ::close(Master);
        throw;
    }
}

TestPty::~TestPty() {
    ::close(SlaveKeeper);
    if (Master >= 0)
        ::close(Master);
}

void TestPty::HangUp() {
    if (Master >= 0)
        ::close(Master);
    // Marked closed, so the destructor does not close the number again.
    Master = -1;
}
