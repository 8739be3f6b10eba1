/*
 * Plays the panel on the master side of a test pseudo-terminal. The socket notifier calls
 * OnReadable, which reads all that is waiting into Received. Parse then cuts frames out of
 * Received from Parsed onward and answers each one with the next scripted reply. A frame is a
 * start byte 0x02 or 0x0E, a command byte with the rest of its payload, and one end byte. Drain
 * takes the same path by polling when no event is dispatched.
 */
#include "tests/support/ScriptedPanel.h"

#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// The protocol's bytes are written out here rather than taken from the engine, on purpose: the
// scripted panel checks the engine independently, so a wrong constant cannot pass on both sides.
int PayloadLength(std::uint8_t Command) {
    // Lengths count the command byte itself: a 0x52 frame is the start byte, 0x52 and the end
    // byte, three bytes in all.
    switch (Command) {
    case 0x41:
        return 260;
    case 0x42:
        return 6;
    case 0x52:
        return 1;
    default:
        return -1;
    }
}

} // namespace

ScriptedPanel::ScriptedPanel()
    : Notifier(std::make_unique<QSocketNotifier>(Terminal.MasterFd(), QSocketNotifier::Read)) {
    QObject::connect(Notifier.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
}

void ScriptedPanel::OnReadable() {
    std::uint8_t Buffer[1024];
    for (;;) {
        // Loops until read returns nothing or fails, so one notification takes in everything that
        // is waiting.
        const ssize_t N = read(Terminal.MasterFd(), Buffer, sizeof Buffer);
        if (N <= 0)
            break;
        const bool First = Received.empty();
        Received.insert(Received.end(), Buffer, Buffer + N);
        // With ParseFrames off, WakeAnswer goes out only after the read that found Received empty;
        // later bytes are only recorded.
        if (First && !ParseFrames && !WakeAnswer.empty())
            (void)!write(Terminal.MasterFd(), WakeAnswer.data(), WakeAnswer.size());
    }
    if (ParseFrames)
        Parse();
}

void ScriptedPanel::Drain(int QuietMs) {
    pollfd P{Terminal.MasterFd(), POLLIN, 0};
    // Stops at the first stretch of QuietMs without input.
    while (poll(&P, 1, QuietMs) > 0 && (P.revents & POLLIN))
        OnReadable();
}

void ScriptedPanel::Parse() {
    const auto Reply = [this](const std::vector<std::uint8_t>& Bytes) {
        if (!Bytes.empty())
            (void)!write(Terminal.MasterFd(), Bytes.data(), Bytes.size());
    };
    while (Parsed < Received.size()) {
        const std::uint8_t First = Received[Parsed];
        // Each stray byte gets WakeAnswer on its own, so three wake-up bytes get three answers.
        if (First != 0x02 && First != 0x0E) {
            ++Parsed;
            Reply(WakeAnswer);
            continue;
        }
        // The length is known only once the command byte has arrived.
        if (Parsed + 1 >= Received.size())
            return;
        const int Length = PayloadLength(Received[Parsed + 1]);
        // The exception leaves Parsed at this frame's start byte.
        if (Length < 0)
            throw std::runtime_error("unknown command in frame");
        const std::size_t Total = static_cast<std::size_t>(Length) + 2;
        // A partial frame leaves Parsed at its start, so the next read can complete it.
        if (Received.size() - Parsed < Total)
            return;
        const auto Begin = Received.begin() + static_cast<std::ptrdiff_t>(Parsed);
        // Payload is the Length bytes after the start byte, command first. End is the byte after
        // them, taken as it is without a check.
        Frames.push_back({First, std::vector<std::uint8_t>(Begin + 1, Begin + Length + 1),
                          Received[Parsed + Total - 1]});
        Parsed += Total;
        // Once Replies is empty, frames are still recorded but get no answer.
        if (!Replies.empty()) {
            const auto Next = Replies.front();
            Replies.pop_front();
            Reply(Next);
        }
    }
}
