#include "engine/FrameExchange.h"

#include "link/CSerial.h"

namespace {

constexpr int MaxAttempts = 5;

// Carries over from one download to the next: the panel's loader keeps its own idea of the
// next expected pair for as long as it runs.
SequenceState Sequence = FirstSequence;

bool Retried(int Code) {
    return Code == FrameBadChecksum || Code == FrameBadBufferSize || Code == FrameBadCommand ||
           Code == FrameReceiveTimeout || Code == FrameBadAcknowledge;
}

// Every frame is built here; nothing is allocated per frame.
std::uint8_t Frame[MaxFrameLength];

int Attempt(CSerial& Link, const std::uint8_t* Payload, int Length) {
    // One write for the whole frame: the bytes of a frame handed over one part at a time leave
    // a gap on the line whenever the PC is kept from running between the parts, and a panel
    // that hears the line go quiet in the middle of a frame refuses it.
    const int FrameLength =
        EncodeFrame(Frame, Sequence.StartByte, {Payload, static_cast<std::size_t>(Length)});
    Link.Write(Frame, FrameLength);

    std::uint8_t Reply = 0;
    if (Link.Read(&Reply, 1, FrameReplyTimeoutMs) == 0)
        return FrameReceiveTimeout;
    if (Reply == FrameNak) {
        std::uint8_t Code = 0;
        if (Link.Read(&Code, 1, FrameNakCodeTimeoutMs) == 0)
            return FrameReceiveTimeout;
        return Code;
    }
    return Reply == Sequence.AckByte ? FrameAccepted : FrameBadAcknowledge;
}

} // namespace

int SendFrame(CSerial& Link, const std::uint8_t* Payload, int Length) {
    int Code = FrameAccepted;
    for (int Attempts = 1;; ++Attempts) {
        Code = Attempt(Link, Payload, Length);
        // A vanished device answers no further attempt.
        if (Attempts == MaxAttempts || !Retried(Code) || Link.DeviceLost())
            break;
    }
    Sequence = NextSequence(Sequence);
    return Code;
}

SequenceState CurrentSequence() {
    return Sequence;
}
