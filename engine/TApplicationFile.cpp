/*
 * Sends the application image through SendFrame in three phases: every block written, then every
 * block verified, then the reset when the setting is on. Each phase runs only while every earlier
 * exchange was accepted. The first code that is not accepted is thrown with its message.
 */
#include "engine/TApplicationFile.h"

#include "engine/FrameExchange.h"

namespace {

// Every frame of the stage is built here; nothing is allocated per frame.
std::uint8_t Payload[MaxPayloadLength];

std::uint32_t AddressOf(const IntelRecord& Block) {
    return static_cast<std::uint32_t>(Block.Address);
}

} // namespace

int TApplicationFile::Transmit(CSerial& Link, const DownloadSettings& Settings) {
    // The count only scales progress. With no blocks the loops never run, so nothing is divided by
    // zero.
    int Blocks = 0;
    for (const IntelRecord* B = Records.GetFirst(); B; B = B->GetNext())
        ++Blocks;

    int Code = FrameAccepted;
    int I = 0;
    for (const IntelRecord* B = Records.GetFirst(); B && Code == FrameAccepted;
         B = B->GetNext(), ++I) {
        // With 3 blocks at I = 1, the text ends in "33" and the position is 15 + 81/3 = 42.
        ReportProgress(DownloadStep::Writing,
                       "Transmitting application " + std::to_string(I * 100 / Blocks),
                       15 + I * 81 / Blocks);
        const int Length = EncodeWriteBlock(Payload, AddressOf(*B), B->Data);
        Code = SendFrame(Link, Payload, Length);
    }

    I = 0;
    // A failed write leaves Code set, so verification is skipped.
    for (const IntelRecord* B = Records.GetFirst(); B && Code == FrameAccepted;
         B = B->GetNext(), ++I) {
        ReportProgress(DownloadStep::Verifying, "Verifying application", 96 + I * 4 / Blocks);
        const int Length = EncodeVerifyBlock(Payload, AddressOf(*B), B->Data);
        Code = SendFrame(Link, Payload, Length);
    }

    if (Code == FrameAccepted && Settings.GetReset()) {
        const int Length = EncodeReset(Payload);
        Code = SendFrame(Link, Payload, Length);
    }

    if (Code != FrameAccepted)
        throw TIntelHexFileError(Code, ApplicationStageMessage(Code));
    return 0;
}
