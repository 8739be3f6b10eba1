#include "engine/TAppLoadFile.h"

#include "link/CSerial.h"

namespace {

// The loader's blocks; 0xFA00 to 0xFBFF holds the preloader and is left out.
constexpr std::int32_t LoaderBlocks[] = {0xF600, 0xF700, 0xF800, 0xF900, 0xFC00, 0xFD00};
// A device that still holds loader bytes this long after their line time has stalled; the
// erase wait then goes on all the same, as the stage never fails.
constexpr unsigned LoaderDrainGraceMs = 1000;
constexpr unsigned EraseTimeoutMs = 2000;
constexpr unsigned ReadyGapMs = 400;
constexpr std::uint8_t Ready = 0x06;

// The stage's own time-out message, for the one failure it knows: a device that is gone.
void StopIfLost(const CSerial& Link) {
    if (Link.DeviceLost())
        throw TIntelHexFileError(ErrorReceiveTimeout,
                                 "Receive timeout when transmitting application loader");
}

} // namespace

int TAppLoadFile::Transmit(CSerial& Link) {
    ReportProgress(DownloadStep::SendingLoader, "Transmitting application loader", 2);
    for (const std::int32_t Address : LoaderBlocks)
        Link.Write(Records.GetRecord(Address)->Data.data(), IntelRecord::Size);
    StopIfLost(Link);

    ReportProgress(DownloadStep::Erasing, "Erasing flash memory", 5);
    // The panel starts erasing when the last loader byte has reached it, and the erase wait
    // below allows for the erase alone. Write hands the bytes over without waiting, and at
    // 9600 bit/s the loader is on the line for 1.6 s: timed from the writes, the wait would end
    // before the panel is ready, and the late ready bytes would be taken as the answers of the
    // first frames. So the wait starts once the loader has left. Nothing is purged: a byte that
    // came meanwhile is still the 2000 ms read's.
    Link.WaitUntilSent(LoaderDrainGraceMs);
    std::uint8_t Byte = 0;
    Link.Read(&Byte, 1, EraseTimeoutMs);
    // The loader reports readiness with 0x06; a pause ends the wait as well, and whether the
    // panel really took the loader shows in the first frame of the application.
    while (Link.Read(&Byte, 1, ReadyGapMs) != 0 && Byte != Ready) {
    }
    StopIfLost(Link);
    return 0;
}
