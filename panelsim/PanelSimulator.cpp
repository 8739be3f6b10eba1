/*
 * Connects the panel machine to a pseudo-terminal in real time. Run opens the device, prints the
 * slave path and serves sessions until a signal, a failure or, without the loop option, the end of
 * the first session. On each pass, Serve hands due incoming bytes to the machine, through line
 * noise while frames are expected. It then queues the machine's replies with paced departure times
 * and writes those that are due. Finally it sleeps in ppoll until the next deadline, input,
 * writable output or a stop signal. Only the front bytes of Incoming and Outgoing count toward
 * that deadline.
 */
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

// Status stays 0 unless waiting on the device fails or a flash file cannot be written.
int PanelSimulator::Run() {
    std::string Error;
    if (!InstallStopSignals(Error) || !Terminal.Open(Error) ||
        (!Options.LinkPath.empty() && !Terminal.MakeLink(Options.LinkPath, Error))) {
        Log.Note(Error);
        return 1;
    }
    // The slave path is flushed at once, before the first session starts waiting for input.
    std::printf("%s\n", Terminal.SlavePath().c_str());
    std::fflush(stdout);
    Log.Note("panel on " + Terminal.SlavePath() +
             (Options.LinkPath.empty() ? "" : " (" + Options.LinkPath + ")") +
             (Options.Baud ? ", paced at " + std::to_string(Options.Baud) + " bit/s" : "") +
             "; waiting for the wake-up byte");
    for (;;) {
        const SessionEnd End = Serve();
        EndSession(End);
        if (End == SessionEnd::Signal || End == SessionEnd::Failure || !Options.Loop)
            break;
        if (End == SessionEnd::HangUp)
            Terminal.DiscardUnread();
        Log.Note("waiting for the next download");
    }
    return Status;
}

void PanelSimulator::EndSession(SessionEnd End) {
    const PanelStats& Stats = Machine.Stats();
    const char* Why = End == SessionEnd::Reset    ? "after the reset frame"
                      : End == SessionEnd::HangUp ? "the PC closed the device"
                      : End == SessionEnd::Signal ? "signalled"
                                                  : "failure";
    Log.Note(std::string("session ended (") + Why + "): " + std::to_string(Stats.Downloads) +
             " wake-ups, " + std::to_string(Stats.Frames) + " frames, " +
             std::to_string(Stats.Retransmissions) + " retransmissions, " +
             std::to_string(Stats.Refused) + " refused, " + std::to_string(Flash.Written().size()) +
             " blocks in flash, " + std::to_string(Stats.ErasingBytes) +
             " bytes arrived while erasing");
    if (!Options.FlashOut.empty()) {
        std::string Error;
        if (WriteIntelHexFile(Options.FlashOut, Flash.Written(), Error))
            Log.Note("flash written to " + Options.FlashOut);
        else {
            Log.Note(Error);
            Status = 1;
        }
    }
    // Only a final session that ended by reset gives the PC time to read the last acknowledgement.
    if (End == SessionEnd::Reset && !Options.Loop)
        Terminal.WaitUntilRead(FinalReadLimit);
}

