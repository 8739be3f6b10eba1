#include "engine/TApplicationFile.h"

#include "checkvalues/CheckValues.h"
#include "engine/FrameExchange.h"

namespace {

// Every frame of the stage is built here; nothing is allocated per frame.
std::uint8_t Payload[260];

void PutAddress(std::uint8_t* at, std::int32_t address) {
    const auto a = static_cast<std::uint32_t>(address);
    at[0] = static_cast<std::uint8_t>(a >> 16);
    at[1] = static_cast<std::uint8_t>(a >> 8);
}

} // namespace

int TApplicationFile::Transmit(CSerial& Link, const DownloadSettings& Settings) {
    int blocks = 0;
    for (const IntelRecord* b = Records.GetFirst(); b; b = b->GetNext())
        ++blocks;

    int code = FrameAccepted;
    int i = 0;
    for (const IntelRecord* b = Records.GetFirst(); b && code == FrameAccepted;
         b = b->GetNext(), ++i) {
        ReportProgress("Transmitting application " + std::to_string(i * 100 / blocks),
                       15 + i * 81 / blocks);
        Payload[0] = CommandWriteBlock;
        PutAddress(Payload + 1, b->Address);
        std::copy(b->Data.begin(), b->Data.end(), Payload + 3);
        Payload[259] = static_cast<std::uint8_t>(BlockChecksum(Payload + 1, 258));
        code = SendFrame(Link, Payload, CommandPayloadLength(CommandWriteBlock));
    }

    i = 0;
    for (const IntelRecord* b = Records.GetFirst(); b && code == FrameAccepted;
         b = b->GetNext(), ++i) {
        const std::uint32_t crc = BlockCrc(b->Data.data());
        ReportProgress("Verifying application", 96 + i * 4 / blocks);
        Payload[0] = CommandVerifyBlock;
        PutAddress(Payload + 1, b->Address);
        Payload[3] = 0x00;
        Payload[4] = 0x01;
        Payload[5] = static_cast<std::uint8_t>(crc);
        code = SendFrame(Link, Payload, CommandPayloadLength(CommandVerifyBlock));
    }

    if (code == FrameAccepted && Settings.GetReset()) {
        Payload[0] = CommandReset;
        code = SendFrame(Link, Payload, CommandPayloadLength(CommandReset));
    }

    if (code != FrameAccepted)
        throw TIntelHexFileError(code, ApplicationStageMessage(code));
    return 0;
}
