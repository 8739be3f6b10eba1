#include "engine/TPreLoadFile.h"

#include "link/CSerial.h"

namespace {

constexpr std::int32_t PreloaderAddress = 0xFA40;
constexpr int PreloaderSize = 32;
constexpr unsigned WakeTimeoutMs = 450;
constexpr char NoResponse[] = "No response, reset panel and try again";

} // namespace

int TPreLoadFile::Transmit(CSerial& Link) {
    ReportProgress(DownloadStep::SendingPreloader, "Transmitting preloader", 0);

    const std::uint8_t Wake = 0x00;
    Link.Write(&Wake, 1);
    std::uint8_t Answer = 0;
    // Any answer will do: the boot code's reply carries no information we could check.
    if (Link.Read(&Answer, 1, WakeTimeoutMs) == 0)
        throw TIntelHexFileError(ErrorReceiveTimeout, NoResponse);

    const IntelRecord* Block = Records.GetRecord(PreloaderAddress);
    Link.Write(Block->Data.data() + (PreloaderAddress & 0xFF), PreloaderSize);
    // The preloader did not reach the panel: no later stage may start.
    if (Link.DeviceLost())
        throw TIntelHexFileError(ErrorReceiveTimeout, NoResponse);
    return 0;
}
