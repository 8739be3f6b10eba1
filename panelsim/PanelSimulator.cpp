#include "panelsim/PanelSimulator.h"

#include "panelsim/IntelHexWriter.h"
#include "panelsim/SleepUntil.h"
#include "panelsim/StopSignals.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

// How often a device that nobody holds open is looked at again: the master reports a hang-up
// at once while the slave is closed, so it cannot simply be waited on.
constexpr auto IdleLook = std::chrono::milliseconds(50);

// How long the PC gets to read the last answer before the device goes away.
constexpr auto FinalReadLimit = std::chrono::seconds(1);

} // namespace

PanelSimulator::PanelSimulator(const SimOptions& Options, const SimLog& Log)
    : Options(Options), Log(Log), Machine({std::chrono::milliseconds(Options.EraseMs),
                                           std::chrono::milliseconds(Options.BlockMs)},
                                          Options.WhileErasing, Options.Faults, Flash, Log),
      Pacer(Options.Baud), Noise(Options.CorruptRate, Options.DropRate, Options.Seed) {}

int PanelSimulator::Run() {
    std::string error;
    if (!InstallStopSignals(error) || !Terminal.Open(error) ||
        (!Options.LinkPath.empty() && !Terminal.MakeLink(Options.LinkPath, error))) {
        Log.Note(error);
        return 1;
    }
    std::printf("%s\n", Terminal.SlavePath().c_str());
    std::fflush(stdout);
    Log.Note("panel on " + Terminal.SlavePath() +
             (Options.LinkPath.empty() ? "" : " (" + Options.LinkPath + ")") +
             (Options.Baud ? ", paced at " + std::to_string(Options.Baud) + " bit/s" : "") +
             "; waiting for the wake-up byte");
    for (;;) {
        const SessionEnd end = Serve();
        EndSession(end);
        if (end == SessionEnd::Signal || end == SessionEnd::Failure || !Options.Loop)
            break;
        if (end == SessionEnd::HangUp)
            Terminal.DiscardUnread();
        Log.Note("waiting for the next download");
    }
    return Status;
}

void PanelSimulator::EndSession(SessionEnd End) {
    const PanelStats& stats = Machine.Stats();
    const char* why = End == SessionEnd::Reset    ? "after the reset frame"
                      : End == SessionEnd::HangUp ? "the PC closed the device"
                      : End == SessionEnd::Signal ? "signalled"
                                                  : "failure";
    Log.Note(std::string("session ended (") + why + "): " + std::to_string(stats.Downloads) +
             " wake-ups, " + std::to_string(stats.Frames) + " frames, " +
             std::to_string(stats.Retransmissions) + " retransmissions, " +
             std::to_string(stats.Refused) + " refused, " + std::to_string(Flash.Written().size()) +
             " blocks in flash, " + std::to_string(stats.ErasingBytes) +
             " bytes arrived while erasing");
    if (!Options.FlashOut.empty()) {
        std::string error;
        if (WriteIntelHexFile(Options.FlashOut, Flash.Written(), error))
            Log.Note("flash written to " + Options.FlashOut);
        else {
            Log.Note(error);
            Status = 1;
        }
    }
    if (End == SessionEnd::Reset && !Options.Loop)
        Terminal.WaitUntilRead(FinalReadLimit);
}

