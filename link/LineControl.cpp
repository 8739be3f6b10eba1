/*
 * Makes raw termios, fcntl, ioctl and poll calls on the descriptor QSerialPort opened. Where there
 * is no termios, each function returns a neutral value instead. The setup functions return errno
 * so the caller can word a failure. The probes return a flag or a count and report no failure.
 */
#include "link/LineControl.h"

#ifdef Q_OS_LINUX
#include <linux/serial.h>
#endif

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#endif

#ifdef Q_OS_UNIX

int ReadLineSettings(qintptr Handle) {
    termios Settings{};
    return ::tcgetattr(static_cast<int>(Handle), &Settings) == 0 ? 0 : errno;
}

int MakeReadsReturnAtOnce(qintptr Handle) {
    const int Fd = static_cast<int>(Handle);
    const int Flags = ::fcntl(Fd, F_GETFL);
    if (Flags == -1)
        return errno;
    // O_NONBLOCK is set only when it is missing. tcsetattr is skipped when VMIN and VTIME are
    // already zero, so a descriptor already set up is not written again.
    if ((Flags & O_NONBLOCK) == 0 && ::fcntl(Fd, F_SETFL, Flags | O_NONBLOCK) == -1)
        return errno;
    termios Settings{};
    if (::tcgetattr(Fd, &Settings) != 0)
        return errno;
    if (Settings.c_cc[VMIN] == 0 && Settings.c_cc[VTIME] == 0)
        return 0;
    Settings.c_cc[VMIN] = 0;
    Settings.c_cc[VTIME] = 0;
    return ::tcsetattr(Fd, TCSANOW, &Settings) == 0 ? 0 : errno;
}

bool KernelHoldsBytes(qintptr Handle) {
    int Count = 0;
    // A failing ioctl also yields true, following the header's rule for when this cannot be told.
    return ::ioctl(static_cast<int>(Handle), FIONREAD, &Count) != 0 || Count > 0;
}

bool LineHungUp(qintptr Handle) {
    pollfd Probe{static_cast<int>(Handle), POLLIN, 0};
    // A zero timeout makes poll only sample the state. POLLIN alone proves nothing, since a
    // hung-up terminal also reports readable.
    return ::poll(&Probe, 1, 0) == 1 && (Probe.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

int OutputQueueBytes(qintptr Handle) {
    int Count = 0;
    return ::ioctl(static_cast<int>(Handle), TIOCOUTQ, &Count) == 0 && Count > 0 ? Count : 0;
}

void RequestLowLatency(qintptr Handle) {
#ifdef Q_OS_LINUX
    serial_struct Serial{};
    // The set call is skipped when the current flags cannot be read or already carry the flag. Its
    // own result is ignored, as the request is best effort.
    if (::ioctl(static_cast<int>(Handle), TIOCGSERIAL, &Serial) != 0 ||
        (Serial.flags & ASYNC_LOW_LATENCY) != 0)
        return;
    Serial.flags |= ASYNC_LOW_LATENCY;
    ::ioctl(static_cast<int>(Handle), TIOCSSERIAL, &Serial);
#else
    Q_UNUSED(Handle);
#endif
}

#else

int ReadLineSettings(qintptr) {
    return 0;
}

int MakeReadsReturnAtOnce(qintptr) {
    return 0;
}

bool KernelHoldsBytes(qintptr) {
    // Without termios the answer cannot be told, so this returns true as the header requires.
    return true;
}

bool LineHungUp(qintptr) {
    return false;
}

int OutputQueueBytes(qintptr) {
    return 0;
}

void RequestLowLatency(qintptr) {}

#endif
