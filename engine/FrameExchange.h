#pragma once

#include <cstdint>

class CSerial;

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

// Sends one command in a frame and returns the result code of its last attempt. Attempts are
// repeated, at most five in all, while the code is one the panel may recover from (1, 3, 5, 6,
// 10). Afterwards the program-wide sequence state switches to the other start/ack pair,
// whatever the outcome.
int SendFrame(CSerial& Link, const std::uint8_t* Payload, int Length);

// The program-wide sequence state: the start byte of the next frame and the acknowledgement it
// expects, (0x02, 0x06) or (0x0E, 0x18). Starts at (0x02, 0x06) and is never reset.
struct SequenceState {
    std::uint8_t StartByte;
    std::uint8_t AckByte;
};
SequenceState CurrentSequence();
