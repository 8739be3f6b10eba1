#include "fuzz/FrameTraffic.h"

#include "fuzz/Violation.h"

#include <string>

namespace {

constexpr std::uint8_t Wake = 0x00;
constexpr std::uint8_t PlainStart = 0x02;
constexpr std::uint8_t AlternateStart = 0x0E;
constexpr std::uint8_t EndByte = 0x03;
constexpr std::uint8_t Nak = 0x15;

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
        FrameAttempt& frame = Attempts.back();
        if (frame.Payload.empty() || frame.Payload.size() < PayloadLength(frame.Payload[0])) {
            frame.Payload.push_back(Byte);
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
    DownloadTraffic result;
    FrameReader frames(result.Attempts);
    WaitClock wait;
    for (const LinkByte& byte : Traffic) {
        if (byte.Sent) {
            wait.End(byte.At);
            if (result.Sent == 0)
                Require(byte.Byte == Wake, "the download did not begin with the wake-up byte");
            if (result.Sent >= BootBytes && frames.Take(byte.Byte))
                wait.Begin(result.Attempts.back().Waited, byte.At);
            ++result.Sent;
            if (result.Sent == 1)
                wait.Begin(result.WakeWaited, byte.At);
            if (result.Sent == BootBytes)
                wait.Begin(result.EraseWaited, byte.At);
            continue;
        }
        Require(result.Sent > 0, "read before the wake-up byte was sent");
        if (result.Attempts.empty()) {
            result.WakeAnswered = result.WakeAnswered || result.Sent == 1;
            result.LoaderReplies += result.Sent == BootBytes ? 1 : 0;
            continue;
        }
        Require(frames.Between(), "read in the middle of a frame");
        result.Attempts.back().Reply.push_back(byte.Byte);
    }
    wait.End(EndedAt);
    Require(frames.Between(), "the download ended in the middle of a frame");
    return result;
}

int ReplyCode(const FrameAttempt& Attempt) {
    const std::uint8_t ack = Attempt.Start == PlainStart ? 0x06 : 0x18;
    const std::vector<std::uint8_t>& reply = Attempt.Reply;
    if (reply.empty())
        return 6;
    if (reply[0] == Nak) {
        Require(reply.size() <= 2, "more read after a NAK than its code");
        return reply.size() == 2 ? reply[1] : 6;
    }
    Require(reply.size() == 1, "more read than the one-byte reply");
    return reply[0] == ack ? 0 : 10;
}

bool IsRetried(int Code) {
    return Code == 1 || Code == 3 || Code == 5 || Code == 6 || Code == 10;
}
