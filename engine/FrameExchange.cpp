#include "engine/FrameExchange.h"

#include "link/CSerial.h"

namespace {

constexpr int MaxAttempts = 5;

// Carries over from one download to the next: the panel's loader keeps its own idea of the
// next expected pair for as long as it runs.
SequenceState Sequence = FirstSequence;

bool Retried(int code) {
    return code == FrameBadChecksum || code == FrameBadBufferSize || code == FrameBadCommand ||
           code == FrameReceiveTimeout || code == FrameBadAcknowledge;
}

int Attempt(CSerial& Link, const std::uint8_t* Payload, int Length) {
    const std::uint8_t end = FrameEnd;
    Link.Write(&Sequence.StartByte, 1);
    Link.Write(Payload, Length);
    Link.Write(&end, 1);

    std::uint8_t reply = 0;
    if (Link.Read(&reply, 1, FrameReplyTimeoutMs) == 0)
        return FrameReceiveTimeout;
    if (reply == FrameNak) {
        std::uint8_t code = 0;
        if (Link.Read(&code, 1, FrameNakCodeTimeoutMs) == 0)
            return FrameReceiveTimeout;
        return code;
    }
    return reply == Sequence.AckByte ? FrameAccepted : FrameBadAcknowledge;
}

} // namespace

int SendFrame(CSerial& Link, const std::uint8_t* Payload, int Length) {
    int code = FrameAccepted;
    for (int attempts = 1;; ++attempts) {
        code = Attempt(Link, Payload, Length);
        // A vanished device answers no further attempt.
        if (attempts == MaxAttempts || !Retried(code) || Link.DeviceLost())
            break;
    }
    Sequence = NextSequence(Sequence);
    return code;
}

SequenceState CurrentSequence() {
    return Sequence;
}
