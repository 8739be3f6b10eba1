#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The PC side's words of the panel's framed protocol and the layout of its frames, in one place
// for the framed exchange, the application stage and the trace decoder.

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

// A frame is its start byte, the payload and the end byte. The payload is the command, then for a
// write block the block's address bytes 2 and 1, its 256 data bytes and the low byte of the
// checksum over address and data; for a verify block the same address bytes, 00 01 and the low
// byte of the data's CRC; for a reset nothing more.
inline constexpr int BlockLength = 256;
inline constexpr int MaxPayloadLength = 260; // a write block's
inline constexpr int MaxFrameLength = MaxPayloadLength + 2;

using PayloadBuffer = std::span<std::uint8_t, MaxPayloadLength>;
using BlockData = std::span<const std::uint8_t, BlockLength>;

// Each writes its command's payload into Payload and returns its length. They allocate nothing,
// so a stage can build every frame in one buffer.
int EncodeWriteBlock(PayloadBuffer Payload, std::uint32_t Address, BlockData Data);
int EncodeVerifyBlock(PayloadBuffer Payload, std::uint32_t Address, BlockData Data);
int EncodeReset(PayloadBuffer Payload);

// Writes the frame of Payload, opened by StartByte, into Frame; returns the frame's length.
int EncodeFrame(std::span<std::uint8_t, MaxFrameLength> Frame, std::uint8_t StartByte,
                std::span<const std::uint8_t> Payload);

// What a frame says.
struct DecodedFrame {
    std::uint8_t StartByte = 0;
    std::uint8_t Command = 0;
    std::uint32_t Address = 0;   // write and verify block: the address bytes 2 and 1, in place
    std::uint8_t Checksum = 0;   // write block
    std::uint8_t CrcLowByte = 0; // verify block

    bool operator==(const DecodedFrame&) const = default;
};

// Reads a frame from its start byte on. Nothing while Frame holds less than the whole frame, and
// nothing for a payload that starts with no command.
std::optional<DecodedFrame> DecodeFrame(std::span<const std::uint8_t> Frame);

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
