/*
 * Builds and reads the panel protocol's payloads and frames, and keeps the two start/ack pairs and
 * the application stage's messages. Each encoder writes into the caller's fixed buffer and returns
 * CommandPayloadLength of its command. DecodeFrame uses the same table to find where a payload
 * ends, so a command's length changes in one place for both directions.
 */
#include "engine/PanelProtocol.h"

#include "checkvalues/CheckValues.h"

#include <algorithm>

namespace {

// Sends only bits 23 to 16 and 15 to 8; the low byte is dropped. For example, 0x12F634 gives bytes
// 0x12 and 0xF6.
void PutAddress(PayloadBuffer Payload, std::uint32_t Address) {
    Payload[1] = static_cast<std::uint8_t>(Address >> 16);
    Payload[2] = static_cast<std::uint8_t>(Address >> 8);
}

} // namespace

// A write is command, 2 address bytes, 256 data bytes and 1 checksum byte (260). A verify is
// command, 2 address bytes, 00 01 and 1 CRC byte (6).
int CommandPayloadLength(std::uint8_t Command) {
    switch (Command) {
    case CommandWriteBlock:
        return 260;
    case CommandVerifyBlock:
        return 6;
    case CommandReset:
        return 1;
    default:
        return -1;
    }
}

int EncodeWriteBlock(PayloadBuffer Payload, std::uint32_t Address, BlockData Data) {
    Payload[0] = CommandWriteBlock;
    PutAddress(Payload, Address);
    // The data fills payload bytes 3 to 258.
    std::copy(Data.begin(), Data.end(), Payload.begin() + 3);
    // Sums the 258 bytes from index 1, the address and the data, and keeps the low byte in the
    // last byte, index 259.
    Payload[3 + BlockLength] =
        static_cast<std::uint8_t>(BlockChecksum(Payload.data() + 1, 2 + BlockLength));
    return CommandPayloadLength(CommandWriteBlock);
}

int EncodeVerifyBlock(PayloadBuffer Payload, std::uint32_t Address, BlockData Data) {
    Payload[0] = CommandVerifyBlock;
    PutAddress(Payload, Address);
    Payload[3] = 0x00;
    Payload[4] = 0x01;
    // Only the CRC's low byte travels, so the panel's check compares 8 bits.
    Payload[5] = static_cast<std::uint8_t>(BlockCrc(Data.data()));
    return CommandPayloadLength(CommandVerifyBlock);
}

int EncodeReset(PayloadBuffer Payload) {
    Payload[0] = CommandReset;
    return CommandPayloadLength(CommandReset);
}

// The frame is the start byte, the payload and FrameEnd. A 6-byte verify payload gives an 8-byte
// frame with FrameEnd at index 7.
int EncodeFrame(std::span<std::uint8_t, MaxFrameLength> Frame, std::uint8_t StartByte,
                std::span<const std::uint8_t> Payload) {
    Frame[0] = StartByte;
    std::copy(Payload.begin(), Payload.end(), Frame.begin() + 1);
    Frame[Payload.size() + 1] = FrameEnd;
    return static_cast<int>(Payload.size()) + 2;
}

std::optional<DecodedFrame> DecodeFrame(std::span<const std::uint8_t> Frame) {
    if (Frame.size() < 2)
        return std::nullopt;
    // Frame[1] is the command, and its length tells how many bytes the frame must hold. The check
    // asks for Length + 2 bytes but does not read the byte after the payload.
    const int Length = CommandPayloadLength(Frame[1]);
    if (Length < 0 || Frame.size() < static_cast<std::size_t>(Length) + 2)
        return std::nullopt;
    const std::span<const std::uint8_t> Payload =
        Frame.subspan(1, static_cast<std::size_t>(Length));
    DecodedFrame Decoded;
    Decoded.StartByte = Frame[0];
    Decoded.Command = Payload[0];
    // A reset carries no address, so Address, Checksum and CrcLowByte stay 0.
    if (Payload[0] == CommandReset)
        return Decoded;
    // Rebuilds the address as PutAddress sent it, with a zero low byte.
    Decoded.Address = (std::uint32_t{Payload[1]} << 16) | (std::uint32_t{Payload[2]} << 8);
    if (Payload[0] == CommandWriteBlock)
        Decoded.Checksum = Payload[3 + BlockLength];
    else
        Decoded.CrcLowByte = Payload[5];
    return Decoded;
}

// Any state other than FirstSequence maps to FirstSequence.
SequenceState NextSequence(SequenceState State) {
    return State == FirstSequence ? SecondSequence : FirstSequence;
}

// Every byte but 0x0E, including a byte that opens no frame, gives FirstSequence.
SequenceState SequenceStartedBy(std::uint8_t StartByte) {
    return StartByte == SecondSequence.StartByte ? SecondSequence : FirstSequence;
}

bool IsAcknowledgement(std::uint8_t Byte) {
    return Byte == FirstSequence.AckByte || Byte == SecondSequence.AckByte;
}

std::string ApplicationStageMessage(int Code) {
    switch (Code) {
    case FrameBadChecksum:
        return "Bad checksum when transmitting application";
    case FrameBadApplicationChecksum:
        return "Bad application checksum";
    case FrameBadBufferSize:
        return "Bad buffer size when transmitting application";
    case FrameBadFlashMemory:
        return "Bad flash memory when transmitting application";
    case FrameBadCommand:
        return "Bad command recieved when transmitting application";
    case FrameReceiveTimeout:
        return "Receive timeout when transmitting application";
    case FrameBadAcknowledge:
        return "Bad acknowledge when transmitting application";
    default:
        // A NAK code without an assigned meaning is still a refusal: the rest of the image was
        // not written or not verified, so it must not pass as a complete download.
        return "Panel refused a frame with error code " + std::to_string(Code) +
               " when transmitting application";
    }
}