PanelSimulator::SessionEnd PanelSimulator::Serve() {
    // Each session starts with an idle line and empty queues. The flash is kept; only the
    // machine's erase clears it, so the flash file reflects the last erase.
    Machine.StartSession();
    Pacer.Reset();
    Incoming.clear();
    Outgoing.clear();
    Talked = false;
    OutputBlocked = false;
    bool HungUp = false;
    for (;;) {
        if (StopRequested())
            return SessionEnd::Signal;
        const SimTime Now = SimClock::now();
        DeliverDue(Now);
        WriteDue(Now);
        // A reset ends the session only after its acknowledgement has actually been written.
        if (Machine.ResetDone() && Outgoing.empty())
            return SessionEnd::Reset;
        // Before the PC has sent anything, a closed slave only means no PC has opened it yet.
        if (HungUp && Talked)
            return SessionEnd::HangUp;

        const std::optional<SimTime> Deadline = NextDeadline();
        if (HungUp) {
            // This sleeps until the earlier of the next deadline and IdleLook. A deadline 20 ms
            // away is kept; one 2 s away is cut to 50 ms.
            SleepUntil(Deadline ? std::min(*Deadline, Now + IdleLook) : Now + IdleLook);
            HungUp = Terminal.HungUp();
            continue;
        }
        // POLLOUT is watched only while a write is blocked; a writable master would otherwise wake
        // the loop on every pass.
        pollfd Watch[2] = {
            {Terminal.Master(), static_cast<short>(POLLIN | (OutputBlocked ? POLLOUT : 0)), 0},
            {StopSignalFd(), POLLIN, 0},
        };
        // The timeout is worked out afresh from the absolute deadline on every pass, so waits
        // do not add up to a drift.
        timespec Timeout{};
        if (Deadline) {
            const auto Left = std::max(SimDuration{0}, *Deadline - SimClock::now());
            Timeout.tv_sec = static_cast<time_t>(Left.count() / 1'000'000'000);
            Timeout.tv_nsec = static_cast<long>(Left.count() % 1'000'000'000);
        }
        // Without a deadline, ppoll waits until input or a signal arrives.
        if (ppoll(Watch, 2, Deadline ? &Timeout : nullptr, nullptr) < 0) {
            if (errno == EINTR)
                continue;
            Log.Note(std::string("waiting for the device failed: ") + std::strerror(errno));
            Status = 1;
            return SessionEnd::Failure;
        }
        // Clearing the flag lets the next pass's WriteDue try again.
        if (Watch[0].revents & POLLOUT)
            OutputBlocked = false;
        if (Watch[0].revents & (POLLIN | POLLHUP | POLLERR))
            HungUp = ReadInput(Watch[0].revents);
    }
}

// Drains the master until it would block. Every byte from one read gets the same read time and
// Pacer spreads them one byte time apart; at 9600 bit/s that is 10'000'000'000 / 9600 ≈ 1.04 ms
// per byte.
bool PanelSimulator::ReadInput(short Events) {
    std::uint8_t Buffer[4096];
    for (;;) {
        const ssize_t Count = read(Terminal.Master(), Buffer, sizeof Buffer);
        if (Count > 0) {
            const SimTime ReadAt = SimClock::now();
            Log.Trace("RX", Buffer, static_cast<std::size_t>(Count), ReadAt);
            Talked = true;
            for (ssize_t I = 0; I < Count; ++I)
                Incoming.push_back({Buffer[I], Pacer.Arrival(ReadAt)});
            continue;
        }
        if (Count < 0 && errno == EINTR)
            continue;
        // The return value says whether the slave is closed; on EAGAIN that is true only if poll
        // reported POLLHUP.
        if (Count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return (Events & POLLHUP) != 0;
        // EIO (or end of file): nobody holds the slave open any more.
        return true;
    }
}

void PanelSimulator::DeliverDue(SimTime Now) {
    // Bytes reach the machine at their paced arrival times, not at the time they were read.
    while (!Incoming.empty() && Incoming.front().At <= Now) {
        const TimedByte Next = Incoming.front();
        Incoming.pop_front();
        std::uint8_t Byte = Next.Byte;
        // Advance runs before InFrameState is asked, so a phase change due before this byte, such
        // as the erase end, decides whether noise applies to it.
        Machine.Advance(Next.At);
        // Only frames are exposed to line noise: the boot traffic has no way to recover, so
        // damage there would only hang the download, not exercise the PC's retries.
        if (Noise.Active() && Machine.InFrameState()) {
            const std::optional<std::uint8_t> Passed = Noise.Pass(Byte);
            if (!Passed) {
                Log.Detail("byte " + Hex2(Byte) + " lost on the line");
                continue;
            }
            if (*Passed != Byte)
                Log.Detail("byte " + Hex2(Byte) + " arrived as " + Hex2(*Passed));
            Byte = *Passed;
        }
        Machine.Receive(Byte, Next.At);
    }
    // This catches deadlines up to Now that no byte triggered, such as the quiet-time NAK.
    Machine.Advance(Now);
    for (const PanelReply& Reply : Machine.TakeReplies())
        Outgoing.push_back({Reply.Byte, Pacer.Departure(Reply.NotBefore)});
}

void PanelSimulator::WriteDue(SimTime Now) {
    if (OutputBlocked)
        return;
    std::uint8_t Run[256];
    std::size_t Count = 0;
    // At most 256 bytes are taken, stopping at the first one that is not yet due.
    while (Count < sizeof Run && Count < Outgoing.size() && Outgoing[Count].At <= Now) {
        Run[Count] = Outgoing[Count].Byte;
        ++Count;
    }
    if (Count == 0)
        return;
    ssize_t Written = write(Terminal.Master(), Run, Count);
    if (Written < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            OutputBlocked = true;
            return;
        }
        // The PC is gone, and its answers with it.
        Log.Detail(std::string("answer not delivered: ") + std::strerror(errno));
        // Any other write error drops the whole batch instead of retrying it.
        Outgoing.erase(Outgoing.begin(), Outgoing.begin() + static_cast<long>(Count));
        return;
    }
    Log.Trace("TX", Run, static_cast<std::size_t>(Written), Now);
    // After a partial write, the unwritten rest stays at the front and waits for POLLOUT.
    Outgoing.erase(Outgoing.begin(), Outgoing.begin() + Written);
    if (static_cast<std::size_t>(Written) < Count)
        OutputBlocked = true;
}

// The result is the earliest of the machine's deadline, the next incoming arrival and, unless
// output is blocked, the next departure; blocked output is woken by POLLOUT instead.
std::optional<SimTime> PanelSimulator::NextDeadline() const {
    std::optional<SimTime> Deadline = Machine.NextDeadline();
    const auto Consider = [&Deadline](SimTime At) {
        if (!Deadline || At < *Deadline)
            Deadline = At;
    };
    if (!Incoming.empty())
        Consider(Incoming.front().At);
    if (!Outgoing.empty() && !OutputBlocked)
        Consider(Outgoing.front().At);
    return Deadline;
}
