#include "engine/TApplicationFile.h"

#include "checkvalues/CheckValues.h"
#include "engine/FrameExchange.h"

namespace {

// Every frame of the stage is built here; nothing is allocated per frame.
std::uint8_t Payload[260];

void PutAddress(std::uint8_t* At, std::int32_t Address) {
    const auto A = static_cast<std::uint32_t>(Address);
    At[0] = static_cast<std::uint8_t>(A >> 16);
    At[1] = static_cast<std::uint8_t>(A >> 8);
}

} // namespace

int TApplicationFile::Transmit(CSerial& Link, const DownloadSettings& Settings) {
    int Blocks = 0;
    for (const IntelRecord* B = Records.GetFirst(); B; B = B->GetNext())
        ++Blocks;

    int Code = FrameAccepted;
    int I = 0;
    for (const IntelRecord* B = Records.GetFirst(); B && Code == FrameAccepted;
         B = B->GetNext(), ++I) {
        ReportProgress("Transmitting application " + std::to_string(I * 100 / Blocks),
                       15 + I * 81 / Blocks);
        Payload[0] = CommandWriteBlock;
        PutAddress(Payload + 1, B->Address);
        std::copy(B->Data.begin(), B->Data.end(), Payload + 3);
        Payload[259] = static_cast<std::uint8_t>(BlockChecksum(Payload + 1, 258));
        Code = SendFrame(Link, Payload, CommandPayloadLength(CommandWriteBlock));
    }

    I = 0;
    for (const IntelRecord* B = Records.GetFirst(); B && Code == FrameAccepted;
         B = B->GetNext(), ++I) {
        const std::uint32_t Crc = BlockCrc(B->Data.data());
        ReportProgress("Verifying application", 96 + I * 4 / Blocks);
        Payload[0] = CommandVerifyBlock;
        PutAddress(Payload + 1, B->Address);
        Payload[3] = 0x00;
        Payload[4] = 0x01;
        Payload[5] = static_cast<std::uint8_t>(Crc);
        Code = SendFrame(Link, Payload, CommandPayloadLength(CommandVerifyBlock));
    }

    if (Code == FrameAccepted && Settings.GetReset()) {
        Payload[0] = CommandReset;
        Code = SendFrame(Link, Payload, CommandPayloadLength(CommandReset));
    }

    if (Code != FrameAccepted)
        throw TIntelHexFileError(Code, ApplicationStageMessage(Code));
    return 0;
}
