/*
 * Checks the panel protocol's frame encoders and decoder against the bytes the application stage
 * sends. Each case gives a command, address, fill byte and start byte. Encode picks the matching
 * encoder for a block of that fill, and Frame wraps the payload between the start byte and
 * FrameEnd. The tests compare the payload, the whole frame, its decoding and every truncated
 * prefix. Two standalone tests cover an unknown command byte and the address bits kept.
 */
#include "engine/PanelProtocol.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::array<std::uint8_t, BlockLength> Filled(std::uint8_t Fill) {
    std::array<std::uint8_t, BlockLength> Data;
    Data.fill(Fill);
    return Data;
}

// The payload of a write block of Fill bytes whose address bytes 2 and 1 are High and Middle.
Bytes WritePayload(std::uint8_t High, std::uint8_t Middle, std::uint8_t Fill,
                   std::uint8_t Checksum) {
    // Write command byte 0x41, the two address bytes, the block, then the one-byte checksum.
    Bytes Payload{0x41, High, Middle};
    Payload.insert(Payload.end(), BlockLength, Fill);
    Payload.push_back(Checksum);
    return Payload;
}

// Payload is the expected encoding, and Decoded is what DecodeFrame must return for the whole
// frame.
struct FrameCase {
    const char* Name;
    std::uint8_t Command;
    std::uint32_t Address;
    std::uint8_t Fill;      // every data byte of the block
    std::uint8_t StartByte; // of the frame it is sent in
    Bytes Payload;          // the bytes the application stage sends
    DecodedFrame Decoded;
};

void PrintTo(const FrameCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class FrameCoding : public ::testing::TestWithParam<FrameCase> {
protected:
    // The payload of the case's command, as the encoder writes it.
    Bytes Encode() const {
        const FrameCase& C = GetParam();
        const auto Data = Filled(C.Fill);
        std::uint8_t Payload[MaxPayloadLength];
        int Length = 0;
        // Any command other than write or verify is encoded as a reset, which takes neither
        // address nor data.
        if (C.Command == CommandWriteBlock)
            Length = EncodeWriteBlock(Payload, C.Address, Data);
        else if (C.Command == CommandVerifyBlock)
            Length = EncodeVerifyBlock(Payload, C.Address, Data);
        else
            Length = EncodeReset(Payload);
        return Bytes(Payload, Payload + Length);
    }

    // The whole frame of the case's payload.
    Bytes Frame() const {
        const Bytes Payload = Encode();
        std::uint8_t Buffer[MaxFrameLength];
        const int Length = EncodeFrame(Buffer, GetParam().StartByte, Payload);
        return Bytes(Buffer, Buffer + Length);
    }
};

TEST_P(FrameCoding, EncodesTheBytesTheStageSent) {
    EXPECT_EQ(Encode(), GetParam().Payload);
}

TEST_P(FrameCoding, FrameIsStartPayloadEnd) {
    // The expected frame is exactly start byte, payload and FrameEnd, with no length field and no
    // payload byte altered.
    Bytes Expected{GetParam().StartByte};
    Expected.insert(Expected.end(), GetParam().Payload.begin(), GetParam().Payload.end());
    Expected.push_back(FrameEnd);
    EXPECT_EQ(Frame(), Expected);
}

TEST_P(FrameCoding, DecodesWhatItEncoded) {
    // A decoded frame holds zero in any field its command lacks, and the address comes back from
    // its two bytes; for example 0x12 0x34 give 0x123400.
    EXPECT_EQ(DecodeFrame(Frame()), GetParam().Decoded);
}

TEST_P(FrameCoding, DecodesNothingBeforeTheWholeFrame) {
    const Bytes Whole = Frame();
    // Every strict prefix, the empty one included, must decode to nothing; a reset frame has three
    // such prefixes, of 0, 1 and 2 bytes.
    for (std::size_t Size = 0; Size < Whole.size(); ++Size)
        EXPECT_FALSE(DecodeFrame(std::span(Whole.data(), Size))) << Size << " bytes";
}

// The frames of a one-block download of an erased block at 0x1200, and of a block of zeros.
INSTANTIATE_TEST_SUITE_P(
    Commands, FrameCoding,
    ::testing::Values(FrameCase{"WriteErasedBlock", CommandWriteBlock, 0x1200, 0xFF, 0x02,
                                WritePayload(0x00, 0x12, 0xFF, 0x11),
                                DecodedFrame{0x02, 0x41, 0x1200, 0x11, 0}},
                      FrameCase{"WriteZerosHigh", CommandWriteBlock, 0x123400, 0x00, 0x0E,
                                WritePayload(0x12, 0x34, 0x00, 0x45),
                                DecodedFrame{0x0E, 0x41, 0x123400, 0x45, 0}},
                      FrameCase{"VerifyErasedBlock", CommandVerifyBlock, 0x1200, 0xFF, 0x0E,
                                Bytes{0x42, 0x00, 0x12, 0x00, 0x01, 0x25},
                                DecodedFrame{0x0E, 0x42, 0x1200, 0, 0x25}},
                      FrameCase{"VerifyZeros", CommandVerifyBlock, 0x0000, 0x00, 0x02,
                                Bytes{0x42, 0x00, 0x00, 0x00, 0x01, 0x7D},
                                DecodedFrame{0x02, 0x42, 0x0000, 0, 0x7D}},
                      FrameCase{"Reset", CommandReset, 0, 0, 0x02, Bytes{0x52},
                                DecodedFrame{0x02, 0x52, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<FrameCase>& Case) { return Case.param.Name; });

TEST(FrameDecoding, APayloadWithoutACommandIsNoFrame) {
    // 0x43 is none of the commands 0x41, 0x42 and 0x52 used by the cases, so even a frame closed
    // by its end byte is rejected.
    const Bytes NoCommand{0x02, 0x43, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03};
    EXPECT_FALSE(DecodeFrame(NoCommand));
}

TEST(FrameDecoding, OnlyTheBlocksAddressBytesReachTheFrame) {
    std::uint8_t Payload[MaxPayloadLength];
    const auto Data = Filled(0xFF);
    // From 0xAB12345F only bits 23 to 8 are kept, giving 0x12 and 0x34; 0xAB and 0x5F are dropped.
    EncodeVerifyBlock(Payload, 0xAB12345F, Data);
    EXPECT_EQ(Payload[1], 0x12);
    EXPECT_EQ(Payload[2], 0x34);
}

} // namespace