PanelSimulator::SessionEnd PanelSimulator::Serve() {
    Machine.StartSession();
    Pacer.Reset();
    Incoming.clear();
    Outgoing.clear();
    Talked = false;
    OutputBlocked = false;
    bool hungUp = false;
    for (;;) {
        if (StopRequested())
            return SessionEnd::Signal;
        const SimTime now = SimClock::now();
        DeliverDue(now);
        WriteDue(now);
        if (Machine.ResetDone() && Outgoing.empty())
            return SessionEnd::Reset;
        if (hungUp && Talked)
            return SessionEnd::HangUp;

        const std::optional<SimTime> deadline = NextDeadline();
        if (hungUp) {
            SleepUntil(deadline ? std::min(*deadline, now + IdleLook) : now + IdleLook);
            hungUp = Terminal.HungUp();
            continue;
        }
        pollfd watch[2] = {
            {Terminal.Master(), static_cast<short>(POLLIN | (OutputBlocked ? POLLOUT : 0)), 0},
            {StopSignalFd(), POLLIN, 0},
        };
        // The timeout is worked out afresh from the absolute deadline on every pass, so waits
        // do not add up to a drift.
        timespec timeout{};
        if (deadline) {
            const auto left = std::max(SimDuration{0}, *deadline - SimClock::now());
            timeout.tv_sec = static_cast<time_t>(left.count() / 1'000'000'000);
            timeout.tv_nsec = static_cast<long>(left.count() % 1'000'000'000);
        }
        if (ppoll(watch, 2, deadline ? &timeout : nullptr, nullptr) < 0) {
            if (errno == EINTR)
                continue;
            Log.Note(std::string("waiting for the device failed: ") + std::strerror(errno));
            Status = 1;
            return SessionEnd::Failure;
        }
        if (watch[0].revents & POLLOUT)
            OutputBlocked = false;
        if (watch[0].revents & (POLLIN | POLLHUP | POLLERR))
            hungUp = ReadInput(watch[0].revents);
    }
}

bool PanelSimulator::ReadInput(short Events) {
    std::uint8_t buffer[4096];
    for (;;) {
        const ssize_t count = read(Terminal.Master(), buffer, sizeof buffer);
        if (count > 0) {
            const SimTime readAt = SimClock::now();
            Log.Trace("RX", buffer, static_cast<std::size_t>(count), readAt);
            Talked = true;
            for (ssize_t i = 0; i < count; ++i)
                Incoming.push_back({buffer[i], Pacer.Arrival(readAt)});
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return (Events & POLLHUP) != 0;
        // EIO (or end of file): nobody holds the slave open any more.
        return true;
    }
}

void PanelSimulator::DeliverDue(SimTime Now) {
    while (!Incoming.empty() && Incoming.front().At <= Now) {
        const TimedByte next = Incoming.front();
        Incoming.pop_front();
        std::uint8_t byte = next.Byte;
        Machine.Advance(next.At);
        // Only frames are exposed to line noise: the boot traffic has no way to recover, so
        // damage there would only hang the download, not exercise the PC's retries.
        if (Noise.Active() && Machine.InFrameState()) {
            const std::optional<std::uint8_t> passed = Noise.Pass(byte);
            if (!passed) {
                Log.Detail("byte " + Hex2(byte) + " lost on the line");
                continue;
            }
            if (*passed != byte)
                Log.Detail("byte " + Hex2(byte) + " arrived as " + Hex2(*passed));
            byte = *passed;
        }
        Machine.Receive(byte, next.At);
    }
    Machine.Advance(Now);
    for (const PanelReply& reply : Machine.TakeReplies())
        Outgoing.push_back({reply.Byte, Pacer.Departure(reply.NotBefore)});
}

void PanelSimulator::WriteDue(SimTime Now) {
    if (OutputBlocked)
        return;
    std::uint8_t run[256];
    std::size_t count = 0;
    while (count < sizeof run && count < Outgoing.size() && Outgoing[count].At <= Now) {
        run[count] = Outgoing[count].Byte;
        ++count;
    }
    if (count == 0)
        return;
    ssize_t written = write(Terminal.Master(), run, count);
    if (written < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            OutputBlocked = true;
            return;
        }
        // The PC is gone, and its answers with it.
        Log.Detail(std::string("answer not delivered: ") + std::strerror(errno));
        Outgoing.erase(Outgoing.begin(), Outgoing.begin() + static_cast<long>(count));
        return;
    }
    Log.Trace("TX", run, static_cast<std::size_t>(written), Now);
    Outgoing.erase(Outgoing.begin(), Outgoing.begin() + written);
    if (static_cast<std::size_t>(written) < count)
        OutputBlocked = true;
}

std::optional<SimTime> PanelSimulator::NextDeadline() const {
    std::optional<SimTime> deadline = Machine.NextDeadline();
    const auto consider = [&deadline](SimTime At) {
        if (!deadline || At < *deadline)
            deadline = At;
    };
    if (!Incoming.empty())
        consider(Incoming.front().At);
    if (!Outgoing.empty() && !OutputBlocked)
        consider(Outgoing.front().At);
    return deadline;
}
