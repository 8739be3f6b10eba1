#pragma once

#include <cstdint>
#include <string>

// The PC side's words of the panel's framed protocol, in one place for the framed exchange, the
// application stage and the trace decoder.

// Result codes of one framed exchange: the panel's NAK codes, plus 6 and 10 for a missing or
// unexpected answer. Codes 7 to 9 and 11 to 255 are NAK codes without an assigned meaning.
enum FrameResult : int {
    FrameAccepted = 0,
    FrameBadChecksum = 1,
    FrameBadApplicationChecksum = 2,
    FrameBadBufferSize = 3,
    FrameBadFlashMemory = 4,
    FrameBadCommand = 5,
    FrameReceiveTimeout = 6,
    FrameBadAcknowledge = 10,
};

// Protocol bytes.
enum : std::uint8_t {
    FrameEnd = 0x03,
    FrameNak = 0x15,
};

// The commands a frame carries; the first payload byte, which fixes the payload's length.
enum : std::uint8_t {
    CommandWriteBlock = 0x41,
    CommandVerifyBlock = 0x42,
    CommandReset = 0x52,
};

// How long a frame's answer is awaited after its end byte was written, and the NAK code after
// the NAK.
constexpr unsigned FrameReplyTimeoutMs = 1100;
constexpr unsigned FrameNakCodeTimeoutMs = 300;

// The payload length of a command (260, 6 or 1), or -1 for a byte that is no command.
int CommandPayloadLength(std::uint8_t Command);

// A frame's start byte and the acknowledgement it expects. Frames alternate between the two
// pairs.
struct SequenceState {
    std::uint8_t StartByte;
    std::uint8_t AckByte;

    bool operator==(const SequenceState&) const = default;
};
inline constexpr SequenceState FirstSequence{0x02, 0x06};
inline constexpr SequenceState SecondSequence{0x0E, 0x18};

// The pair after State.
SequenceState NextSequence(SequenceState State);
// The pair a start byte opens, or nothing sensible for a byte that starts no frame: the first.
SequenceState SequenceStartedBy(std::uint8_t StartByte);
bool IsAcknowledgement(std::uint8_t Byte);

// What the user is told when the application stage ends with Code: the message of an assigned
// code, or for a NAK code without one a message that still names it as a refusal.
std::string ApplicationStageMessage(int Code);
