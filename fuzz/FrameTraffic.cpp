/*
 * Rebuilds the PC's side of a recorded download from its byte log. Sent bytes after the wake-up,
 * preloader and loader are cut into frame attempts, and each read after a frame becomes part of
 * that attempt's reply. WaitClock measures each PC wait from its last write to its next write or
 * the end. ReplyCode and IsRetried then classify every attempt for the oracle.
 */
#include "fuzz/FrameTraffic.h"

#include "fuzz/Violation.h"

#include <string>

namespace {

// An unknown command is reported as a violation instead of a length.
std::size_t PayloadLength(std::uint8_t Command) {
    switch (Command) {
    case WriteCommand:
        return 260;
    case VerifyCommand:
        return 6;
    case ResetCommand:
        return 1;
    default:
        Violation("frame with unknown command byte " + std::to_string(Command));
    }
}

// Feeds the PC's frame bytes one by one into attempts.
class FrameReader {
public:
    explicit FrameReader(std::vector<FrameAttempt>& Attempts) : Attempts(Attempts) {}

    // True when Byte ended a frame.
    bool Take(std::uint8_t Byte) {
        if (!InFrame) {
            Require(Byte == PlainStart || Byte == AlternateStart, "frame with a wrong start byte");
            Attempts.push_back({Byte, {}, {}, 0});
            InFrame = true;
            return false;
        }
        FrameAttempt& Frame = Attempts.back();
        // The first payload byte is the command, which sets how many bytes to collect. The byte
        // after the full payload must be EndByte.
        if (Frame.Payload.empty() || Frame.Payload.size() < PayloadLength(Frame.Payload[0])) {
            Frame.Payload.push_back(Byte);
            return false;
        }
        Require(Byte == EndByte, "frame with a wrong end byte");
        InFrame = false;
        return true;
    }

    bool Between() const { return !InFrame; }

private:
    std::vector<FrameAttempt>& Attempts;
    bool InFrame = false;
};

// A wait of the PC for the panel: it began when the PC stopped writing and lasts until the PC
// writes again or the download ends.
class WaitClock {
public:
    void Begin(VirtualMs& Into, VirtualMs At) {
        Waited = &Into;
        Since = At;
    }
    void End(VirtualMs At) {
        // Ending with no wait open does nothing, so a burst of writes closes a wait only once.
        if (Waited != nullptr)
            *Waited = At - Since;
        Waited = nullptr;
    }

private:
    VirtualMs* Waited = nullptr;
    VirtualMs Since = 0;
};

} // namespace

DownloadTraffic ParseTraffic(const std::vector<LinkByte>& Traffic, VirtualMs EndedAt) {
    DownloadTraffic Result;
    FrameReader Frames(Result.Attempts);
    WaitClock Wait;
    for (const LinkByte& Byte : Traffic) {
        if (Byte.Sent) {
            Wait.End(Byte.At);
            if (Result.Sent == 0)
                Require(Byte.Byte == Wake, "the download did not begin with the wake-up byte");
            // The first BootBytes sent bytes are the wake-up, preloader and loader, so they never
            // go to the frame reader. A byte that ends a frame opens that attempt's reply wait.
            if (Result.Sent >= BootBytes && Frames.Take(Byte.Byte))
                Wait.Begin(Result.Attempts.back().Waited, Byte.At);
            ++Result.Sent;
            // The wake-up answer's wait opens after byte 1, and the erase wait opens after the
            // last boot byte.
            if (Result.Sent == 1)
                Wait.Begin(Result.WakeWaited, Byte.At);
            if (Result.Sent == BootBytes)
                Wait.Begin(Result.EraseWaited, Byte.At);
            continue;
        }
        Require(Result.Sent > 0, "read before the wake-up byte was sent");
        // Before any frame, a read counts as the wake-up answer only after the single wake byte.
        // It counts as a loader reply only after all boot bytes. A read during the boot bytes is
        // neither.
        if (Result.Attempts.empty()) {
            Result.WakeAnswered = Result.WakeAnswered || Result.Sent == 1;
            Result.LoaderReplies += Result.Sent == BootBytes ? 1 : 0;
            continue;
        }
        Require(Frames.Between(), "read in the middle of a frame");
        Result.Attempts.back().Reply.push_back(Byte.Byte);
    }
    // Closes whatever wait is still open at the download's end.
    Wait.End(EndedAt);
    Require(Frames.Between(), "the download ended in the middle of a frame");
    return Result;
}

// No reply gives 6. A NAK gives the code that follows it, or 6 when no code came. A single byte
// gives 0 if it is this start byte's ack, otherwise 10.
int ReplyCode(const FrameAttempt& Attempt) {
    const std::uint8_t Ack = Attempt.Start == PlainStart ? PlainAck : AlternateAck;
    const std::vector<std::uint8_t>& Reply = Attempt.Reply;
    if (Reply.empty())
        return 6;
    if (Reply[0] == Nak) {
        Require(Reply.size() <= 2, "more read after a NAK than its code");
        return Reply.size() == 2 ? Reply[1] : 6;
    }
    Require(Reply.size() == 1, "more read than the one-byte reply");
    return Reply[0] == Ack ? 0 : 10;
}

// The codes SendFrame tries again, up to five attempts.
bool IsRetried(int Code) {
    return Code == 1 || Code == 3 || Code == 5 || Code == 6 || Code == 10;
}
