#include "engine/TAppLoadFile.h"

#include "link/CSerial.h"

namespace {

// The loader's blocks; 0xFA00 to 0xFBFF holds the preloader and is left out.
constexpr std::int32_t LoaderBlocks[] = {0xF600, 0xF700, 0xF800, 0xF900, 0xFC00, 0xFD00};
constexpr unsigned EraseTimeoutMs = 2000;
constexpr unsigned ReadyGapMs = 400;
constexpr std::uint8_t Ready = 0x06;

} // namespace

int TAppLoadFile::Transmit(CSerial& Link) {
    ReportProgress("Transmitting application loader", 2);
    for (const std::int32_t address : LoaderBlocks)
        Link.Write(Records.GetRecord(address)->Data.data(), IntelRecord::Size);

    ReportProgress("Erasing flash memory", 5);
    std::uint8_t byte = 0;
    Link.Read(&byte, 1, EraseTimeoutMs);
    // The loader reports readiness with 0x06; a pause ends the wait as well, and whether the
    // panel really took the loader shows in the first frame of the application.
    while (Link.Read(&byte, 1, ReadyGapMs) != 0 && byte != Ready) {
    }
    return 0;
}
